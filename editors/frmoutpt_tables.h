#pragma once
// frmOutPt as data: tabs, frames, controls with their columns and tips, the combos' lookups, the
// binding order, the era labels, the enabling rules, the case block and the print menu.

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"
#include "editors/officialform.h"

#include <QList>
#include <QString>

namespace editors::outpt {

const QList<QString>& tabCaptions();
const QList<FrameSpec>& frames();
const QList<ControlSpec>& controls();
// Frames whose date labels carry the date example tip.
const QList<QString>& dateTipFrames();

const QList<Lookup>& lookups();

// Load order of the 101 bound controls.
const QList<const char*>& bindingOrder();

// In the order the load sets them.
const QList<EraPair>& eraPairs();
const QList<EnablingRule>& enablingRules();

// Start, end and department of a liaison or palliative case with their labels, shown while one of
// the case-type boxes is ticked.
const QList<const char*>& caseBlock();

// The print menu: its three forms, then entries that are never shown and do nothing.
const QList<PrintMenuItem>& reportMenu();
const QList<PrintMenuItem>& hiddenReportItems();

// The hidden hospital-data boxes, in the order of HospitalData's five texts.
inline constexpr const char* kHospitalBoxes[5] = {"Text55", "Text56", "Text57", "Text58", "Text59"};

// What the text boxes do to the input method at their focus, where they do not switch it on: the
// boxes every record editor has (rows::inputModes), then this editor's own.
const QList<ime::BoxMode>& inputModes();

} // namespace editors::outpt
