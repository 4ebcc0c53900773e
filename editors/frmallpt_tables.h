#pragma once
// frmAllPt as data: tabs, frames, controls with their columns, the combos' lookups, the binding
// order, the era labels, the enabling rules of the application boxes, and the control groups the
// editor shows and hides together.

#include "editors/formtable.h"
#include "platform/ime/inputmethod.h"
#include "editors/frminpt_tables.h"

#include <QList>
#include <QString>

namespace editors::allpt {

using inpt::EnablingRule;
using inpt::EraPair;

const QList<QString>& tabCaptions();
const QList<FrameSpec>& frames();
const QList<ControlSpec>& controls();

const QList<Lookup>& lookups();

// Load order of the fifty-four bound controls.
const QList<const char*>& bindingOrder();

const QList<EraPair>& eraPairs();
const QList<EnablingRule>& enablingRules();

// The admission's own inputs, shown only for an admission.
const QList<const char*>& inpatientGroup();
// Start, end and requesting department of a liaison or palliative case, shown while one is ticked.
const QList<const char*>& caseBlock();
// What becoming an admission hides of the case block by itself.
const QList<const char*>& caseDates();

// What the text boxes do to the input method at their focus, where they do not switch it on: the
// boxes every record editor has (rows::inputModes), then this editor's own.
const QList<ime::BoxMode>& inputModes();

} // namespace editors::allpt
