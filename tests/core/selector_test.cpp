/*
 * Checks the main menu, the about box and the start-up window as the user meets them: the texts
 * they show, what a failed load does, and which windows open, stay or close. A test first builds a
 * CoreFixture, which supplies the program folder and records message boxes and the program's end,
 * and then creates its windows. No event loop runs between the steps, so deletions that a closing
 * window requests happen once the test flushes them.
 */
#include "core/corefixture.h"
#include "core/frmabout.h"
#include "core/frmselector.h"
#include "core/frmsplash.h"
#include "core/launch.h"
#include "platform/data/keycache.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/textbox.h"
#include "support/layoutcheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;

namespace {
// Saves a picture of a window under the build folder, to be looked at.
void setVersion(CoreFixture& f, const QString& version) {
    db::Connection c = f.folder.open();
    // The text is bound as a parameter, so a trailing blank as in "5.601 " reaches the table
    // unchanged.
    c.execute(QStringLiteral("UPDATE バージョン SET バージョン = ? WHERE バージョンID = 1"), {version});
}

// Lets a test reach the window the menu opened. The window deletes itself on closing, so the
// pointer must not be used after close() until openTestList has set it again.
QWidget* listWindow = nullptr;
QWidget* openTestList() {
    listWindow = new QWidget;
    listWindow->setObjectName(QStringLiteral("frmInPts"));
    listWindow->setAttribute(Qt::WA_DeleteOnClose);
    listWindow->show();
    return listWindow;
}
} // namespace

TEST(MainMenu, ShowsTheDatabaseAndProgramVersions) {
    CoreFixture f;
    auto* menu = new core::frmSelector;
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("ソルメア"));
    EXPECT_EQ(menu->Label3->text(), QStringLiteral("データベース ver"));
    EXPECT_EQ(menu->Label4->text(), QStringLiteral("5.601"));
    EXPECT_EQ(menu->Label2->text(), QStringLiteral("実行ファイル ver3.1.111"));
    EXPECT_EQ(menu->Command1->text(), QStringLiteral("入院中の患者　一覧"));
    EXPECT_EQ(menu->Command4->toolTip(), QStringLiteral("データベース保守、診断名などの追加"));
    menu->show();
    testing_support::expectLaidOut(menu, QStringLiteral("frmSelector"));
    menu->close();

    // The version is the database's own text, whatever it is.
    setVersion(f, QStringLiteral("5.601 "));
    // Built after the update because the constructor already reads the version: the labels are
    // compared before show().
    core::frmAbout about;
    EXPECT_EQ(about.Label3->text(), QStringLiteral("5.601 "));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("実行ファイル ver3.1.111"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報"));
    about.show();
    testing_support::expectLaidOut(&about, QStringLiteral("frmAbout"));
    EXPECT_TRUE(f.boxes.isEmpty());
}

// The start-up window checks the database and hands over to the main menu, which opens its own
// connection: the key of the file is derived once for both.
TEST(MainMenu, StartUpDerivesTheKeyOnceForTheGateAndTheMenu) {
    CoreFixture f;
    // Without this, a key kept from an earlier open could serve the gate too, and the difference
    // below would be 0 instead of 1.
    db::forgetDerivedKeys();
    const int before = db::derivationsSoFar();
    auto* splash = new core::frmSplash;
    splash->show();
    // Called by hand rather than left to a timer; the menu must be visible by the time the call
    // returns, since no events are processed before the search.
    splash->tick();
    QWidget* menu = nullptr;
    // The menu is created inside the hand-over, so the test has no pointer to it and finds it by
    // object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == u"frmSelector")
            menu = w;
    ASSERT_NE(menu, nullptr) << "the main menu is not shown";
    EXPECT_EQ(static_cast<core::frmSelector*>(menu)->Label4->text(), QStringLiteral("5.601"));
    // The counter keeps running across tests, so the difference counts: 7 before must become 8,
    // while 9 would mean the menu derived the key again.
    EXPECT_EQ(db::derivationsSoFar() - before, 1);
    menu->close();
    // Runs the pending deletions while the fixture still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MainMenu, FailedLoadEndsTheProgramWithTheFatalMessage) {
    CoreFixture f(false); // no kovlu.ini
    // The constructor itself throws, so the load ends before there is a window to show or close.
    EXPECT_THROW(core::frmSelector menu, ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_EQ(f.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
}

TEST(AboutBox, FailedLoadUnloadsTheListWindowsAfterTheMessage) {
    CoreFixture f;
    db::Connection c = f.folder.open();
    // The file and its settings stay usable, so the load fails on reading the version, not on
    // finding the database.
    c.executeScript(QStringLiteral("DROP TABLE バージョン"));
    // A plain widget on the stack survives being closed, so its visibility can still be asked
    // after the exception.
    QWidget in;
    in.setObjectName(QStringLiteral("frmInPts"));
    in.show();
    QWidget unrelated;
    unrelated.setObjectName(QStringLiteral("frmSelector"));
    unrelated.show();
    EXPECT_THROW(core::frmAbout about, ProgramEnded);
    EXPECT_EQ(f.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
    EXPECT_FALSE(in.isVisible());      // unloaded after the message
    EXPECT_TRUE(unrelated.isVisible()); // not on the list
}

TEST(AboutBox, ClosesWithItsButtonAndEsc) {
    CoreFixture f;
    core::frmAbout about;
    EXPECT_TRUE(about.cmdOK->isDefault());
    EXPECT_EQ(about.cmdOK->text(), QStringLiteral("OK(&C)"));
    // exec() blocks until the dialog closes, so the click is queued beforehand and fires inside
    // the dialog's own loop.
    QTimer::singleShot(0, &about, [&] { about.cmdOK->click(); });
    about.exec();
    EXPECT_FALSE(about.isVisible());
    QTimer::singleShot(0, &about, [&] { about.reject(); }); // what Esc does
    about.exec();
    EXPECT_FALSE(about.isVisible());
}

TEST(MainMenu, ListButtonShowsTheListWindowThenUnloadsTheMenu) {
    CoreFixture f;
    // QPointer turns null when the menu is destroyed, which tells a deleted menu from a hidden
    // one.
    QPointer<core::frmSelector> menu = new core::frmSelector;
    menu->show();
    // Not registered yet: the menu stays.
    core::setListWindowOpener(core::ListWindow::InPts, nullptr);
    menu->Command1->click();
    QApplication::processEvents();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());

    core::setListWindowOpener(core::ListWindow::InPts, &openTestList);
    menu->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());
    ASSERT_NE(listWindow, nullptr);
    EXPECT_TRUE(listWindow->isVisible());
    EXPECT_TRUE(forms::isBusy()); // the list window's load resets it
    forms::setBusy(false);
    listWindow->close();
    // The registration outlasts this test, so it is taken back for those that follow.
    core::setListWindowOpener(core::ListWindow::InPts, nullptr);
}

TEST(MainMenu, MaintenanceClosesTheListWindowsAndTheMenuInOrder) {
    CoreFixture f;
    QStringList closed;
    // Notes its name when it receives the close event, so the shared list shows the order of
    // closing.
    struct Noting : QWidget {
        QStringList* log;
        void closeEvent(QCloseEvent* e) override {
            log->append(objectName());
            e->accept();
        }
    };
    Noting windows[4];
    // Neither this order nor its reverse is the expected one, so a loop that simply follows
    // creation order fails the test.
    const char* names[4] = {"frmOutPts", "frmSelector", "frmInPts", "frmAllPts"};
    for (int i = 0; i < 4; ++i) {
        windows[i].log = &closed;
        windows[i].setObjectName(QString::fromLatin1(names[i]));
        windows[i].show();
    }
    QWidget backup;
    backup.setObjectName(QStringLiteral("frmBackup"));
    backup.show();
    core::CloseAllForMaintenance();
    EXPECT_EQ(closed, (QStringList{QStringLiteral("frmAllPts"), QStringLiteral("frmInPts"), QStringLiteral("frmOutPts"),
                                   QStringLiteral("frmSelector")}));
    EXPECT_TRUE(backup.isVisible());
}

TEST(MainMenu, SettingsButtonShowsTheSettingsWindowModallyOverTheMenu) {
    CoreFixture f;
    QPointer<core::frmSelector> menu = new core::frmSelector;
    menu->show();
    QString modalName;
    // click() returns only after the modal window has closed, so this must be queued first. If no
    // modal window is up, modalName stays empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modalName = modal->objectName();
            modal->close();
        }
    });
    menu->Command4->click();
    // A menu that had closed itself would be destroyed here and show up as null in the check
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(modalName, QStringLiteral("frmOptions"));
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}
