#pragma once
// Input rules the record editors share: check boxes that enable inputs of their own, the era
// labels beside the date pickers, and the guards that keep the dates of a finished period.

#include "editors/formtable.h"
#include "editors/frminpt_tables.h"

#include <QList>
#include <QString>

class QObject;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace editors {

// Disables the inputs of every rule, as a clear box leaves them, and runs the rule at every change
// of its box's value (the binding's included).
void wireEnablingRules(QObject* owner, const QList<inpt::EnablingRule>& rules, const FormControls& controls);
// The rules of `check`: its inputs enabled while it is ticked, disabled otherwise; grayed leaves
// them as they are for a rule that says so.
void applyEnablingRules(const QList<inpt::EnablingRule>& rules, const forms::CheckBox* check,
                        const FormControls& controls);

// Every era label from its picker, in the order of `pairs`.
void setEraLabels(const QList<inpt::EraPair>& pairs, const FormControls& controls);

// The start picker of a finished period locks at its first touch, with `message`; the end picker
// locks, silently, only once the start picker is locked. True lets the touch through.
bool startDateGuard(forms::DTPicker* start, const forms::DTPicker* end, const QString& message);
bool endDateGuard(forms::DTPicker* end, const forms::DTPicker* start);

} // namespace editors
