/*
 * Drives the settings window through its widgets and checks what the user sees, then reads the
 * database again to check what was stored. OptionsFixture seeds rows before the window loads,
 * because the window takes its values at that moment. Message boxes are recorded in f.boxes and
 * answered from f.answers, so an empty list proves that an action was silent. The window is one
 * shared instance, created on first demand by settingsWindow() or by HospitalData() without a
 * connection. Its deletion is deferred, so tests flush that event before they check that it is
 * gone.
 */
#include "core/corefixture.h"
#include "core/frmoptions.h"
#include "core/hospitaldata.h"
#include "core/launch.h"
#include "core/texts.h"
#include "platform/data/fileuse.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/textbox.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QGlyphRun>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;

namespace {

// Collects the first result column as text, giving an empty list when no row matches. Rows keep
// the order of the query, so callers comparing several rows put ORDER BY in the SQL.
QStringList column(const db::Connection& c, const QString& sql) {
    QStringList out;
    db::Statement s = c.prepare(sql);
    while (s.next())
        out.append(s.value(0).toString());
    return out;
}

// Reads the model's display text, so the new-row line counts as a row too. Its empty cell is why
// expected lists end with an empty QString.
QStringList gridColumn(QTableView* v, int col) {
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out.append(v->model()->index(r, col).data().toString());
    return out;
}

// Types text as key presses; characters outside ASCII come as the input method's key events do.
void typeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(w, ch.toLatin1());
            continue;
        }
        // Key code 0 leaves the text as the only clue to the character, so a box that filters
        // input has to judge the text and not the key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Unloads the window the way cmdOK does and lets its deferred deletion run.
void closeAndFlush(QWidget* w) {
    w->close();
    // No event loop runs between the steps of a test, so a queued deletion would stay pending
    // without this call. Once a close has been accepted, w must not be used after this line; a
    // refused close leaves the window alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows go in from the constructor, so a test must create this fixture before it asks for the
// window or the hospital data.
struct OptionsFixture : CoreFixture {
    OptionsFixture() {
        db::Connection c = folder.open();
        c.execute(QStringLiteral("UPDATE 病院名 SET 病院名0 = '県立中央病院', 診療担当科名 = '精神科'"));
        // '10' is the value that tells text order from number order. With the rows 0, 1 and 2
        // already there, text order gives 0, 1, 10, 2, while number order would put it last.
        c.execute(QStringLiteral("INSERT INTO 診療科 (診療科, 表示順) VALUES ('第2内科', '10')"));
        c.execute(QStringLiteral("INSERT INTO 性別 (性別, 略称) VALUES ('男性', '男')"));
    }
    // Runs even when a failed ASSERT leaves the test early, so the shared window does not pass
    // into the next test. A derived destructor runs before its base's, so the members of
    // CoreFixture still exist while unloading saves.
    ~OptionsFixture() {
        core::UnloadSettingsWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST(SettingsWindow, LoadsTheHospitalRecordAndTheMastersWithNoGridEnabled) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("初期設定 - ソルメア"));
    EXPECT_EQ(w->Text1->text(), QStringLiteral("県立中央病院"));
    EXPECT_EQ(w->Text2->text(), QStringLiteral("精神科"));
    EXPECT_EQ(w->SSTab1->count(), 14);
    EXPECT_EQ(w->SSTab1->tabText(6), QStringLiteral("メンテナンス"));
    for (int n : core::frmOptions::gridNumbers()) {
        EXPECT_FALSE(w->grid(n)->isEnabled()) << n;
        EXPECT_EQ(w->gridFrame(n)->title(),
                  QStringLiteral("初期データ表示の「-」を絶対に削除したり移動しないで下さい！"));
        EXPECT_EQ(w->grid(n)->objectName(), QStringLiteral("DataGrid%1").arg(n));
    }
    // 表示順 is text: 10 before 2; the last line is the new-row line.
    EXPECT_EQ(gridColumn(w->grid(5), 1), (QStringList{QStringLiteral("0"), QStringLiteral("1"),
                                                      QStringLiteral("10"), QStringLiteral("2"), QString()}));
    EXPECT_EQ(w->grid(1)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("診断コード"));
    EXPECT_EQ(w->grid(1)->model()->columnCount(), 2); // the ID is not shown

    // Maintenance facts: plain byte count, the path from kovlu.ini.
    const QFileInfo file(f.folder.file(QStringLiteral("kovlu.mdb")));
    EXPECT_EQ(w->Label24->text(), file.filePath());
    EXPECT_EQ(w->Label25->text(), QString::number(file.size()) + QStringLiteral(" バイト"));
    EXPECT_FALSE(w->Label25->text().contains(u','));
    // The size's digits in the font of the date's digits, though Japanese follows them.
    const auto digitsFamily = [](const QLabel* label) {
        // Finds the font really used for the first character, which fallback can make different
        // from label->font(). The text must be laid out as a line first, since glyph runs exist
        // only after layout. value(0) gives a default run instead of failing when there is none.
        QTextLayout layout(label->text(), label->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.glyphRuns(0, 1).value(0).rawFont().familyName();
    };
    EXPECT_EQ(digitsFamily(w->Label25), digitsFamily(w->Label26));

    w->show();
    for (int t = 0; t < w->SSTab1->count(); ++t) {
        // Each page is made current and its events processed before the check, so that its widgets
        // have their final geometry. The tab number is padded to two digits, so tab 3 gives
        // frmOptions-tab03.
        w->SSTab1->setCurrentIndex(t);
        QApplication::processEvents();
        testing_support::expectLaidOut(w, QStringLiteral("frmOptions-tab%1").arg(t, 2, 10, QChar(u'0')));
    }
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(SettingsWindow, FrameClicksEnableOneGridAndTheTextBoxesDisableThem) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    w->cmdDelete->click();
    // ASSERT and not EXPECT, because the next lines index boxes[0] and must not run on an empty
    // list.
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("この項目を削除できません。"));
    EXPECT_EQ(f.boxes[0].style, 0);

    // A click on the disabled 性別 grid reaches its frame.
    w->SSTab1->setCurrentIndex(12);
    QApplication::processEvents();
    QTest::mouseClick(w->grid(12)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    for (int n : core::frmOptions::gridNumbers())
        EXPECT_EQ(w->grid(n)->isEnabled(), n == 12) << n;

    w->SSTab1->setCurrentIndex(0); // changing tabs changes nothing
    QApplication::processEvents();
    // The two boxes differ: a click in Text2 leaves the chosen grid enabled, while one in Text4
    // disables it.
    QTest::mouseClick(w->Text2, Qt::LeftButton);
    EXPECT_TRUE(w->grid(12)->isEnabled());
    QTest::mouseClick(w->Text4, Qt::LeftButton);
    EXPECT_FALSE(w->grid(12)->isEnabled());
}

// A grid not yet chosen takes no input, yet it looks as the editable list it is: the very picture
// it shows once chosen, not grey text on grey. The click that chooses it lands in the cell clicked.
TEST(SettingsWindow, AGridNotYetChosenLooksAsEditableAsItIsAndTheChoosingClickLands) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    // The focus check at the end can only succeed in an active window, and both pictures must be
    // taken in the same activation state to be comparable.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->SSTab1->setCurrentIndex(5); // 診療科: two columns, four rows and the new-row line
    QApplication::processEvents();
    forms::DataGrid* grid = w->grid(5);
    ASSERT_FALSE(grid->isEnabled());
    const QImage unchosen = grid->grab().toImage();
    unchosen.save(testing_support::screenshotFile(QStringLiteral("frmOptions-grid-unchosen")));
    // Chooses the grid without a mouse click. A click would also move the current cell, as the end
    // of this test shows, and that could change the picture for a reason other than the enabled
    // state.
    w->frameClick(5);
    ASSERT_TRUE(grid->isEnabled());
    EXPECT_TRUE(grid->grab().toImage() == unchosen) << "the grid looks different once chosen";

    // Returns the grid to its unchosen state, so that the click below has to do both jobs: enable
    // the grid and select the cell.
    w->disableGrids();
    const QModelIndex cell = grid->model()->index(2, 1); // 表示順 "10"
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->currentIndex(), cell);
    EXPECT_TRUE(grid->hasFocus());
}

TEST(SettingsWindow, PostalCodeAndPhoneTakeDigitsAndHyphenOnly) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    for (QLineEdit* box : {w->Text3, w->Text5}) {
        box->clear();
        box->setFocus();
        // Traced through the filter: "a" and the full-width １ are dropped, 123-4567 is kept, and
        // the full-width Ｘ is dropped. Only ASCII digits pass, so a test for digits in the Unicode
        // sense would let too much in.
        typeText(box, QStringLiteral("a１123-4567Ｘ"));
        EXPECT_EQ(box->text(), QStringLiteral("123-4567"));
        // Backspace is neither digit nor hyphen, yet it has to get through the filter, or the user
        // could not correct a typing error.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), QStringLiteral("123-456"));
    }
    // Text4 has no such filter. Only the end is compared, so whatever the box held when it loaded
    // does not matter.
    typeText(w->Text4, QStringLiteral("a１"));
    EXPECT_TRUE(w->Text4->text().endsWith(QStringLiteral("a１")));
}

TEST(SettingsWindow, DeletionAsksAndDeletesOnlyOnYes) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    w->frameClick(12);
    w->grid(12)->setCurrentIndex(w->grid(12)->model()->index(0, 0)); // the "-" row

    f.answers = {7}; // No
    w->cmdDelete->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].style, 36);
    EXPECT_EQ(f.boxes[0].text.split(u'\n').size(), 4);
    EXPECT_TRUE(f.boxes[0].text.startsWith(QStringLiteral("この項目を削除しますか？\n")));
    // A connection apart from the window's shows what has reached the database, not just what the
    // grid displays.
    db::Connection c = f.folder.open();
    EXPECT_EQ(column(c, QStringLiteral("SELECT 性別 FROM 性別 ORDER BY 性別ID")),
              (QStringList{QStringLiteral("-"), QStringLiteral("男性")}));

    f.answers = {6}; // Yes: nothing protects the "-" row
    w->cmdDelete->click();
    EXPECT_EQ(column(c, QStringLiteral("SELECT 性別 FROM 性別 ORDER BY 性別ID")),
              (QStringList{QStringLiteral("男性")}));
    EXPECT_EQ(gridColumn(w->grid(12), 0), (QStringList{QStringLiteral("男性"), QString()}));

    // The new-row line cannot be deleted.
    f.boxes.clear();
    // After the deletion 男性 is row 0, so row 1 is now the new-row line.
    w->grid(12)->setCurrentIndex(w->grid(12)->model()->index(1, 0));
    f.answers = {6};
    w->cmdDelete->click();
    // Two boxes, because the question comes first and the refusal only after the Yes. The refusal
    // is therefore boxes[1].
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[1].text, QStringLiteral("最下段の行は削除できません。"));
    EXPECT_EQ(f.boxes[1].style, 48);
    EXPECT_EQ(column(c, QStringLiteral("SELECT 性別 FROM 性別")), (QStringList{QStringLiteral("男性")}));
}

TEST(SettingsWindow, NewRowLineAddsARowWhenTheUserLeavesIt) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    w->frameClick(2);
    QAbstractItemModel* m = w->grid(2)->model();
    ASSERT_EQ(m->rowCount(), 2); // "-" and the new-row line
    // The current cell must stand on the new-row line first, so that moving to row 0 later is a
    // change of row. That move is what writes the pending row; setData alone leaves the table with
    // its single row.
    w->grid(2)->setCurrentIndex(m->index(1, 0));
    ASSERT_TRUE(m->setData(m->index(1, 0), QStringLiteral("佐藤"), Qt::EditRole));
    EXPECT_EQ(m->rowCount(), 2); // the line holds the pending row
    db::Connection c = f.folder.open();
    EXPECT_EQ(column(c, QStringLiteral("SELECT 主治医 FROM 主治医")).size(), 1); // not yet written
    w->grid(2)->setCurrentIndex(m->index(0, 0));                                 // leaves the row
    EXPECT_EQ(column(c, QStringLiteral("SELECT 主治医 FROM 主治医 ORDER BY 主治医ID")),
              (QStringList{QStringLiteral("-"), QStringLiteral("佐藤")}));
    EXPECT_EQ(m->rowCount(), 3); // and a fresh new-row line below it
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(SettingsWindow, SavingWritesOnlyWhatChanged) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    // The window is already loaded here, so it still holds the old 所在地 and 略称. Writing back whole
    // rows would undo both edits made below.
    db::Connection other = f.folder.open(); // another PC edits while the window is loaded
    other.execute(QStringLiteral("UPDATE 病院名 SET 所在地 = '東京都千代田区'"));
    other.execute(QStringLiteral("UPDATE 性別 SET 略称 = 'M' WHERE 性別 = '男性'"));

    w->Text1->setText(QStringLiteral("県立北病院"));
    w->cmdApply->click();
    EXPECT_TRUE(f.boxes.isEmpty());
    // Both edits meet in one row: the name comes from the window and the address from the other
    // connection. Different columns of the same row do not conflict.
    EXPECT_EQ(column(other, QStringLiteral("SELECT 病院名0 || '/' || 所在地 FROM 病院名")),
              (QStringList{QStringLiteral("県立北病院/東京都千代田区")}));

    // Unloading saves; the untouched master row keeps the other PC's edit.
    w->Text2->setText(QStringLiteral("精神神経科"));
    closeAndFlush(w);
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
    EXPECT_EQ(column(other, QStringLiteral("SELECT 診療担当科名 FROM 病院名")),
              (QStringList{QStringLiteral("精神神経科")}));
    EXPECT_EQ(column(other, QStringLiteral("SELECT 略称 FROM 性別 WHERE 性別 = '男性'")),
              (QStringList{QStringLiteral("M")}));
}

TEST(SettingsWindow, AConflictingSaveIsReportedAndTheWindowStaysOpen) {
    OptionsFixture f;
    core::frmOptions* w = core::settingsWindow();
    w->show();
    db::Connection other = f.folder.open();
    // Unlike in the previous test, both sides change the same column. The window loaded 県立中央病院,
    // the row now says 別の端末, and so the save is refused and the other value stays.
    other.execute(QStringLiteral("UPDATE 病院名 SET 病院名0 = '別の端末'"));
    w->Text1->setText(QStringLiteral("県立北病院"));
    w->cmdApply->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(
        f.boxes[0].text,
        QStringLiteral("データを保存できませんでした。他の端末で同じデータが変更された可能性があります。"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text1->text(), QStringLiteral("県立北病院"));
    EXPECT_EQ(column(other, QStringLiteral("SELECT 病院名0 FROM 病院名")),
              (QStringList{QStringLiteral("別の端末")}));
}

// Applying or closing while another PC reads the file: the window says the file is busy and stays
// with what was typed (closing is refused); once the file is free, closing saves it.
TEST(SettingsWindow, ASaveThatMeetsAnotherPcsReadKeepsTheWindowAndItsEdits) {
    OptionsFixture f;
    // The timeout is picked up when a connection is opened, so it has to be zero before the window
    // loads and is put back straight after. The reader opened later gets the normal value.
    db::setBusyTimeout(std::chrono::milliseconds(0)); // the window's connection refuses at once
    core::frmOptions* w = core::settingsWindow();
    db::setBusyTimeout(db::kBusyTimeout);
    w->show();
    db::Connection reader = f.folder.open();
    // The transaction stays open until the COMMIT below, so its read blocks the window's writes
    // during both the apply and the close.
    reader.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM 病院名"));
    w->Text1->setText(QStringLiteral("県立北病院"));
    // Recorded box texts separate lines with \n, so any \r in the constant is converted before
    // comparing.
    const QString busy = QString(core::texts::kFileBusy).replace(u'\r', u'\n');
    w->cmdApply->click();
    w->close();
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[0].text, busy) << "apply";
    EXPECT_EQ(f.boxes[1].text, busy) << "close";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(core::loadedSettingsWindow(), w);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("県立北病院"));

    reader.executeScript(QStringLiteral("COMMIT"));
    closeAndFlush(w);
    // Still the two earlier boxes: this close saves without a message, and nothing had to be typed
    // again.
    EXPECT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
    EXPECT_EQ(column(reader, QStringLiteral("SELECT 病院名0 FROM 病院名")),
              (QStringList{QStringLiteral("県立北病院")}));
}

TEST(HospitalData, ReadingLoadsTheWindowHiddenAndOpeningShowsThatSameWindow) {
    OptionsFixture f;
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
    const core::HospitalInfo h = core::HospitalData();
    EXPECT_EQ(h.name, QStringLiteral("県立中央病院"));
    EXPECT_EQ(h.department, QStringLiteral("精神科"));
    // A QPointer becomes null when its object is destroyed, so it can later prove that this very
    // window was deleted.
    QPointer<core::frmOptions> hidden = core::loadedSettingsWindow();
    ASSERT_FALSE(hidden.isNull());
    EXPECT_FALSE(hidden->isVisible());

    bool sameWindow = false;
    bool modal = false;
    // OpenSettingsWindow blocks until the window closes, so the checks are queued beforehand and
    // run inside its event loop. The locals captured by reference outlive that call. The Escape at
    // the end is what lets the call return.
    QTimer::singleShot(0, [&] {
        sameWindow = QApplication::activeModalWidget() == hidden.data();
        modal = hidden->isModal();
        hidden->Text1->setText(QStringLiteral("県立北病院"));
        QTest::keyClick(hidden.data(), Qt::Key_Escape); // Esc closes and saves
    });
    core::OpenSettingsWindow(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sameWindow);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(hidden.isNull());
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
    EXPECT_EQ(column(f.folder.open(), QStringLiteral("SELECT 病院名0 FROM 病院名")),
              (QStringList{QStringLiteral("県立北病院")}));

    core::UnloadSettingsWindow();                                       // not loaded: nothing happens
    EXPECT_EQ(core::HospitalData().name, QStringLiteral("県立北病院")); // loaded afresh
}

// A reader with a connection of its own reads the hospital row on it and leaves the settings window
// unloaded; while that window is loaded, its boxes as the user has typed them are what it reads.
TEST(HospitalData, AReaderWithItsConnectionReadsTheRowOrTheLoadedWindowsBoxes) {
    OptionsFixture f;
    const db::Connection c = f.folder.open();
    const core::HospitalInfo h = core::HospitalData(c);
    EXPECT_EQ(h.name, QStringLiteral("県立中央病院"));
    EXPECT_EQ(h.department, QStringLiteral("精神科"));
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);

    core::settingsWindow()->Text2->setText(QStringLiteral("神経科"));
    // The typed 神経科 is not saved yet and the row still holds 精神科, so this value can only come from
    // the window's box.
    EXPECT_EQ(core::HospitalData(c).department, QStringLiteral("神経科"));
    EXPECT_EQ(core::HospitalData(c).name, QStringLiteral("県立中央病院"));
    core::UnloadSettingsWindow(); // saves the box
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same value now comes from the row, which shows that unloading stored it.
    EXPECT_EQ(core::HospitalData(c).department, QStringLiteral("神経科"));
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
}

TEST(HospitalData, AMissingMasterTableEndsTheProgramOnTheRead) {
    OptionsFixture f;
    // The hospital name and department are not in this table, but reading without a connection
    // loads the whole settings window, which needs its master tables as well.
    f.folder.open().executeScript(QStringLiteral("DROP TABLE 時間外頻度"));
    // The fixture turns the end of the program into this exception, so the test can go on and
    // check the one message shown before it.
    EXPECT_THROW(core::HospitalData(), ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].style, 16);
}

namespace {
// The opener is a plain function and can capture nothing, so it reports through this variable. It
// starts as false, so the test also fails if the opener is never called.
bool settingsGoneWhenBackupOpened = false;
QWidget* openTestBackup() {
    // Sampled at the moment of opening, since a check after the click could not tell which came
    // first, the unloading or the opening.
    settingsGoneWhenBackupOpened = core::loadedSettingsWindow() == nullptr;
    return nullptr;
}
} // namespace

TEST(SettingsWindow, MaintenanceButtonsUnloadAndSaveBeforeTheirWindowOpens) {
    OptionsFixture f;
    core::setMaintenanceWindowOpener(core::MaintenanceWindow::Backup, &openTestBackup);
    core::frmOptions* w = core::settingsWindow();
    w->Text5->setText(QStringLiteral("03-1234-5678"));
    // The click unloads the settings window, so w must not be used after it.
    w->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(settingsGoneWhenBackupOpened);
    EXPECT_EQ(column(f.folder.open(), QStringLiteral("SELECT 電話番号 FROM 病院名")),
              (QStringList{QStringLiteral("03-1234-5678")}));
    // Removes the test opener, which would otherwise stay registered for the tests that follow.
    core::setMaintenanceWindowOpener(core::MaintenanceWindow::Backup, nullptr);
}
