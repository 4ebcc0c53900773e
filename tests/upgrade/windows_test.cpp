// The start-up gate, the database checker and the converter windows, end to end on real databases.
// Message boxes are answered through the context; the end of the program is recorded.

#include "core/corefixture.h"
#include "core/frmsplash.h"
#include "core/schema.h"
#include "platform/data/password.h"
#include "platform/forms/busycursor.h"
#include "support/layoutcheck.h"
#include "upgrade/dbsnapshot.h"
#include "upgrade/frmconv.h"
#include "upgrade/frmconvcheck.h"
#include "upgrade/steps.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;
using namespace upgrade_tests;

namespace {

// Drives the start-up, checker and converter windows on real database files and looks at which
// window is shown, which messages came up and what the database holds afterwards. A test builds a
// CoreFixture with its program folder, shows a window and then calls tick() or convert(), or sends
// it a key or a click. The fixture collects message boxes and plays back queued answers, and the
// end of the program arrives as a ProgramEnded exception. Closed windows are deleted only when
// settle() or TearDown() runs the pending deletions, so tests call one of them before they go on.
QWidget* shown(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

// Comparing the whole list with a single name proves both that this window is shown and that no
// other one is.
QStringList shownWindows() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names.append(w->objectName());
    return names;
}

// Counts the moments at which a window is hidden and no window of the program remains shown.
class NoWindowWatch : public QObject {
public:
    NoWindowWatch() { qApp->installEventFilter(this); }
    ~NoWindowWatch() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        // The window being hidden no longer counts as visible here, so an empty list means it was
        // the last one. Hidden child widgets are ignored through isWindow().
        if (event->type() == QEvent::Hide && w != nullptr && w->isWindow() && shownWindows().isEmpty())
            ++count;
        // The event goes on to its receiver; the watch only counts.
        return false;
    }
};

// Needs a database that has a version table, that is 2.112 or later.
void setVersion(const db::Connection& c, const QVariant& version) {
    c.execute(QStringLiteral("UPDATE バージョン SET バージョン = ?"), {version});
}

class UpgradeWindows : public ::testing::Test {
protected:
    void SetUp() override {
        upgrade::registerWindows();
        // Records the address instead of opening an editor and reports success to the checker.
        upgrade::frmConvCheck::setSettingsFileOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // Also called by looping tests at the end of a case, so that the next case starts without
    // windows.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Deferred deletions wait for an event loop that the tests do not return to, so they are
        // carried out here by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Deletes the windows that have closed but closes none itself, so the window under test stays.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Belongs to the fixture and so lasts for a whole test; a loop has to clear it between cases.
    QList<QUrl> opened;
};

// ---- Start-up gate --------------------------------------------------------------------------------

TEST_F(UpgradeWindows, GateOpensTheMainMenuOnlyForExactly5601AndOtherwiseTheCheckerSilently) {
    struct Case {
        const char* name;
        const char16_t* database; // nullptr: no settings file
        QVariant version;         // written into the version row when valid
        const char16_t* window;
    };
    // The comparison is exact: "5.601 " with a trailing blank already leads to the checker. The
    // empty version is a QVariant of type QString without a value; isValid() holds for it, so it
    // is written, while {} leaves the row alone.
    const Case cases[] = {
        {"5.601", u"5.601", {}, u"frmSelector"},
        {"trailing blank", u"5.601", QStringLiteral("5.601 "), u"frmConvCheck"},
        {"empty version", u"5.601", QVariant(QMetaType::fromType<QString>()), u"frmConvCheck"},
        {"older version", u"5.420", {}, u"frmConvCheck"},
        {"no version table", u"2.086", {}, u"frmConvCheck"},
        {"no settings file", nullptr, {}, u"frmConvCheck"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // With false the fixture makes no database; the case makes the one it needs, or none.
        CoreFixture f(false);
        if (k.database != nullptr) {
            f.folder.createDatabase(QString::fromUtf16(k.database));
            if (k.version.isValid())
                setVersion(f.folder.open(), k.version);
        }
        auto* splash = new core::frmSplash;
        splash->show();
        EXPECT_EQ(splash->windowTitle(), QStringLiteral("ソルメア"));
        EXPECT_EQ(splash->Timer1->interval(), 200);
        // The tick comes from the timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(QString::fromUtf16(k.window)) != nullptr; }, 3000));
        // The splash window must have gone by now, or its name would be in the list too.
        EXPECT_EQ(shownWindows(), QStringList{QString::fromUtf16(k.window)});
        // The checker's question comes with its own tick, a second after it is shown, so none may
        // be there yet. This is the silent part: the gate itself says nothing about the version.
        EXPECT_TRUE(f.boxes.isEmpty());
        EXPECT_TRUE(f.events.isEmpty());
        TearDown();
    }
}

// Each window is closed by TearDown before the next is made, so a window is measured alone and its
// timer has no chance to replace it.
TEST_F(UpgradeWindows, TheStartUpWindowsShowEveryTextWholeAndApart) {
    CoreFixture f(false);
    f.folder.createDatabase(QStringLiteral("5.420"));
    // Looked at as they are shown, before their timers tick.
    auto* splash = new core::frmSplash;
    splash->show();
    testing_support::expectLaidOut(splash, QStringLiteral("frmSplash"));
    TearDown();
    auto* checker = new upgrade::frmConvCheck;
    checker->show();
    testing_support::expectLaidOut(checker, QStringLiteral("frmConvCheck"));
    TearDown();
    // Every converter is looked at, since the texts and the place of the label differ between
    // steps.
    for (const char16_t* step : {u"2.086", u"2.112", u"3.429", u"3.902", u"5.317", u"5.420", u"5.601"}) {
        auto* w = new upgrade::frmConv(QString::fromUtf16(step));
        w->show();
        testing_support::expectLaidOut(w, w->objectName());
        TearDown();
    }
}

// ---- Database checker ---------------------------------------------------------------------------

TEST_F(UpgradeWindows, CheckerOffersTheNextStepOrOpensTheMenuOrEnds) {
    // version is written over the version row if valid, answer is the reply given to the box, and
    // window is what must be shown in the end.
    struct Case {
        const char* name;
        const char16_t* database;
        QVariant version;
        QString box; // the one box shown, or none
        int style;
        int answer;
        const char16_t* window; // shown afterwards; nullptr: the program ended
    };
    // An invalid QVariant: the version row stays as the database was made.
    const QVariant keep;
    // A database is offered the next step only, so 1.000 leads to 2.086 and not to 5.601. Answer 6
    // accepts and opens the converter; 7 declines and ends the program. A version text that
    // matches none of the known ones gets the message to update the program. That includes
    // "2.086", because a real database of that version has no version row at all.
    const Case cases[] = {
        {"1.000", u"1.000", keep, QStringLiteral("データベースを ver2.086 にアップデートしますか？"), 52, 6,
         u"frmConv2086"},
        {"2.086", u"2.086", keep, QStringLiteral("データベースを ver2.112 にアップデートしますか？"), 52, 6,
         u"frmConv2112"},
        {"2.112", u"2.112", keep, QStringLiteral("データベースを ver3.429 にアップデートしますか？"), 52, 6,
         u"frmConv3429"},
        {"3.902", u"3.902", keep, QStringLiteral("データベースを ver5.317 にアップデートしますか？"), 52, 6,
         u"frmConv5317"},
        {"5.420", u"5.420", keep, QStringLiteral("データベースを ver5.601 にアップデートしますか？"), 52, 6,
         u"frmConv5601"},
        {"5.420, answered No", u"5.420", keep,
         QStringLiteral("データベースを ver5.601 にアップデートしますか？"), 52, 7, nullptr},
        {"5.601", u"5.601", keep, {}, 0, 0, u"frmSelector"},
        {"5.601 with a blank", u"5.601", QStringLiteral("5.601 "),
         QStringLiteral("ソルメアをバージョンアップして下さい。"), 16, 1, nullptr},
        {"a later version", u"5.601", QStringLiteral("6.000"),
         QStringLiteral("ソルメアをバージョンアップして下さい。"), 16, 1, nullptr},
        {"2.086 written as a version", u"2.112", QStringLiteral("2.086"),
         QStringLiteral("ソルメアをバージョンアップして下さい。"), 16, 1, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CoreFixture f(false);
        f.folder.createDatabase(QString::fromUtf16(k.database));
        if (k.version.isValid())
            setVersion(f.folder.open(), k.version);
        // Taken after the version row was changed, so that only the checker's own doing could make
        // a difference.
        const QStringList before = contentsOf(f.folder.open());
        f.answers = {k.answer};

        auto* checker = new upgrade::frmConvCheck;
        checker->show();
        EXPECT_EQ(checker->windowTitle(), QStringLiteral("データベースチェッカー - ソルメア"));
        EXPECT_EQ(checker->Timer1->interval(), 1000);
        bool ended = false;
        try {
            // Called directly instead of waiting a second for the timer. The end of the program
            // leaves tick() as an exception, which is caught so that the boxes can still be looked
            // at.
            checker->tick();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        settle();
        if (k.box.isEmpty()) {
            EXPECT_TRUE(f.boxes.isEmpty());
        } else {
            // An assertion, not an expectation, because the next lines read the first box.
            ASSERT_EQ(f.boxes.size(), 1);
            EXPECT_EQ(f.boxes[0].text, k.box);
            EXPECT_EQ(f.boxes[0].title, QStringLiteral("ソルメア"));
            EXPECT_EQ(f.boxes[0].style, k.style);
        }
        // A case without a window must end the program, and a case with one must not.
        EXPECT_EQ(ended, k.window == nullptr);
        if (k.window != nullptr) {
            EXPECT_EQ(shownWindows(), QStringList{QString::fromUtf16(k.window)});
        }
        EXPECT_EQ(contentsOf(f.folder.open()), before); // the checker changes nothing
        TearDown();
    }
}

TEST_F(UpgradeWindows, CheckerOffersToEditTheSettingsFileWhenTheDatabaseFileIsMissing) {
    for (const int answer : {7, 6}) {
        SCOPED_TRACE(answer);
        // Otherwise the address recorded for one answer would still be there for the next.
        opened.clear();
        CoreFixture f(false);
        const QString missing = f.folder.file(QStringLiteral("none.mdb"));
        // The settings file names a database that is never made, with the path in quotes.
        f.folder.writeIni("\"" + missing.toUtf8() + "\"\r\n");
        f.answers = {answer};
        auto* checker = new upgrade::frmConvCheck;
        checker->show();
        bool ended = false;
        try {
            checker->tick();
        } catch (const ProgramEnded&) {
            ended = true;
        }
        settle();
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(
            f.boxes[0].text,
            QStringLiteral("データベースの接続に失敗しました。 データベース設定ファイル を編集しますか？"));
        EXPECT_EQ(f.boxes[0].style, 52);
        // SQLite creates a missing file when it is opened for writing by default. The failed
        // attempt must not leave an empty database behind, which the next start would find.
        EXPECT_FALSE(QFileInfo::exists(missing));
        if (answer == 6) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(f.folder.file(QStringLiteral("kovlu.ini")))});
            EXPECT_TRUE(shownWindows().isEmpty()); // no window remains: the program ends
        } else {
            EXPECT_TRUE(ended);
            EXPECT_TRUE(opened.isEmpty());
        }
        TearDown();
    }
}

// A database of the current version made by an earlier program gets the join keys' indexes at the
// check, and the main menu opens as for any current database.
TEST_F(UpgradeWindows, CheckerAddsTheIndexesACurrentDatabaseLacks) {
    // Without an argument the fixture brings a database of the current version.
    CoreFixture f;
    // The connection is a temporary and is gone at the end of the statement, before the checker
    // opens the file.
    f.folder.open().execute(QStringLiteral("DROP INDEX 検査情報_入退院ID"));
    auto* checker = new upgrade::frmConvCheck;
    checker->show();
    checker->tick();
    settle();
    // The index is added without asking, unlike an upgrade step.
    EXPECT_TRUE(f.boxes.isEmpty());
    EXPECT_EQ(shownWindows(), QStringList{QStringLiteral("frmSelector")});
    EXPECT_EQ(
        f.folder.open()
            .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '検査情報_入退院ID'"))
            .toLongLong(),
        1);
}

TEST_F(UpgradeWindows, CheckerWithoutSettingsFileEndsWithTheFatalMessage) {
    CoreFixture f(false);
    auto* checker = new upgrade::frmConvCheck;
    // Neither a question nor an offer to edit the settings comes first: the single box is the
    // fatal message.
    EXPECT_THROW(checker->tick(), ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("問題が発生したため、ソルメアを終了します。") + u'\n' +
                                   QStringLiteral("ご不便をおかけして申し訳ありません。"));
}

// A key file that others may read is refused: the user is told which file and how to mend it,
// then the program ends with the fatal message.
TEST_F(UpgradeWindows, CheckerNamesAKeyFileOthersMayReadAndItsFix) {
    CoreFixture f;
    // The password must not come from the environment here, so that the key file is what gets
    // read.
    qunsetenv(db::kPasswordVariable); // the program folder's fixture puts it back
    const QString key = f.folder.file(QStringLiteral("kovlu.key"));
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is the right password, so only the permissions can lead to the refusal.
    file.write(QString::fromUtf16(testing_support::kTestPassword).toUtf8() + '\n');
    file.close();
    // Owner read and write, group and others read: mode 644 instead of the 600 the message asks
    // for.
    ASSERT_TRUE(QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
    auto* checker = new upgrade::frmConvCheck;
    EXPECT_THROW(checker->tick(), ProgramEnded);
    // The order counts: the box that names the file comes first, the general one last.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_TRUE(f.boxes[0].text.contains(key)) << f.boxes[0].text.toStdString();
    EXPECT_TRUE(f.boxes[0].text.contains(QStringLiteral("chmod 600"))) << f.boxes[0].text.toStdString();
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_EQ(f.boxes[1].text, QStringLiteral("問題が発生したため、ソルメアを終了します。") + u'\n' +
                                   QStringLiteral("ご不便をおかけして申し訳ありません。"));
}

// A lock file that cannot be made beside the database (here its name would be longer than the
// file system allows) is named, with what to do, and the program ends without the fatal message.
TEST_F(UpgradeWindows, CheckerNamesALockFileThatCannotBeMadeAndEnds) {
    CoreFixture f(false);
    // 246 letters and ".mdb" make 250 characters, which fits the usual limit of 255 bytes for a
    // name. With ".users" it becomes 256, one too many, so the database can be opened but its lock
    // file cannot be made.
    const QString database = f.folder.file(QString(246, u'k') + QStringLiteral(".mdb"));
    ASSERT_TRUE(QFile::rename(f.folder.createDatabase(), database)); // made under a name its journal can take
    // The settings file has to be written again, since the database now has another name than the
    // one it was created under.
    f.folder.writeIni("\"" + QFile::encodeName(database) + "\"\r\n");
    auto* checker = new upgrade::frmConvCheck;
    EXPECT_THROW(checker->tick(), ProgramEnded);
    // Just one box, unlike the refused key file, where the fatal message follows.
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes[0].text.contains(database + QStringLiteral(".users"))) << f.boxes[0].text.toStdString();
    EXPECT_TRUE(f.boxes[0].text.contains(QStringLiteral("確かめてください"))) << f.boxes[0].text.toStdString();
    EXPECT_EQ(f.boxes[0].style, 16);
}

TEST_F(UpgradeWindows, CheckerRunsOnceWhileItsQuestionIsOpen) {
    CoreFixture f(false);
    f.folder.createDatabase(QStringLiteral("5.420"));
    auto* checker = new upgrade::frmConvCheck;
    checker->show();
    app::Context c = app::context();
    // Kept before it is replaced, because the wrapper still needs it to record the box and give
    // the reply.
    const auto answer = c.messageAnswerer;
    c.messageAnswerer = [&](const QString& text, const QString& title, int style) {
        // Without a guard in the checker this tick would ask again, and that question would tick
        // again, without end.
        checker->tick(); // a tick that comes while the question is open
        return answer(text, title, style);
    };
    // The context was copied, so the changed copy has to be set before it takes effect.
    app::setContext(c);
    checker->tick();
    settle();
    EXPECT_EQ(f.boxes.size(), 1);
    // No answer was queued, so the fixture's own reply accepts, and the outer tick goes on to open
    // the converter as usual.
    EXPECT_EQ(shownWindows(), QStringList{QStringLiteral("frmConv5601")});
}

// ---- Converters ---------------------------------------------------------------------------------

TEST_F(UpgradeWindows, EachConverterHasItsDescriptionFocusAndLabelPlace) {
    struct Case {
        const char16_t* step;
        const char16_t* label;
        const char* focus;
        bool labelAbove;
    };
    // Focus and label place do not follow from each other: 5.420 has its label above the button
    // like 5.317 and 5.601, yet starts on the cancel button. Enter therefore does different things
    // in these windows.
    const Case cases[] = {
        {u"2.086", u"マスタデータベースを v1.000 から v2.086 に変換します。事前にバックアップしてください。",
         "Command1", false},
        {u"2.112", u"マスタデータベースを v2.086 から v2.112 に変換します。事前にバックアップしてください。",
         "cmdConversion", false},
        {u"3.429", u"マスタデータベースを v2.112 から v3.429 に変換します。事前にバックアップしてください。",
         "Command1", false},
        {u"3.902", u"マスタデータベースを v3.429 から v3.902 に変換します。事前にバックアップしてください。",
         "Command1", false},
        {u"5.317",
         u"マスタデータベースを v3.902 から v5.317 にアップデートします。事前にバックアップしてください。",
         "cmdConversion", true},
        {u"5.420",
         u"マスタデータベースを v5.317 から v5.420 にアップデートします。事前にバックアップしてください。",
         "Command1", true},
        {u"5.601",
         u"マスタデータベースを v5.420 から v5.601 にアップデートします。事前にバックアップしてください。",
         "cmdConversion", true},
    };
    for (const Case& k : cases) {
        const QString step = QString::fromUtf16(k.step);
        SCOPED_TRACE(step.toStdString());
        auto* w = new upgrade::frmConv(step);
        w->show();
        // The name is the step without its dot, "5.601" giving frmConv5601. A copy is made first
        // because remove() changes the string it is called on.
        EXPECT_EQ(w->objectName(), QStringLiteral("frmConv") + QString(step).remove(u'.'));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("データベースアップデータ"));
        EXPECT_EQ(w->Label1->text(), QString::fromUtf16(k.label));
        EXPECT_EQ(w->cmdConversion->text(), QStringLiteral("アップデート(&A)"));
        EXPECT_EQ(w->Command1->text(), QStringLiteral("キャンセル(&C)"));
        // The focus within the window, which is set even while the window is not the active one.
        // It is asserted because the next line uses the pointer.
        ASSERT_NE(w->focusWidget(), nullptr);
        EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(k.focus));
        // Positions count downwards, so a smaller y is higher up.
        EXPECT_EQ(w->Label1->y() < w->cmdConversion->y(), k.labelAbove);
        TearDown();
    }
}

TEST_F(UpgradeWindows, CancelOrEscClosesTheConverterAndLeavesTheDatabase) {
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc);
        CoreFixture f(false);
        f.folder.createDatabase(QStringLiteral("5.420"));
        const QStringList before = contentsOf(f.folder.open());
        // Made before the window, so its hiding is seen. Exactly one gap means the converter was
        // the last window and nothing took its place.
        NoWindowWatch watch;
        auto* w = new upgrade::frmConv(QStringLiteral("5.601"));
        w->show();
        // Both ways must give the same result, the key through the window and the click through
        // the button.
        if (esc)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->Command1->click();
        settle();
        EXPECT_TRUE(shownWindows().isEmpty());
        EXPECT_EQ(watch.count, 1); // the program ends
        EXPECT_EQ(contentsOf(f.folder.open()), before);
        EXPECT_TRUE(f.boxes.isEmpty());
    }
}

TEST_F(UpgradeWindows, EnterOnANewConverterPressesTheButtonThatHasTheFocus) {
    struct Case {
        const char16_t* database;
        const char16_t* step;
        const char16_t* after; // the window shown afterwards, or none
    };
    const Case cases[] = {
        {u"5.420", u"5.601", u"frmSplash"}, // the update button has the focus: the step runs
        {u"5.317", u"5.420", nullptr},      // the cancel button has it: the window closes
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.step).toStdString());
        CoreFixture f(false);
        f.folder.createDatabase(QString::fromUtf16(k.database));
        auto* w = new upgrade::frmConv(QString::fromUtf16(k.step));
        w->show();
        w->activateWindow();
        // The window has to be active before the key is sent, as the test is about what Enter does
        // to the focused button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        settle();
        // The version tells whether the step ran: the new one after the update button, the old one
        // after cancel.
        const QString version = schema::readVersion(f.folder.open());
        // After a successful step the splash window comes back, so the gate judges the upgraded
        // database afresh.
        if (k.after != nullptr) {
            EXPECT_EQ(shownWindows(), QStringList{QString::fromUtf16(k.after)});
            EXPECT_EQ(version, QString::fromUtf16(k.step));
        } else {
            EXPECT_TRUE(shownWindows().isEmpty());
            EXPECT_EQ(version, QString::fromUtf16(k.database));
        }
        TearDown();
    }
}

TEST_F(UpgradeWindows, AFailedConversionShowsItsVariantsMessageAfterUndoingEverything) {
    struct Case {
        const char* name;
        const char16_t* database;
        const char16_t* prepare;
        const char16_t* step;
        QString box; // empty: the error goes on unhandled
        QString title;
    };
    const QString fatal = QStringLiteral("問題が発生したため、ソルメアを終了します。") + u'\n' +
                          QStringLiteral("ご不便をおかけして申し訳ありません。");
    // Running a step on a database that already has it meets a column that exists. With 3.902 this
    // gives a message of its own and then the end; with 5.420 the same error leaves convert()
    // unhandled and no box is shown. A missing version row is another error and leads to the fatal
    // message.
    const Case cases[] = {
        {"already updated", u"3.902", nullptr, u"3.902",
         QStringLiteral("該当データベースはアップデート済みです。"), QStringLiteral("エラー")},
        {"other error", u"2.112", u"DELETE FROM バージョン", u"3.429", fatal, QStringLiteral("ソルメア")},
        {"no trap", u"5.420", nullptr, u"5.420", {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CoreFixture f(false);
        f.folder.createDatabase(QString::fromUtf16(k.database));
        if (k.prepare != nullptr)
            f.folder.open().execute(QString::fromUtf16(k.prepare));
        const QStringList before = contentsOf(f.folder.open());
        auto* w = new upgrade::frmConv(QString::fromUtf16(k.step));
        w->show();
        if (k.box.isEmpty()) {
            try {
                w->convert();
                ADD_FAILURE() << "the conversion succeeded";
            } catch (const db::Error& e) {
                // The caller gets the database error itself, with its number intact.
                EXPECT_EQ(e.number(), upgrade::kColumnExists);
            }
            EXPECT_TRUE(f.boxes.isEmpty());
        } else {
            // Both kinds of message end the program after the box was answered.
            EXPECT_THROW(w->convert(), ProgramEnded);
            ASSERT_EQ(f.boxes.size(), 1);
            EXPECT_EQ(f.boxes[0].text, k.box);
            EXPECT_EQ(f.boxes[0].title, k.title);
            EXPECT_EQ(f.boxes[0].style, 16);
        }
        // Checked in every case, whether the error was shown or passed on.
        EXPECT_EQ(contentsOf(f.folder.open()), before);
        TearDown();
    }
}

// ---- The chain ----------------------------------------------------------------------------------

TEST_F(UpgradeWindows, AFirstDatabaseIsWalkedThroughTheWindowsTo5601AndTheMainMenu) {
    CoreFixture f(false);
    f.folder.createDatabase(QStringLiteral("1.000"));
    {
        // The inner block closes this connection before the windows open the database themselves.
        const db::Connection c = f.folder.open();
        // The 0 is out of range and must have become 1 at the end, which shows that the steps
        // really ran on this row.
        c.execute(
            QStringLiteral("INSERT INTO 患者情報 (カルテID, 氏名, 介護度) VALUES (101, '山田太郎', 0)"));
        c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID, 入院日) VALUES (101, '2020-01-10')"));
        c.execute(QStringLiteral("INSERT INTO 検査情報 (入退院ID, \"検査(ＣＴ)\") VALUES (1, '異常なし')"));
    }
    NoWindowWatch watch;

    auto* first = new core::frmSplash;
    first->show();
    QStringList passed;
    // Seven steps take a splash, a checker and a converter each, and one more splash leads to the
    // menu: 7 x 3 + 1 = 22 rounds. The bound of 30 only stops a chain that goes round in circles.
    for (int i = 0; i < 30 && shown(QStringLiteral("frmSelector")) == nullptr; ++i) {
        const QStringList windows = shownWindows();
        // A round needs exactly one window, otherwise it would be unclear which one to drive.
        ASSERT_EQ(windows.size(), 1) << windows.join(u' ').toStdString();
        passed.append(windows.first());
        QWidget* w = shown(windows.first());
        // Each window is driven by its own method, so the chain does not wait for the timers. A
        // window of another type is left alone, and the loop then runs to its bound.
        if (auto* splash = dynamic_cast<core::frmSplash*>(w))
            splash->tick();
        else if (auto* checker = dynamic_cast<upgrade::frmConvCheck*>(w))
            checker->tick();
        else if (auto* converter = dynamic_cast<upgrade::frmConv*>(w))
            converter->convert();
        // Removes the window that has just closed before the next round looks at what is shown.
        settle();
    }

    ASSERT_NE(shown(QStringLiteral("frmSelector")), nullptr);
    EXPECT_EQ(shownWindows(), QStringList{QStringLiteral("frmSelector")});
    EXPECT_EQ(watch.count, 0); // never without a window
    // Each conversion has to give back the busy cursor it set.
    EXPECT_FALSE(forms::isBusy());
    QStringList questions;
    for (const core_tests::Box& b : f.boxes)
        questions.append(b.text);
    QStringList expected;
    for (const QString& step : upgrade::stepVersions())
        expected.append(QStringLiteral("データベースを ver%1 にアップデートしますか？").arg(step));
    // One question for each step, in order, and no other box: an error message in between would
    // show up here.
    EXPECT_EQ(questions, expected);
    // Once at the start and once after each of the seven conversions.
    EXPECT_EQ(passed.count(QStringLiteral("frmSplash")), 8);
    // The fixture records the end of the program among its events; the chain has to reach the menu
    // without one.
    EXPECT_TRUE(f.events.filter(QStringLiteral("end")).isEmpty());

    const db::Connection c = f.folder.open();
    EXPECT_EQ(schema::readVersion(c), u"5.601");
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 氏名 || '/' || 介護度 FROM 患者情報")).toString(),
              u"山田太郎/1");
    // The text was entered in the old column before any step and is read from the column that step
    // 5.317 fills.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"検査(CT)0\" FROM 検査情報")).toString(), u"異常なし");
}

} // namespace
