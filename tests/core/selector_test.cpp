#include "core/corefixture.h"
#include "core/frmabout.h"
#include "core/frmselector.h"
#include "core/launch.h"
#include "core/texts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;

namespace {
// Saves a picture of a window under the build folder, to be looked at.
void saveShot(QWidget* w, const QString& name) {
    const QString dir = QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR")).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void setVersion(CoreFixture& f, const QString& version) {
    db::Connection c = f.folder.open();
    c.execute(QStringLiteral("UPDATE バージョン SET バージョン = ? WHERE バージョンID = 1"), {version});
}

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
    saveShot(menu, QStringLiteral("frmSelector"));
    menu->close();

    // The version is the database's own text, whatever it is.
    setVersion(f, QStringLiteral("5.601 "));
    core::frmAbout about;
    EXPECT_EQ(about.Label3->text(), QStringLiteral("5.601 "));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("実行ファイル ver3.1.111"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報"));
    about.show();
    saveShot(&about, QStringLiteral("frmAbout"));
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(MainMenu, FailedLoadEndsTheProgramWithTheFatalMessage) {
    CoreFixture f(false); // no kovlu.ini
    EXPECT_THROW(core::frmSelector menu, ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_EQ(f.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
}

TEST(AboutBox, FailedLoadUnloadsTheListWindowsAfterTheMessage) {
    CoreFixture f;
    db::Connection c = f.folder.open();
    c.executeScript(QStringLiteral("DROP TABLE バージョン"));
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
    QTimer::singleShot(0, &about, [&] { about.cmdOK->click(); });
    about.exec();
    EXPECT_FALSE(about.isVisible());
    QTimer::singleShot(0, &about, [&] { about.reject(); }); // what Esc does
    about.exec();
    EXPECT_FALSE(about.isVisible());
}

TEST(MainMenu, ListButtonShowsTheListWindowThenUnloadsTheMenu) {
    CoreFixture f;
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
    EXPECT_NE(QApplication::overrideCursor(), nullptr); // the list window's load resets it
    QApplication::restoreOverrideCursor();
    listWindow->close();
    core::setListWindowOpener(core::ListWindow::InPts, nullptr);
}
