#pragma once
// The windows the main menu and the settings window open but core cannot include: the three list
// windows and the two maintenance windows live in folders above core. Each of those folders
// registers an opener here at start-up (app/main.cpp calls their registration), so core reaches
// them without an include cycle.

#include <QWidget>

namespace core {

// Creates and shows a window modelessly (its own load runs) and returns it.
using WindowOpener = QWidget* (*)();

enum class ListWindow { InPts, OutPts, AllPts };
enum class MaintenanceWindow { Backup, Optimization };

void setListWindowOpener(ListWindow which, WindowOpener opener);
WindowOpener listWindowOpener(ListWindow which);
void setMaintenanceWindowOpener(MaintenanceWindow which, WindowOpener opener);
WindowOpener maintenanceWindowOpener(MaintenanceWindow which);

// The main menu's list buttons: hourglass on, show the list window, unload the main menu. The
// list window resets the pointer when its load ends. The menu is unloaded only after the list
// window is shown, so the program never passes through zero windows. Without a registered opener
// the pointer is reset and the menu stays.
void OpenListWindow(ListWindow which, QWidget* menu);

// The settings window's maintenance buttons (after it has unloaded itself).
void OpenMaintenanceWindow(MaintenanceWindow which);

// The backup and compaction windows' load: unloads frmAllPts, frmInPts, frmOutPts and the main menu
// frmSelector, in this order (a window not loaded is skipped), then closes the reports' data
// environment (its rows and its connection), so that nothing of this copy holds the file. Call it once the
// maintenance window is shown: the program ends when its last window closes.
void CloseAllForMaintenance();

} // namespace core
