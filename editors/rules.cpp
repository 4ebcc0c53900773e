#include "editors/rules.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"

#include <QLabel>

namespace editors {

void wireEnablingRules(QObject* context, const FormControls& controls, const QList<EnablingRule>& rules) {
    for (const EnablingRule& rule : rules) {
        for (const char* input : rule.inputs)
            controls.widget(QString::fromLatin1(input))->setEnabled(false);
        auto* check = controls.get<forms::CheckBox>(rule.check);
        QObject::connect(check, &forms::CheckBox::valueChanged, context,
                         [&controls, &rules, check] { runEnablingRules(controls, rules, check); });
    }
}

void runEnablingRules(const FormControls& controls, const QList<EnablingRule>& rules,
                      const forms::CheckBox* check) {
    for (const EnablingRule& rule : rules) {
        if (controls.widget(QString::fromLatin1(rule.check)) != check)
            continue;
        if (check->value() == forms::CheckBox::Grayed && rule.grayedKeeps)
            continue;
        for (const char* input : rule.inputs)
            controls.widget(QString::fromLatin1(input))->setEnabled(check->isTicked());
    }
}

void setEraLabels(const FormControls& controls, const QList<EraPair>& pairs) {
    for (const EraPair& pair : pairs)
        core::EraYearLabel(controls.get<forms::DTPicker>(pair.picker), controls.get<QLabel>(pair.label));
}

void setEraLabel(const FormControls& controls, const QList<EraPair>& pairs, const forms::DTPicker* picker) {
    for (const EraPair& pair : pairs)
        if (controls.widget(QString::fromLatin1(pair.picker)) == picker)
            core::EraYearLabel(picker, controls.get<QLabel>(pair.label));
}

void fillHospitalBoxes(const FormControls& controls, const char* const (&boxes)[5]) {
    const core::HospitalInfo h = core::HospitalData();
    const QString values[5] = {h.name, h.department, h.postalCode, h.address, h.phone};
    for (int i = 0; i < 5; ++i)
        controls.get<forms::TextBox>(boxes[i])->setText(values[i]);
}

bool startDateGuard(forms::DTPicker* start, const forms::DTPicker* end, const QString& message) {
    if (!start->isEnabled())
        return false; // locked already: a disabled picker takes nothing
    if (!end->hasDate())
        return true;
    start->setEnabled(false);
    forms::msgBox(message, forms::vbInformation);
    return false;
}

bool endDateGuard(forms::DTPicker* end, const forms::DTPicker* start) {
    if (!end->isEnabled())
        return false;
    if (start->isEnabled())
        return true;
    end->setEnabled(false);
    return false;
}

} // namespace editors
