#pragma once
// frmKanwaPt as data: tabs, frames, controls with their columns and tips, the combos' lookups, the
// binding order, the era labels, the enabling rules, the case block and the print menu.

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"
#include "editors/officialform.h"

#include <QList>
#include <QString>

namespace editors::kanwa {

const QList<QString>& tabCaptions();
const QList<FrameSpec>& frames();
const QList<ControlSpec>& controls();
// Frames whose date labels carry the date example tip.
const QList<QString>& dateTipFrames();

const QList<Lookup>& lookups();

// Load order of the ninety-five bound controls. The order is behaviour: a case box bound early
// runs its rule before a later one runs its own.
const QList<const char*>& bindingOrder();

const QList<EraPair>& eraPairs();
const QList<EnablingRule>& enablingRules();

// Start, end and requesting department of the case, shown or hidden together by the case boxes.
const QList<const char*>& caseBlock();

// The frames of the palliative treatment tab that stand inside its first frame.
inline constexpr const char* kInnerTreatmentFrames[] = {"Frame21", "Frame22", "Frame23"};
// The two disclosures (to the patient, to the family), side by side.
inline constexpr const char* kDisclosures[] = {"Text58", "Text67"};

// The hidden hospital-data boxes, in the order of HospitalData's five texts.
inline constexpr const char* kHospitalBoxes[5] = {"Text38", "Text44", "Text49", "Text33", "Text32"};

// The print menu (表示と印刷): the outpatient editor's three forms, then the palliative team's five
// sheets.
const QList<PrintMenuItem>& reportMenu();

// What the text boxes do to the input method at their focus, where they do not switch it on: the
// boxes every record editor has (rows::inputModes), then this editor's own.
const QList<ime::BoxMode>& inputModes();

} // namespace editors::kanwa
