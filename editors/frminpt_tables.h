#pragma once
// frmInPt as data: tabs, frames, controls with their columns and tips, the combos' lookups, the
// binding order, the era labels, the enabling rules and the print menu.

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"
#include "editors/officialform.h"

#include <QList>
#include <QString>

namespace editors::inpt {

const QList<QString>& tabCaptions();
const QList<FrameSpec>& frames();
const QList<ControlSpec>& controls();
// Frames whose date labels carry the date example tip.
const QList<QString>& dateTipFrames();

const QList<Lookup>& lookups();

// Load order of the bound controls.
const QList<const char*>& bindingOrder();

using editors::EraPair;
const QList<EraPair>& eraPairs();

using editors::EnablingRule;
const QList<EnablingRule>& enablingRules();

// The print menu (表示と印刷): the twenty forms, each with its layout.
const QList<PrintMenuItem>& reportMenu();

// The hidden hospital-data boxes, in the order of HospitalData's five texts.
inline constexpr const char* kHospitalBoxes[5] = {"Text38", "Text44", "Text49", "Text50", "Text51"};

// What the text boxes do to the input method at their focus, where they do not switch it on: the
// boxes every record editor has (rows::inputModes), then this editor's own.
const QList<ime::BoxMode>& inputModes();

} // namespace editors::inpt
