#pragma once
// The certificate windows as data: tabs, frames, controls with their columns and tips, lookups,
// binding order, era labels, print menus; and frmWelfare's one-of groups.

#include "certificates/certificateeditor.h"
#include "editors/officialform.h"
#include "editors/reportfields.h"

namespace certificates {

const CertificateDesign& frm32NewDesign();
// frm32New laid out anew on seven tabs: the same controls bound to the same columns, in the
// same order, and a basic-data tab of its own.
const CertificateDesign& frmJiritsuDesign();
const CertificateDesign& frmWelfareDesign();

// The print menus (表示と印刷): the preview of the stored certificate, then the two sheets of the
// official form. The fields each window's fill routine sends, in order, to either sheet.
const QList<editors::PrintMenuItem>& reportMenu32New();
const QList<editors::ReportField>& reportFields32New();
const QList<editors::PrintMenuItem>& reportMenuWelfare();
const QList<editors::ReportField>& reportFieldsWelfare();

// Pieces the windows share.
namespace shared {
// The hidden key on the first tab.
editors::ControlSpec keyBox();
// 基本情報: name, birth date with era label and age, sex; then the postal code and address.
QList<editors::ControlSpec> basicData(const char* birthPicker);
QList<editors::ControlSpec> address();
// ① 病名: the two disorders and the physical complications.
QList<editors::ControlSpec> diagnoses(const char* frame);
// The key, the name (shown only), the postal code and the age, which take no Japanese; every
// other text box takes it.
const QList<ime::BoxMode>& inputModes();
// The lists of the three data combos.
const QList<editors::Lookup>& lookups();
} // namespace shared

namespace welfare {

// Groups of which at most one box is ticked: the living environment, the eight daily-life items,
// the overall degree and the certifying physician.
const QList<QList<const char*>>& oneOfGroups();

// A living-environment box, once ticked, empties the texts that belong to the other boxes.
struct Emptying {
    const char* box;
    QList<const char*> texts;
};
const QList<Emptying>& livingEnvironmentTexts();

} // namespace welfare

} // namespace certificates
