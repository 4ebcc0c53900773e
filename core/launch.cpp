#include "core/launch.h"

#include "core/conventions.h"
#include "core/corebox.h"

#include <QApplication>

namespace core {

namespace {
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
    setBusyCursor(true);
    open();
    unloadWindow(menu);
}

void OpenMaintenanceWindow(MaintenanceWindow which) {
    if (const WindowOpener open = maintenanceWindowOpener(which))
        open();
    else
        QApplication::beep();
}

} // namespace core
