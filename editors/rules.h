#pragma once
// Rules the record editors share, each over the editor's own table of control names (the same
// name means different columns in different editors): the inputs a check box enables, the era
// labels of the date pickers, the hidden hospital-data boxes, and the guards that keep the dates
// of a finished period from being edited again.

#include "editors/formtable.h"

#include <QList>
#include <QString>

class QObject;

namespace db {
class Connection;
}

namespace forms {
class CheckBox;
class DTPicker;
class TextBox;
} // namespace forms

namespace editors {

// The name of the control the table binds to `column` (none: std::logic_error).
const char* boundControl(const char16_t* column, const QList<ControlSpec>& controls);

// An enabling rule by columns: the head box's column and its inputs' columns, in order. The same
// columns follow the same rule in every editor, whatever its controls are named.
struct ColumnRule {
    const char16_t* check;
    QList<const char16_t*> inputs;
    bool grayedKeeps = false;
};
// The application boxes of the social resources, each enabling the inputs of its row.
const QList<ColumnRule>& applicationRules();
// The rules over the window's controls (a column no control is bound to: std::logic_error).
QList<EnablingRule> enablingRulesOf(const QList<ColumnRule>& rules, const QList<ControlSpec>& controls);

// The era labels of the window's date pickers, as its control table gives them.
QList<EraPair> eraPairsOf(const QList<ControlSpec>& controls);

// The inputs of every rule disabled, as a clear box leaves them, and each rule run at every change
// of its box's value (the binding's included).
void wireEnablingRules(QObject* context, const FormControls& controls, const QList<EnablingRule>& rules);
// The inputs of the rules of `check` enabled while it is ticked; never a value changed.
void runEnablingRules(const FormControls& controls, const QList<EnablingRule>& rules,
                      const forms::CheckBox* check);

// The lists of a window's data combos, each the master of the column its combo is bound to (the
// same column shows the same master in every editor). A combo bound to a column without a master
// is a fault of the tables (std::logic_error).
QList<Lookup> comboLookups(const QList<ControlSpec>& controls);

// Every era label from its picker, in the order of `pairs`.
void setEraLabels(const FormControls& controls, const QList<EraPair>& pairs);
// The era label of one picker (none when `pairs` does not hold it).
void setEraLabel(const FormControls& controls, const QList<EraPair>& pairs, const forms::DTPicker* picker);
// Each picker of `pairs` sets its era label at every change of its value; the birth date's picker
// the age in `age` too.
void wireEraLabels(QObject* context, const FormControls& controls, const QList<EraPair>& pairs,
                   const forms::DTPicker* birth, forms::TextBox* age);

// The hidden boxes of the hospital's data, made as children of `window`.
void addHospitalBoxes(QWidget* window, FormControls& controls, const char* const (&boxes)[5]);
// HospitalData's five texts (name, department, postal code, address, phone) into these boxes, read
// on the editor's own connection without loading the settings window.
void fillHospitalBoxes(const FormControls& controls, const char* const (&boxes)[5],
                       const db::Connection& reader);

// The start picker of a finished period (its end picker holds a date) locks at the first attempt
// to edit it, and shows `message`; true lets the attempt through.
bool startDateGuard(forms::DTPicker* start, const forms::DTPicker* end, const QString& message);
// The end picker locks, silently, at an attempt once the start picker is locked.
bool endDateGuard(forms::DTPicker* end, const forms::DTPicker* start);

} // namespace editors
