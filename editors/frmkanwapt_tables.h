#pragma once
// frmKanwaPt as data: tabs, frames, controls with their columns and tips, the combos' lookups, the
// binding order, the era labels, the enabling rules, the case block, the print menu and the
// fields its forms are filled with.

#include "editors/formtable.h"
#include "editors/frminpt_tables.h"
#include "editors/officialform.h"
#include "editors/reportfields.h"

#include <QList>
#include <QString>

namespace editors::kanwa {

using inpt::EnablingRule;
using inpt::EraPair;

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
// Boxes of a frame laid out side by side, each column top to bottom with the boxes' labels, in the
// frame's rows where `before` stood (before its label; nullptr: at the end).
struct ColumnGroup {
    const char* frame;
    QList<QList<const char*>> columns;
    const char* before = nullptr;
};
const QList<ColumnGroup>& columnGroups();

// The hidden hospital-data boxes, in the order of HospitalData's five texts.
inline constexpr const char* kHospitalBoxes[5] = {"Text38", "Text44", "Text49", "Text33", "Text32"};

// The print menu (表示と印刷): the three shared forms and the palliative team's five sheets.
const QList<PrintMenuItem>& reportMenu();

// SetReportKanwaFields: the outpatient forms' fields with the palliative case's own between the
// caution fields and the summary's, 101 in all.
const QList<ReportField>& reportFields();

} // namespace editors::kanwa
