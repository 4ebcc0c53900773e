#include "core/hospitaldata.h"

#include "core/frmoptions.h"
#include "core/statements.h"
#include "platform/data/connection.h"
#include "platform/forms/owner.h"
#include "platform/forms/textbox.h"

#include <QLineEdit>
#include <QPointer>

namespace core {

namespace {
frmOptions* loaded = nullptr;
} // namespace

frmOptions* loadedSettingsWindow() {
    return loaded;
}

frmOptions* settingsWindow() {
    if (loaded == nullptr) {
        // A failed load ends the program inside the constructor, so only a loaded window is kept.
        loaded = new frmOptions;
    }
    return loaded;
}

void detachSettingsWindow() {
    loaded = nullptr;
}

namespace {
HospitalInfo boxesOf(const frmOptions* w) {
    return {w->Text1->text(), w->Text2->text(), w->Text3->text(), w->Text4->text(), w->Text5->text()};
}
} // namespace

HospitalInfo HospitalData() {
    return boxesOf(settingsWindow());
}

HospitalInfo HospitalData(const db::Connection& reader) {
    if (const frmOptions* w = loaded)
        return boxesOf(w);
    db::Statement row = reader.prepare(db::sqlText(sql::kHospitalTexts));
    if (!row.next())
        return {}; // the boxes of an empty table stay empty
    return {row.value(0).toString(), row.value(1).toString(), row.value(2).toString(),
            row.value(3).toString(), row.value(4).toString()};
}

void UnloadSettingsWindow() {
    if (frmOptions* w = loaded)
        w->close();
}

void OpenSettingsWindow(QWidget* opener) {
    QPointer<frmOptions> w = settingsWindow();
    forms::execOver(w, opener); // given back afterwards: it stays loaded after the opener goes
}

} // namespace core
