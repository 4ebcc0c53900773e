#pragma once
// The list window: frmInPts, frmOutPts and frmAllPts are this one design over their tables
// (lists/tables.h). The window loads in its constructor, requeries its list whenever it becomes
// the active window of the program again (a modal window it opened has closed), sees keys before
// its controls (F5, Esc and the menu shortcuts wherever the focus is), and closes its connection
// and the settings window when it is unloaded.

#include "lists/tables.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QHash>
#include <QLineEdit>
#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace forms {
class DataGrid;
class Label;
} // namespace forms

namespace lists {

// Text1: SearchKeyFilter on every typed character and on each character an input method commits;
// a refused character does not reach the box and beeps. Enter starts the search first (KeyDown),
// then its own character is refused like any other. The input method is switched on when the box
// gets the focus.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

class ListForm : public QWidget {
public:
    // Loads at once (the default mode). frmOutPts ends the program on a load error; the other two
    // let the error go up to their caller.
    explicit ListForm(Kind kind, QWidget* parent = nullptr);
    ~ListForm() override;

    Kind kind() const { return table_.kind; }
    const WindowTable& table() const { return table_; }

    QMenuBar* menuBar;
    QGroupBox* Frame1;
    QList<QPushButton*> headerButtons; // left to right, as the columns below them
    forms::DataGrid* DataGrid1;
    QFrame* Shape1;
    QLabel* Label1;
    forms::Label* Label2 = nullptr; // frmInPts
    forms::Label* Label3 = nullptr;
    QFrame* Shape2 = nullptr; // frmAllPts
    SearchBox* Text1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QPushButton* cmdFilter;
    QPushButton* cmdReset;
    QPushButton* Command1;

    // A menu item by its name (mnuFileOpen, mnuMoveAll, ...); nullptr when the window has none.
    QAction* menuItem(const QString& name) const;
    // The label of the display mode shown.
    QString modeLabel() const;

    // ---- What other folders use of a list window
    const db::Connection& connection() const { return connection_; }
    // The list recordset (db::Error 3704 after a reload that failed before its list was open).
    db::Recordset& list();
    // A field of the grid's current row (db::Error 6160 when there is none).
    QVariant currentValue(const QString& field) const;
    QString currentText(const QString& field) const;
    // Requeries the list recordset and redraws the grid (filter and sort stay).
    void requeryList();
    // The end of a command on the current row that failed before opening its window: without a
    // current row (6160) the message, the grid shown again and the normal pointer; any other error
    // ends the program.
    void currentRowFailed(const db::Error& error);

    // ---- Handlers
    void load();                           // Form_Load, cmdReset, F5
    void applyListMode(int mode);          // ApplyListMode
    void search();                         // cmdFilter
    void toggleSort(const QString& field); // ToggleSort
    void switchListWindow(Kind target);    // SwitchListWindow
    void openRecord();                     // mnuFileOpen, double click, Enter in the grid
    void deleteEpisode();                  // DeleteEpisode (frmAllPts)

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void loadSteps();
    void openList(const QString& statement); // the list recordset of a mode, the grid's source
    void showMode(int mode);
    void activated();
    void runAction(const MenuEntry& entry);

    const WindowTable& table_;
    db::Connection connection_;
    std::unique_ptr<db::Recordset> list_;
    std::unique_ptr<db::Recordset> averages_;
    std::unique_ptr<db::Recordset> episodes_; // DeleteEpisode's work recordsets
    std::unique_ptr<db::Recordset> examinations_;
    QHash<QString, QAction*> items_;
    QList<QKeySequence> shortcuts_;
    int mode_ = 0;
    bool firstActivation_ = true;
    bool unloaded_ = false;
};

// The loaded list window of a kind, or nullptr.
ListForm* loadedListForm(Kind kind);

// Registers the three windows as the main menu's (and each other's) openers.
void registerListWindows();
// Fills the list windows' command slots with what this program holds: the record editors and the
// CSV exports.
void registerCommands();

} // namespace lists
