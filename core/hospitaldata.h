#pragma once
// The hospital data that other windows show and print, carried by the settings window's boxes
// Text1 to Text5. A window that has a connection of its own reads it through that connection: the
// boxes while the settings window is loaded, else the hospital row itself, without loading the
// window (its connection and thirteen recordsets). Reading it without a connection loads the
// settings window hidden when it is not loaded (its whole load runs). A window that may have read
// it calls UnloadSettingsWindow() in its own close handler, and unloading the settings window
// saves its recordsets.

#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace core {

class frmOptions;

struct HospitalInfo {
    QString name;       // Text1 ← 病院名0
    QString department; // Text2 ← 診療担当科名
    QString postalCode; // Text3 ← 郵便番号
    QString address;    // Text4 ← 所在地
    QString phone;      // Text5 ← 電話番号
};

// The current texts of frmOptions.Text1 to Text5 (the window is loaded hidden first if need be).
HospitalInfo HospitalData();
// The same texts for a reader with its own connection: the boxes of the settings window while it
// is loaded (with what the user has typed there), else the 病院名 row read on `reader`, whose
// values the boxes would show. Raises db::Error when the row cannot be read.
HospitalInfo HospitalData(const db::Connection& reader);

// The loaded settings window, or nullptr.
frmOptions* loadedSettingsWindow();
// Loads it hidden when it is not loaded, and returns it.
frmOptions* settingsWindow();

// Unloads the settings window (saving it); nothing when it is not loaded.
void UnloadSettingsWindow();

// Called by the settings window as it unloads: the next read loads it afresh.
void detachSettingsWindow();

// Shows the settings window modally; a window already loaded hidden is shown as it is, without
// a second load. Returns when it is closed.
void OpenSettingsWindow(QWidget* owner);

} // namespace core
