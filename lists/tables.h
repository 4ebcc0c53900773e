#pragma once
// What the three list windows differ in, as data: grid columns and the header buttons over them,
// display modes with their statements, menus, and the few flags and messages that differ. The one
// window design (ListForm) reads everything else from here.

#include "core/launch.h"
#include "lists/command.h"
#include "platform/forms/gridmodel.h"
#include "reports/launch.h"

#include <QList>
#include <QString>

namespace lists {

using Kind = core::ListWindow;

struct Column {
    forms::GridColumn grid;
    const char* button = nullptr; // the header button over a shown column
    QString sortField; // what the button sorts by; empty: no action ("並べ替えを適用できません")
    QString buttonCaption = {}; // when it differs from the column's caption
};

struct Mode {
    QString label;
    QString (*statement)();
    QString (*averages)() = nullptr; // frmInPts only
    const char* menuItem = nullptr;  // the item that chooses it; none for the default mode
};

enum class Act {
    None,     // a submenu, or the default mode's entry
    Open,     // commands::openRecordEditor; disabled until the grid is clicked
    Command,  // a list command of another folder (`command` slot)
    Launcher, // a report or the statistics window (`launcher` slot)
    Close,
    Delete, // episode deletion (frmAllPts)
    Mode,   // ApplyListMode(`arg`)
    Switch, // SwitchListWindow(Kind(`arg`))
    Settings,
    Help,
    About,
    Never,   // shown, disabled for good
    Current, // the window itself: checked and disabled
};

struct MenuEntry {
    int depth;        // 0 the menu bar; an entry followed by a deeper one opens a submenu
    const char* name; // objectName of the action or menu
    QString caption;  // "-": a separator
    char key = 0;     // Ctrl + key
    Act act = Act::None;
    int arg = 0;
    ListCommand* command = nullptr;
    reports::Launcher* launcher = nullptr;
};

struct WindowTable {
    Kind kind;
    const char* objectName;
    QList<Column> columns;
    QList<Mode> modes; // [0] is the default mode
    QList<MenuEntry> menu;
    bool framesMode;       // the load sets Frame1's caption
    bool averages;         // Label2 and Label3
    bool loadEndsFatally;  // load errors go to FatalErrorExit
    bool modeDisablesOpen; // a change of mode disables mnuFileOpen again
    bool searchStrip;      // Shape2 behind the search row
    QString chartIdEmpty;  // the message of an empty chart-ID search
};

const WindowTable& windowTable(Kind kind);

// SearchKeyFilter: Backspace, the 82 hiragana of the kana boxes, "*", the digits and "/".
bool searchKeyAccepts(QChar c);

} // namespace lists
