#pragma once
// The frame every record editor shares: its own connection, the joined record of one episode
// (patient, episode and examination rows) with the controls bound to it in the editor's order,
// one lookup recordset per data combo, the caption, the file and help menus, the three buttons,
// saving and closing, and the name and reading boxes.
//
// An editor is built hidden, then load() runs its whole load (the opening list waits on it), and
// the opener shows it modally. Closing it by any way runs its unload once: the connection closes,
// dropping what was not saved, and the settings window is unloaded.

#include "core/conventions.h"
#include "editors/formtable.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;

namespace forms {
class DataCombo;
class TextBox;
} // namespace forms

namespace editors {

class NameEntry;

class RecordEditor : public QDialog {
public:
    ~RecordEditor() override;

    // OpenRecordEditor, editor side, for episode `key` (its 入退院ID, a bound value). An episode
    // without its examination row gets its key-only row first. A load that could not get the file
    // because another PC is busy with it (only the missing row's insert writes) says so and returns
    // false: the editor is not to be shown. Any other failure shows the fatal message, unloads the
    // opener and then the editor, and ends the program.
    bool load(const QVariant& key);

    // The three operations of the file menu and the buttons; each ends in SaveSizeError on an error.
    void mnuFileSave_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();

    // Esc presses Command1.
    void reject() override;

    db::Recordset* record() const { return record_.get(); }
    forms::Binder& binder() { return binder_; }
    const db::Connection& connection() const { return connection_; }

    forms::TextBox* Text1 = nullptr; // the key, hidden
    forms::TextBox* Text2 = nullptr; // 氏名
    forms::TextBox* Text4 = nullptr; // かな氏名
    QPushButton* Command1 = nullptr; // 閉じる(Esc)
    QPushButton* Command2 = nullptr; // 保存して閉じる
    QPushButton* Command3 = nullptr; // 保存する(&S)
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpIndex = nullptr;
    QAction* mnuHelpKovLu = nullptr;

protected:
    struct Setup {
        QString objectName;
        QString kind;          // the kind of patient in the caption
        db::CursorType cursor; // of the joined record
        QString fileSaveCaption;
    };
    RecordEditor(QWidget* opener, Setup setup);

    // Lays the window out: the menus (file, the editor's own, help), the body, the buttons from
    // left to right Command3, Command2, Command1, and the status bar when given. Text1 and Text2
    // must be set by then; Text4, the reading box, may stay null for an editor without name entry.
    void buildFrame(QWidget* body, const QList<QMenu*>& ownMenus, QStatusBar* statusBar);

    // Load steps 6 to 10, run with the record open: bind in the editor's order (the age after the
    // birth date), then what the editor adds after the caption (hidden hospital boxes, era labels).
    virtual void bindControls() = 0;
    virtual void afterCaption() {}

    // Rows the record needs before it is read: the episode's examination row.
    virtual void addMissingRows(const QVariant& key);

    // What the new-record editor does its own way: the statement of the joined record (bound: the
    // key), the caption the load sets, and the windows a failed load unloads, in order.
    virtual QString recordStatement() const;
    virtual QString loadCaption() const;
    virtual QList<QPointer<QWidget>> windowsUnloadedByFailedLoad();
    // What a load that meets a busy file has left: nothing (the list opens the episode again).
    virtual core::BusyOutcome busyAtLoad() const { return core::BusyOutcome::NotOpened; }
    // False: the unload leaves the settings window alone (an editor that never reads it).
    bool unloadsSettingsWindow_ = true;

    // Binds a control to a column of the joined record, which loads it at once.
    void bind(forms::Bindable* control, const QString& column);
    // Opens the combo's own lookup recordset, makes it the row source, then binds the combo.
    void bindCombo(forms::DataCombo* combo, const QString& statement, const QString& boundColumn,
                   const QString& listField, const QString& column);
    // A status bar whose second and third panels show the time and the date, kept current.
    QStatusBar* buildClockStatusBar();

    // Binds the controls named in `order` to the columns `controls` gives them, a combo through its
    // lookup, and runs `afterEach` with each name (what follows a control as soon as it is loaded).
    void bindInOrder(const QList<const char*>& order, const QList<ControlSpec>& controls,
                     const QList<Lookup>& lookups, const std::function<void(const QString&)>& afterEach);

    void closeEvent(QCloseEvent* event) override;

private:
    void unload();

    QPointer<QWidget> opener_;
    Setup setup_;
    db::Connection connection_;
    std::unique_ptr<db::Recordset> record_;
    std::vector<std::unique_ptr<db::Recordset>> lookups_;
    forms::Binder binder_;
    bool unloaded_ = false;
};

} // namespace editors
