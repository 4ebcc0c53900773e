/*
 * Keeps two tables of function pointers, one slot per window, and opens windows by calling through
 * them. The setters fill the slots and the open functions look them up at each call, so an opener
 * must be registered before its button is used; until then the button only beeps. Closing for
 * maintenance does not use the tables: it finds the loaded windows by name.
 */
#include "core/launch.h"

#include "core/conventions.h"
#include "platform/forms/busycursor.h"
#include "platform/print/dataenvironment.h"

#include <QApplication>

namespace core {

namespace {
// Indexed by the enum's value (InPts 0, AllPts 2), so a new enumerator needs a larger array.
// Static storage starts as null, which marks a window with no opener.
WindowOpener listOpeners[3] = {};
WindowOpener maintenanceOpeners[2] = {};
} // namespace

void setListWindowOpener(ListWindow which, WindowOpener opener) { listOpeners[static_cast<int>(which)] = opener; }
WindowOpener listWindowOpener(ListWindow which) { return listOpeners[static_cast<int>(which)]; }

void setMaintenanceWindowOpener(MaintenanceWindow which, WindowOpener opener) {
    maintenanceOpeners[static_cast<int>(which)] = opener;
}
WindowOpener maintenanceWindowOpener(MaintenanceWindow which) {
    return maintenanceOpeners[static_cast<int>(which)];
}

void OpenListWindow(ListWindow which, QWidget* menu) {
    const WindowOpener open = listWindowOpener(which);
    if (open == nullptr) {
        QApplication::beep();
        return;
    }
    // Comes after the null check, so the path that beeps never turns the hourglass on.
    forms::setBusy(true);
    open();
    unloadWindow(menu);
}

void OpenMaintenanceWindow(MaintenanceWindow which) {
    if (const WindowOpener open = maintenanceWindowOpener(which))
        open();
    else
        QApplication::beep();
}

void CloseAllForMaintenance() {
    const auto windows = loadedWindows({QStringLiteral("frmAllPts"), QStringLiteral("frmInPts"),
                                        QStringLiteral("frmOutPts"), QStringLiteral("frmSelector")});
    // A QPointer becomes null when its widget is destroyed, so a window deleted while an earlier
    // one unloads leaves no dangling pointer in the list.
    for (const QPointer<QWidget>& w : windows)
        unloadWindow(w.data());
    // The reports' connection too, with the rows read through it: the next report opens afresh.
    print::disconnectDataEnvironments();
}

} // namespace core
