#include "core/hospitaldata.h"

#include "core/frmoptions.h"
#include "platform/forms/textbox.h"

#include <QLineEdit>
#include <QPointer>

namespace core {

namespace {
frmOptions* loaded = nullptr;
} // namespace

frmOptions* loadedSettingsWindow() { return loaded; }

frmOptions* settingsWindow() {
    if (loaded == nullptr) {
        // A failed load ends the program inside the constructor, so only a loaded window is kept.
        loaded = new frmOptions;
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
