// The list windows' menus and their shortcuts wherever the focus is, window switching, the
// requery after a modal window, episode deletion, and pictures of the three windows.

#include "listfixture.h"

#include "core/frmselector.h"
#include "core/texts.h"
#include "lists/launch.h"
#include "platform/data/fileuse.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "reports/launch.h"
#include "support/layoutcheck.h"
#include "tools/generator.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace list_tests;

namespace {

// Commands of later folders, filled for one test and emptied again.
QStringList calls;
// The three recorders of list commands put the window's object name first, so an entry such as
// "frmInPts:new" proves both that the command ran and that it received the window whose menu or
// key was used.
void recordNew(ListForm& w) {
    calls.append(w.objectName() + u":new"_qs);
}
void recordExport(ListForm& w) {
    calls.append(w.objectName() + u":export"_qs);
}
// Appends the 入退院ID of the row that is current at the moment of the call, so a test can tell
// whether a click moved the current row before the command ran.
void recordOpen(ListForm& w) {
    calls.append(w.objectName() + u":open "_qs + w.currentText(u"入退院ID"_qs));
}
void recordReport() {
    calls.append(u"report"_qs);
}

// Fills the program-wide command hooks for as long as the object lives. Declared after the
// ListFixture, it is destroyed first, so the hooks are already empty when the fixture closes the
// remaining windows.
struct Registered {
    Registered() {
        // The record is shared by the tests of this program, so entries left by an earlier one are
        // dropped first.
        calls.clear();
        lists::commands::createNewRecord = recordNew;
        lists::commands::openRecordEditor = recordOpen;
        lists::commands::exportInPtsCsv = recordExport;
        lists::commands::exportOutPtsCsv = recordExport;
        lists::commands::exportAllPtsCsv = recordExport;
        reports::showRptPtCaution = recordReport;
    }
    // An item without a command has to be disabled, which the first test checks; a hook left
    // filled here would enable it in a later test.
    ~Registered() {
        lists::commands::createNewRecord = nullptr;
        lists::commands::openRecordEditor = nullptr;
        lists::commands::exportInPtsCsv = nullptr;
        lists::commands::exportOutPtsCsv = nullptr;
        lists::commands::exportAllPtsCsv = nullptr;
        reports::showRptPtCaution = nullptr;
    }
};

// Counts the moments at which a window hides and no window of the program is left shown.
class WindowCounter : public QObject {
public:
    // A filter on the application object sees the events of all its widgets, so windows that are
    // opened after the counter exists are counted too.
    WindowCounter() { qApp->installEventFilter(this); }
    int noWindowLeft = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        // Message boxes, dialogs and child widgets also send Hide; just list windows and the main
        // menu count as windows of the program.
        if (event->type() == QEvent::Hide && w != nullptr && w->isWindow() && programWindow(w)) {
            bool any = false;
            // The hiding window is skipped by its pointer, so the result does not depend on
            // whether it still reports itself visible while its Hide event is delivered.
            for (QWidget* other : QApplication::topLevelWidgets())
                any = any || (other != w && other->isVisible() && programWindow(other));
            noWindowLeft += any ? 0 : 1;
        }
        // The event is observed and passed on; returning true would keep it from the window.
        return false;
    }

private:
    static bool programWindow(QWidget* w) {
        return dynamic_cast<ListForm*>(w) != nullptr || dynamic_cast<core::frmSelector*>(w) != nullptr;
    }
};

// The list windows now visible. Pending deferred deletions are carried out first, so a pointer to
// a closed window that a caller still holds may be dangling after this call.
QList<ListForm*> shownLists() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<ListForm*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = dynamic_cast<ListForm*>(w); l != nullptr && l->isVisible())
            shown.append(l);
    return shown;
}

} // namespace

// Checks the menu twice: first with the command hooks empty, then with a window opened after they
// were filled.
TEST(ListMenus, ItemsOfLaterFoldersAreDisabledUntilRegistered) {
    ListFixture f;
    {
        ListForm* w = f.open(Kind::OutPts);
        // These items have no command behind them yet, or need a row to be clicked first, as
        // mnuFileOpen does.
        for (const char* name : {"mnuFileNew", "mnuReportKanwa", "mnuReportCaution", "mnuToolDx",
                                 "mnuTool32New", "mnuToolDataExCsv", "mnuToolIkensho", "mnuFileOpen"})
            EXPECT_FALSE(w->menuItem(QString::fromLatin1(name))->isEnabled()) << name;
        for (const char* name :
             {"mnuToolOptions", "mnuHelpIndex", "mnuHelpKovLu", "mnuMoveAdm", "mnuSelectCon"})
            EXPECT_TRUE(w->menuItem(QString::fromLatin1(name))->isEnabled()) << name;
        // The default mode's entry opens its submenu and has no shortcut of its own.
        QAction* ambu = w->menuItem(u"mnuMoveAmbu"_qs);
        ASSERT_NE(ambu->menu(), nullptr);
        EXPECT_TRUE(ambu->shortcut().isEmpty());
        EXPECT_EQ(w->menuItem(u"mnuSelectCon"_qs)->text(), u"進行中のコンサルテーションリエゾケース"_qs);
        EXPECT_EQ(w->menuItem(u"mnuToolIkensho"_qs)->text(), u"この患者の自立支援医療(精神通院)診断書"_qs);
        // An item without a command is greyed, not hidden.
        EXPECT_TRUE(w->menuItem(u"mnuToolIkensho"_qs)->isVisible());
        // The window opened with empty hooks goes away before Registered fills them, so the second
        // half looks at a menu set up with the commands present.
        ListFixture::closeAll();
    }
    Registered r;
    ListForm* w = f.open(Kind::AllPts);
    EXPECT_TRUE(w->menuItem(u"mnuFileNew"_qs)->isEnabled());
    EXPECT_TRUE(w->menuItem(u"mnuReportCaution"_qs)->isEnabled());
    EXPECT_FALSE(w->menuItem(u"mnuFileOpen"_qs)->isEnabled()); // until the grid is clicked
    QAction* all = w->menuItem(u"mnuMoveAll"_qs);
    EXPECT_TRUE(all->isChecked());
    // The entry of the window's own list is ticked and cannot be chosen, yet it keeps its
    // shortcut; the key test below relies on Ctrl+A doing nothing here.
    EXPECT_FALSE(all->isEnabled());
    EXPECT_EQ(all->shortcut(), QKeySequence(u"Ctrl+A"_qs));
    w->menuItem(u"mnuReportCaution"_qs)->trigger();
    EXPECT_EQ(calls, QStringList{u"report"_qs});

    // The list runs from the highest 入退院ID down, so with episodes 1 to 12 row 1 is episode 11 and
    // row 2 is episode 10.
    QTest::mouseClick(w->DataGrid1->viewport(), Qt::LeftButton, {},
                      w->DataGrid1->visualRect(w->DataGrid1->model()->index(1, 0)).center());
    EXPECT_TRUE(w->menuItem(u"mnuFileOpen"_qs)->isEnabled());
    calls.clear();
    w->menuItem(u"mnuFileOpen"_qs)->trigger();
    const QPoint third = w->DataGrid1->visualRect(w->DataGrid1->model()->index(2, 0)).center();
    QTest::mouseClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, third); // a double click's first press
    QTest::mouseDClick(w->DataGrid1->viewport(), Qt::LeftButton, {}, third);
    // One entry per opening: the menu item opened 11 and the double click opened 10 once, while
    // the single clicks opened nothing.
    EXPECT_EQ(calls, (QStringList{u"frmAllPts:open 11"_qs, u"frmAllPts:open 10"_qs}));
}

namespace {
// The form of the result selects the check: with a colon it is a recorded command, empty means
// that no list is left, and anything else is the object name of the one list shown.
struct KeyCase {
    Kind from;
    char key;
    QString result; // the window shown afterwards, or the command called
};
} // namespace

// Runs 16 key cases, each with the focus in the search box and then in the grid, since a text box
// could take keys such as Ctrl+A for itself.
TEST(ListMenus, EveryShortcutWorksFromTheGridAndFromTheSearchBox) {
    const QList<KeyCase> cases = {
        {Kind::InPts, 'O', u"frmOutPts"_qs},
        {Kind::InPts, 'A', u"frmAllPts"_qs},
        {Kind::OutPts, 'I', u"frmInPts"_qs},
        {Kind::OutPts, 'A', u"frmAllPts"_qs},
        {Kind::AllPts, 'I', u"frmInPts"_qs},
        {Kind::AllPts, 'O', u"frmOutPts"_qs},
        {Kind::AllPts, 'A', u"frmAllPts"_qs}, // the current window: nothing happens
        {Kind::InPts, 'E', u"frmInPts:export"_qs},
        {Kind::OutPts, 'E', u"frmOutPts:export"_qs},
        {Kind::AllPts, 'E', u"frmAllPts:export"_qs},
        {Kind::InPts, 'N', u"frmInPts:new"_qs},
        {Kind::OutPts, 'N', u"frmOutPts:new"_qs},
        {Kind::AllPts, 'N', u"frmAllPts:new"_qs},
        {Kind::InPts, 'Q', QString()},
        {Kind::OutPts, 'Q', QString()},
        {Kind::AllPts, 'Q', QString()},
    };
    ListFixture f;
    Registered r;
    WindowCounter counter;
    for (const KeyCase& c : cases) {
        for (int focusOnGrid = 0; focusOnGrid < 2; ++focusOnGrid) {
            const std::string where = std::string(lists::windowTable(c.from).objectName) + " Ctrl+" + c.key +
                                      (focusOnGrid ? " in the grid" : " in the search box");
            ListForm* w = f.open(c.from);
            QWidget* focus = focusOnGrid ? static_cast<QWidget*>(w->DataGrid1) : w->Text1;
            // Gives the search box something to select; with an empty box the check that Ctrl+A
            // selected nothing would prove nothing.
            w->Text1->setText(u"たな"_qs);
            focus->setFocus();
            // Cleared just before the key, so that the record holds what this key press alone
            // caused.
            calls.clear();
            // The Qt::Key value of a letter is the code of its capital, so 'O' converts straight
            // to Qt::Key_O; a small letter in the table would not match.
            QTest::keyClick(focus, Qt::Key(c.key), Qt::ControlModifier);
            QStringList shown;
            for (ListForm* l : shownLists())
                shown.append(l->objectName());
            if (c.result.contains(u':')) {
                EXPECT_EQ(calls, QStringList{c.result}) << where;
                // A command leaves its window open and opens no other list.
                EXPECT_EQ(shown, QStringList{QString::fromLatin1(lists::windowTable(c.from).objectName)})
                    << where;
            } else if (c.result.isEmpty()) {
                EXPECT_TRUE(shown.isEmpty()) << where;
            } else {
                // One name in the list means that the switch also closed the window it came from.
                EXPECT_EQ(shown, QStringList{c.result}) << where;
                if (!shown.isEmpty()) {
                    ListForm* now = shownLists().first();
                    EXPECT_EQ(now->Frame1->title(), now->table().modes.first().label) << where;
                    EXPECT_TRUE(now->windowTitle().startsWith(kHospital)) << where;
                    // After a switch w may already be deleted, so it is compared as a pointer and
                    // used only when it is the window still shown.
                    if (now == w) {
                        EXPECT_TRUE(w->Text1->selectedText().isEmpty()) << where; // Ctrl+A selected nothing
                    }
                }
            }
            ListFixture::closeAll();
        }
    }
    // Closing the last window ends the program: only the end of each case (Ctrl+Q or the closing
    // after it) left no window; no switch passed through zero windows.
    EXPECT_EQ(counter.noWindowLeft, static_cast<int>(cases.size()) * 2);
    // No case, including quitting with Ctrl+Q, put up a message box.
    EXPECT_TRUE(f.boxes.isEmpty());
}

// Switches away from a list in another mode and back, then opens the lists from the main menu's
// buttons.
TEST(ListSwitch, TheTargetStartsInItsDefaultModeAndTheMainMenuOpensEachList) {
    ListFixture f;
    ListForm* in = f.open(Kind::InPts);
    // Moves the inpatient list off its default mode first; otherwise the title checked after
    // coming back could not show that the mode was reset.
    in->menuItem(u"mnuMoveAdmWithDis"_qs)->trigger();
    in->menuItem(u"mnuMoveAll"_qs)->trigger();
    // Asserted, not just expected, because first() on an empty list is invalid.
    ASSERT_EQ(shownLists().size(), 1);
    ListForm* all = shownLists().first();
    EXPECT_EQ(all->objectName(), u"frmAllPts"_qs);
    all->menuItem(u"mnuMoveAdm"_qs)->trigger();
    ASSERT_EQ(shownLists().size(), 1);
    EXPECT_EQ(shownLists().first()->Frame1->title(), QStringLiteral("入院中の患者"));
    ListFixture::closeAll();

    for (const char* button : {"Command1", "Command2", "Command3"}) {
        QPointer<core::frmSelector> menu = new core::frmSelector;
        menu->show();
        menu->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        // This call also carries out the menu's deferred deletion, so it has to come before the
        // check that the QPointer has become null.
        const QList<ListForm*> shown = shownLists();
        ASSERT_EQ(shown.size(), 1) << button;
        // "Command" has seven letters, so button[7] is the digit: Command1 gives 0 and Command3
        // gives 2. The buttons therefore have to follow the order of the Kind values.
        EXPECT_EQ(shown.first()->kind(), static_cast<Kind>(button[7] - '1'));
        EXPECT_TRUE(menu.isNull()) << button;
        ListFixture::closeAll();
    }

    f.open(Kind::OutPts);
    core::CloseAllForMaintenance();
    EXPECT_TRUE(shownLists().isEmpty());
}

// Opens an editor over the inpatient list, adds an admission while it is open, and checks what the
// list has read again once it is closed.
TEST(ListFrame, AModalWindowClosingRequeriesTheListButNotItsCount) {
    ListFixture f;
    // Static, so that the handler below can reach the fixture without capturing anything.
    static ListFixture* fixture = &f;
    lists::commands::openRecordEditor = [](ListForm& list) {
        calls.append(list.currentText(u"入退院ID"_qs));
        QDialog editor;
        forms::watchActivation(&editor, [] {});
        // exec() blocks until the dialog closes, so the work is queued beforehand and runs inside
        // the dialog's own event loop.
        QTimer::singleShot(0, &editor, [&editor] {
            // The list must really have lost the activation before the row is added, since it is
            // coming back to the list that is being tested.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
            db::Connection c = fixture->folder.open();
            // Admitted today with no discharge, episode 20 belongs to the current inpatients, so a
            // fresh read has to show it.
            c.execute(
                u"INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別, 入院日) VALUES (20, 120, 0, '2024-07-31')"_qs);
            editor.accept();
        });
        editor.exec();
    };
    calls.clear();
    ListForm* w = f.open(Kind::InPts);
    // The user waits for the re-read under the hourglass.
    QList<bool> busyWhileRead;
    // The signal comes at the start of the model's reset, and the direct call records the busy
    // state at that very moment. The single true expected below also proves that the list was read
    // again just once.
    const QMetaObject::Connection watch =
        QObject::connect(w->DataGrid1->model(), &QAbstractItemModel::modelAboutToBeReset, w,
                         [&busyWhileRead] { busyWhileRead.append(forms::isBusy()); });
    w->DataGrid1->setFocus();
    // Returns after the editor has been closed, because exec() runs inside the handling of this
    // key.
    QTest::keyClick(w->DataGrid1, Qt::Key_Return); // Enter opens the first row, the item still disabled
    EXPECT_EQ(calls, QStringList{u"5"_qs});
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Before the editor the list held 5, 2 and 1; the new episode goes on top, while the label
    // below keeps the count of 3.
    EXPECT_EQ(shownEpisodes(w), (QList<int>{20, 5, 2, 1}));
    EXPECT_EQ(busyWhileRead, QList<bool>{true});
    EXPECT_FALSE(forms::isBusy());
    // The slot writes to a local list that is destroyed before the fixture closes the window, so
    // it must not stay connected.
    QObject::disconnect(watch);
    EXPECT_EQ(w->Label1->text(), u"症例数: 3 件"_qs);
    // No Registered object is used here, so the hook is emptied by hand.
    lists::commands::openRecordEditor = nullptr;
}

// ---- Episode deletion -----------------------------------------------------------------------

namespace {
// Counts through a connection of its own, so the result is what the list window has really written
// to the file, not what its grid shows.
int rows(ListFixture& f, const QString& sql) {
    return f.folder.open().scalar(sql).toInt();
}
} // namespace

// Answers No once and Yes twice, and checks the neighbouring records after the first deletion.
TEST(EpisodeDeletion, DeletesTheCurrentEpisodeAndItsExaminationOnly) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    f.answers = {7}; // No
    w->menuItem(u"mnuFileAdmHisDelete"_qs)->trigger();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(
        f.boxes[0].text,
        QStringLiteral("この患者の診療情報を削除しますか？診療情報を削除しても患者情報は保持されます。"));
    EXPECT_EQ(f.boxes[0].style, 36);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報"_qs), 12);

    // Episode 5 of chart 1 (which has 1 and 9 too), on the current row never clicked: row 0 is 12.
    w->DataGrid1->gridModel()->setCurrentRow(7);
    ASSERT_EQ(w->currentText(u"入退院ID"_qs), u"5"_qs);
    w->menuItem(u"mnuFileAdmHisDelete"_qs)->trigger(); // Yes
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE 入退院ID = 5"_qs), 0);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 検査情報 WHERE 入退院ID = 5"_qs), 0);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE カルテID = 1"_qs), 2);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 検査情報"_qs), 11);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 患者情報 WHERE カルテID = 1"_qs), 1);
    EXPECT_EQ(shownEpisodes(w), (QList<int>{12, 11, 10, 9, 8, 7, 6, 4, 3, 2, 1}));
    EXPECT_EQ(w->Label1->text(), u"症例数: 12 件"_qs); // kept until the next reload

    // Without having moved: the first row.
    w->menuItem(u"mnuFileAdmHisDelete"_qs)->trigger();
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE 入退院ID = 12"_qs), 0);
    // One question for each of the three tries, and no further box after a successful deletion.
    EXPECT_EQ(f.boxes.size(), 3);
}

// Another PC reading the file: the deletion is refused at once with the busy message, nothing is
// deleted and the list stays for another try, which then deletes.
TEST(EpisodeDeletion, ADeletionThatMeetsAnotherPcsReadDeletesNothingAndTheListStays) {
    ListFixture f;
    db::setBusyTimeout(std::chrono::milliseconds(0)); // the list's connection refuses at once
    ListForm* w = f.open(Kind::AllPts);
    // Restored once the list is open, so that the connections opened from here on wait as usual.
    db::setBusyTimeout(db::kBusyTimeout);
    db::Connection reader = f.folder.open();
    // The transaction is left open after its SELECT, so the read lasts until the COMMIT further
    // down.
    reader.executeScript(u"BEGIN; SELECT count(*) FROM 入退院情報"_qs);
    w->deleteEpisode();
    // The question comes first and the refusal second, so the busy message is at index 1.
    ASSERT_EQ(f.boxes.size(), 2);
    // The text constant separates its lines with carriage returns, while the recorded box holds
    // line feeds.
    EXPECT_EQ(f.boxes[1].text, QString(core::texts::kFileBusyNothingChanged).replace(u'\r', u'\n'));
    EXPECT_TRUE(w->isVisible());
    // Both tables keep their row: a refused deletion must not remove the episode and leave its
    // examination, or the reverse.
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE 入退院ID = 12"_qs), 1);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 検査情報 WHERE 入退院ID = 12"_qs), 1);

    reader.executeScript(u"COMMIT"_qs);
    w->deleteEpisode();
    // The second try adds just its question, since nothing blocks it now.
    EXPECT_EQ(f.boxes.size(), 3);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE 入退院ID = 12"_qs), 0);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 検査情報 WHERE 入退院ID = 12"_qs), 0);
}

// The examination row is removed before the list opens, so the deletion finds half of the record.
TEST(EpisodeDeletion, AnEpisodeWithoutItsExaminationIsDeletedAndEndsTheProgram) {
    ListFixture f;
    f.folder.open().execute(u"DELETE FROM 検査情報 WHERE 入退院ID = 12"_qs);
    ListForm* w = f.open(Kind::AllPts);
    // In the tests the end of the program arrives as a ProgramEnded exception, so the checks after
    // it can still run.
    EXPECT_THROW(w->deleteEpisode(), ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[1].text,
              QStringLiteral("不完全な状態で登録されたデータです。削除しますが、エラーのため終了します。"));
    EXPECT_EQ(f.boxes[1].style, 16);
    // The episode stays deleted although the program ends, and its patient, chart 312, is kept.
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 入退院情報 WHERE 入退院ID = 12"_qs), 0);
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 患者情報 WHERE カルテID = 312"_qs), 1);
}

// The row goes after the list was read, so the grid still offers episode 12 although the file no
// longer has it.
TEST(EpisodeDeletion, AnEpisodeDeletedMeanwhileDeletesNothingAndEndsTheProgram) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    f.folder.open().execute(u"DELETE FROM 入退院情報 WHERE 入退院ID = 12"_qs);
    EXPECT_THROW(w->deleteEpisode(), ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[1].text,
              QStringLiteral("不完全な状態で登録されたデータです。削除しますが、エラーのため終了します。"));
    // The same message as for a missing examination, but here the examination that is left over
    // stays untouched.
    EXPECT_EQ(rows(f, u"SELECT COUNT(*) FROM 検査情報 WHERE 入退院ID = 12"_qs), 1);
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST(ListPictures, EachWindowOverGeneratedRecordsShowsItsTextsWholeAndItsControlsApart) {
    // Without the fixed rows, so that the pictures show generated records alone.
    ListFixture f(false);
    {
        db::Connection c = f.folder.open();
        // The hospital name is otherwise set together with the fixed rows, which are left out
        // here.
        c.execute(u"UPDATE 病院名 SET 病院名0 = ?"_qs, {kHospital});
        gen::Options o;
        o.patients = 120;
        gen::generate(c, o);
    }
    for (Kind kind : {Kind::InPts, Kind::OutPts, Kind::AllPts}) {
        ListForm* w = f.open(kind);
        // An empty grid would pass the layout check without any text being measured.
        EXPECT_GT(w->list().recordCount(), 0);
        testing_support::expectLaidOut(w, QString::fromLatin1(lists::windowTable(kind).objectName));
        // Closed before the next kind opens, so each window is checked with no other list open.
        ListFixture::closeAll();
    }
}
