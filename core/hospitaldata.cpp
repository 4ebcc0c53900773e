#include "core/hospitaldata.h"

#include "core/frmoptions.h"

#include <QLineEdit>
#include <QPointer>

namespace core {

namespace {
frmOptions* loaded = nullptr;
} // namespace

frmOptions* loadedSettingsWindow() { return loaded; }

frmOptions* settingsWindow() {
    if (loaded == nullptr) {
        // Registered before the load runs, so that the load's own reads find it.
        auto* w = new frmOptions;
        loaded = w;
    }
    return loaded;
}

void detachSettingsWindow() { loaded = nullptr; }

HospitalInfo HospitalData() {
    const frmOptions* w = settingsWindow();
    return {w->Text1->text(), w->Text2->text(), w->Text3->text(), w->Text4->text(), w->Text5->text()};
}

void UnloadSettingsWindow() {
    if (frmOptions* w = loaded)
        w->close();
}

void OpenSettingsWindow(QWidget*) {
    QPointer<frmOptions> w = settingsWindow();
    w->exec();
}

} // namespace core
