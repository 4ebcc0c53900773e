// The maintenance and settings windows, their dialogs and the longest messages as a clerk meets
// them on a laptop's desktop with a window manager (desktop_session.sh: 1366 by 768, a task bar):
// where they open, that they show their texts whole, and a picture of the screen for each in
// build/screenshots/desktop/.

#include "core/corefixture.h"

#include "core/application.h"
#include "core/frmbackup.h"
#include "core/frmoptions.h"
#include "core/frmselector.h"
#include "core/hospitaldata.h"
#include "core/launch.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/messagebox.h"
#include "reports/frmstat.h"
#include "support/layoutcheck.h"
#include "support/xdesktop.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::whenFileDialog;
using namespace Qt::StringLiterals;

namespace {

namespace x = testing_support::x;

// Long enough for any machine, however busy; only what never comes reaches it.
constexpr int kPatience = 120000;

// Once the window manager has framed `w` and the desktop has come to rest: the window manager has
// done what it was asked, and the window what it does once framed.
bool framed(QWidget* w) {
    return QTest::qWaitFor([w] { return x::viewable(x::windowOf(w)); }, kPatience) && x::settled();
}

// The window with its frame, as the X server has it now.
QRect frameOf(const QWidget* w) {
    return x::frameGeometry(x::windowOf(w));
}

// The whole screen as the X server shows it, frames and all.
void shoot(const QString& name) {
    QGuiApplication::sync();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        testing_support::screenshotFile(u"desktop/"_s + name));
}

QRect workArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "not on an X server: run through tests/support/desktop_session.sh";
    }
    void TearDown() override {
        core::setFileDialog(nullptr);
        core::UnloadSettingsWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CoreFixture f;
};

// The backup window opens at the centre of the work area, where the main menu stood, and its
// save and open dialogs over it, not in the screen's corner.
TEST_F(Desktop, TheBackupWindowAndItsFileDialogsOpenAtTheCentre) {
    core::registerMaintenanceWindows();
    ASSERT_TRUE(core::useJapanese()) << "Qt's Japanese translation (qt6-translations-l10n) is missing";
    // Backups in the program folder: one of today's name, one written once without an extension.
    for (const QString& name : {u"kovlu240730"_s, u"kovlu240731.MDB"_s})
        ASSERT_TRUE(QFile::copy(f.folder.file(u"kovlu.mdb"_s), f.folder.file(name)));
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        (new core::frmSelector)->show();
        core::OpenMaintenanceWindow(core::MaintenanceWindow::Backup);
        core::frmBackup* backup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmBackup"_s && w->isVisible())
                backup = dynamic_cast<core::frmBackup*>(w);
        ASSERT_NE(backup, nullptr);
        ASSERT_TRUE(framed(backup));
        const QRect window = frameOf(backup);
        EXPECT_TRUE(workArea().contains(window));
        EXPECT_LE((window.center() - workArea().center()).manhattanLength(), 20)
            << "the backup window at " << window.x() << "," << window.y();
        QObject owner;
        QRect dialog;
        whenFileDialog(&owner, [&](QFileDialog* d) {
            d->setDirectory(f.folder.path());
            auto* files = d->findChild<QTreeView*>();
            if (framed(d) &&
                QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) >= 3; },
                                kPatience)) {
                dialog = frameOf(d);
                shoot(save ? u"backup-save-dialog"_s : u"backup-open-dialog"_s);
            }
            d->reject();
        });
        (save ? backup->Command1 : backup->Command3)->click(); // cancelled: the window closes
        EXPECT_TRUE(workArea().contains(dialog));
        EXPECT_TRUE(dialog.contains(window.center()));
        EXPECT_LE((dialog.center() - window.center()).manhattanLength(), 40)
            << "the dialog at " << dialog.x() << "," << dialog.y();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The lock file's refusal, naming a long path and its owner, shows whole on the laptop's screen:
// broken after its sentence, not cut at the box's edge.
TEST_F(Desktop, TheLockFilesRefusalShowsWhole) {
    const QString text =
        QStringLiteral("データベースの使用を記録するファイル /srv/kovlu/共有フォルダ/精神科外来/データベース/"
                       "kovlu.mdb.users に書き込めません（所有者 nakamura-hiroshi (1001)）。"
                       "このファイルにデータベースと同じグループと書き込みの権限を与えてください。");
    const auto box = forms::createMessageBox(text, forms::vbCritical);
    box->show();
    ASSERT_TRUE(framed(box.get()));
    shoot(u"lockfile-message"_s);
    EXPECT_TRUE(workArea().contains(frameOf(box.get())));
    const QStringList faults = testing_support::layoutFaults(box.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The restore's message, naming the file restored and the safety copy kept, and the lock file's
// refusal when a folder stands in its place, show whole on the laptop's screen with a
// department's long paths.
TEST_F(Desktop, TheRestoresMessageAndTheLockFilesOtherRefusalShowWhole) {
    const QString folder = u"/srv/kovlu/共有フォルダ/精神科外来/データベース/"_s;
    const struct {
        const char* shot;
        QString text;
        int style;
    } cases[] = {
        {"restore-message",
         core::texts::kBackupRestored.arg(u"/media/usb-backup/精神科外来/月末の保存/kovlu241130.MDB"_s) + u'\r' +
             core::texts::kRestoreSafetyCopy.arg(u"/srv/kovlu/共有フォルダ/精神科外来/プログラム/kovlu241218_復元前_2.MDB"_s),
         0},
        {"lockfile-folder-message",
         u"データベースの使用を記録するファイル "_s + folder +
             u"kovlu.mdb.users の場所に、ファイルではないもの（フォルダなど）があります。"
             u"それを削除するか別の場所へ移してから、もう一度お試しください。"_s,
         16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        const auto box = forms::createMessageBox(c.text, c.style);
        box->show();
        ASSERT_TRUE(framed(box.get()));
        shoot(QString::fromLatin1(c.shot));
        EXPECT_TRUE(workArea().contains(frameOf(box.get())));
        const QStringList faults = testing_support::layoutFaults(box.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// The settings window's master grids, not yet chosen, show their rows as a chosen grid does: on
// the desktop's own style and colours too.
TEST_F(Desktop, TheSettingsWindowsGridsLookEditableBeforeTheyAreChosen) {
    f.folder.open().execute(u"INSERT INTO 主治医 (主治医) VALUES ('青山'), ('石井'), ('上野')"_s);
    core::frmOptions* w = core::settingsWindow();
    w->show();
    ASSERT_TRUE(framed(w));
    w->SSTab1->setCurrentIndex(2); // 主治医
    QApplication::processEvents();
    forms::DataGrid* grid = w->grid(2);
    ASSERT_FALSE(grid->isEnabled());
    shoot(u"settings-grid"_s);
    const QImage unchosen = grid->grab().toImage();
    w->frameClick(2);
    EXPECT_TRUE(grid->grab().toImage() == unchosen) << "the grid looks different once chosen";
}

// The statistics window over a department's four-digit counts.
TEST_F(Desktop, TheStatisticsChartOfFourDigitCounts) {
    db::Connection c = f.folder.open();
    const char* codes[] = {"F00", "F10", "F20", "F32", "F41", "F50", "F60", "F70", "F84", "F90", "G40"};
    for (int group = 0; group < 11; ++group) {
        c.execute(u"INSERT INTO \"診断名(ICD10)\" (診断ID, 診断名, ICDコード) VALUES (?, '診断', ?)"_s,
                  {100 + group, QString::fromLatin1(codes[group])});
        c.execute(u"INSERT INTO 患者情報 (カルテID, 診断名①) VALUES (?, ?)"_s, {1000 + group, 100 + group});
        c.execute(u"INSERT INTO 入退院情報 (カルテID, 外入の別) WITH RECURSIVE n(i) AS "
                  u"(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT ?, -1 FROM n"_s,
                  {1100 + 7 * group, 1000 + group});
    }
    reports::frmStat w;
    w.show();
    ASSERT_TRUE(framed(&w));
    w.Command3->click();
    ASSERT_EQ(w.chartLabels().size(), 11) << w.chartLabels().join(u' ').toStdString();
    // The chart lays its items out in events it posts to itself.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    shoot(u"statistics-chart"_s);
    EXPECT_TRUE(workArea().contains(frameOf(&w)));
}

} // namespace
