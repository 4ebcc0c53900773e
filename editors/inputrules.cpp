/*
 * Applies enabling rules, era labels and date locks to controls found by name. A head box's value
 * change leads to applyEnablingRules, which sets that box's inputs. The guards store no flag: a
 * picker's enabled state is the lock, and endDateGuard reads the start picker's.
 */
#include "editors/inputrules.h"

#include "core/conventions.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"

#include <QLabel>

namespace editors {

namespace {

QWidget* named(const FormControls& controls, const char* name) {
    return controls.widget(QString::fromLatin1(name));
}

} // namespace

void wireEnablingRules(QObject* owner, const QList<inpt::EnablingRule>& rules, const FormControls& controls) {
    for (const inpt::EnablingRule& rule : rules) {
        auto* check = controls.get<forms::CheckBox>(rule.check);
        for (const char* input : rule.inputs)
            named(controls, input)->setEnabled(false);
        // The lambda holds references to rules and controls, so both must outlive the connection;
        // a temporary list would dangle.
        QObject::connect(check, &forms::CheckBox::valueChanged, owner,
                         [&rules, &controls, check] { applyEnablingRules(rules, check, controls); });
    }
}

void applyEnablingRules(const QList<inpt::EnablingRule>& rules, const forms::CheckBox* check,
                        const FormControls& controls) {
    for (const inpt::EnablingRule& rule : rules) {
        if (named(controls, rule.check) != check)
            continue;
        // Returning also skips any later rule of the same box.
        if (check->value() == forms::CheckBox::Grayed && rule.grayedKeeps)
            return;
        for (const char* input : rule.inputs)
            named(controls, input)->setEnabled(check->isTicked());
    }
}

void setEraLabels(const QList<inpt::EraPair>& pairs, const FormControls& controls) {
    for (const inpt::EraPair& pair : pairs)
        core::EraYearLabel(controls.get<forms::DTPicker>(pair.picker), controls.get<QLabel>(pair.label));
}

bool startDateGuard(forms::DTPicker* start, const forms::DTPicker* end, const QString& message) {
    if (!start->isEnabled())
        return false; // locked already: a disabled picker takes nothing
    if (!end->hasDate())
        return true;
    // Disabling first means the message appears once: the next touch ends at the check above.
    start->setEnabled(false);
    forms::msgBox(message, forms::vbInformation);
    return false;
}

bool endDateGuard(forms::DTPicker* end, const forms::DTPicker* start) {
    if (!end->isEnabled())
        return false;
    // An end date can therefore still be changed or cleared until the start has been touched.
    if (start->isEnabled())
        return true;
    end->setEnabled(false);
    return false;
}

} // namespace editors
