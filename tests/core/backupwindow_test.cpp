#include "core/corefixture.h"
#include "core/frmbackup.h"
#include "core/frmoptions.h"
#include "core/frmselector.h"
#include "core/hospitaldata.h"
#include "core/launch.h"
#include "core/texts.h"
#include "platform/data/fileuse.h"
#include "platform/forms/textbox.h"
#include "support/layoutcheck.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;
using core_tests::whenFileDialog;

namespace {

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A maintenance window shows the main menu as it closes: that one goes too.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->parentWidget() == nullptr)
            left.append(w);
    for (const QPointer<QWidget>& w : left)
        delete w.data();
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
        if (event->type() != QEvent::Hide || w == nullptr || !w->isWindow())
            return false;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other->isVisible())
                return false;
        ++count;
        return false;
    }
};

struct Fixture : CoreFixture {
    QString chosen; // what the file dialog returns
    int dialogs = 0;
    Fixture() {
        core::registerMaintenanceWindows();
        core::setFileDialog([this](QWidget*, bool, const QString&) {
            ++dialogs;
            return chosen;
        });
    }
    ~Fixture() {
        core::setFileDialog(nullptr);
        closeAll();
    }
    int rows(const QString& path) const {
        return db::Connection::open(path, QString::fromUtf16(testing_support::kTestPassword))
            .scalar(QStringLiteral("SELECT count(*) FROM 主治医"))
            .toInt();
    }
    void addDoctor() const {
        folder.open().execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES ('医師')"));
    }
};

} // namespace

TEST(MaintenanceWindows, OpeningClosesTheListsAndTheMenuAndCancelShowsTheMenuAgain) {
    Fixture f;
    (new core::frmSelector)->show();
    QWidget list;
    list.setObjectName(QStringLiteral("frmInPts"));
    list.show();
    core::OpenMaintenanceWindow(core::MaintenanceWindow::Backup);
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(visibleWindow(QStringLiteral("frmSelector")), nullptr);
    QWidget* backup = visibleWindow(QStringLiteral("frmBackup"));
    ASSERT_NE(backup, nullptr);
    backup->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(visibleWindow(QStringLiteral("frmBackup")), nullptr);
    EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);
    EXPECT_TRUE(f.boxes.isEmpty());
}

// From the main menu: the settings window (modal over the menu and a list window that keeps it
// loaded) unloads and saves itself, its button opens the registered window, which closes the list
// window and the menu; cancelling it shows the menu again. A window of the program stands at
// every moment.
TEST(MaintenanceWindows, SettingsButtonsOpenTheirWindowsOverTheMenuAndCancelReturnsToIt) {
    struct Case {
        const char* button;
        const char* window;
    };
    for (const Case k : {Case{"Command2", "frmBackup"}, Case{"Command3", "frmOptimization"}}) {
        SCOPED_TRACE(k.window);
        Fixture f;
        NoWindowWatch watch;
        auto* menu = new core::frmSelector;
        menu->show();
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("frmOutPts"));
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        QPointer<QWidget> listGuard = list;
        core::HospitalData(); // the list read the hospital name: the settings window stays loaded
        QTimer::singleShot(0, [&] {
            core::frmOptions* options = core::loadedSettingsWindow();
            ASSERT_NE(options, nullptr);
            options->Text1->setText(QStringLiteral("県立北病院"));
            options->findChild<QPushButton*>(QString::fromLatin1(k.button))->click();
        });
        menu->Command4->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
        EXPECT_EQ(f.folder.open().scalar(QStringLiteral("SELECT 病院名0 FROM 病院名")).toString(),
                  QStringLiteral("県立北病院"));
        EXPECT_TRUE(listGuard.isNull());
        EXPECT_EQ(visibleWindow(QStringLiteral("frmSelector")), nullptr);
        QWidget* opened = visibleWindow(QString::fromLatin1(k.window));
        ASSERT_NE(opened, nullptr);
        QTest::keyClick(opened, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(visibleWindow(QString::fromLatin1(k.window)), nullptr);
        EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);
        EXPECT_EQ(watch.count, 0);
        EXPECT_TRUE(f.boxes.isEmpty());
    }
}

TEST(MaintenanceWindows, BackupAndRestoreReportWhatTheyDid) {
    Fixture f;
    f.addDoctor();
    const QString dir = f.folder.file(QStringLiteral("保存先"));
    ASSERT_TRUE(QDir().mkpath(dir));
    f.chosen = dir + QStringLiteral("/kovlu240731.MDB"); // the proposed name, as the dialog gives it

    auto* backup = new core::frmBackup;
    backup->show();
    backup->Command1->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("マスタを %1/kovlu240731.MDB に保存しました。").arg(dir));
    EXPECT_EQ(f.boxes[0].style, 0);
    EXPECT_EQ(f.rows(f.chosen), 2);
    EXPECT_EQ(visibleWindow(QStringLiteral("frmBackup")), nullptr);
    EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);

    f.addDoctor(); // 3 rows live, 2 in the copy
    auto* restore = new core::frmBackup;
    restore->show();
    restore->Command3->click();
    ASSERT_EQ(f.boxes.size(), 2);
    const QString safety = f.folder.file(QStringLiteral("kovlu240731_復元前.MDB"));
    EXPECT_EQ(f.boxes[1].text, QStringLiteral("マスタを %1/kovlu240731.MDB から復元しました。\n"
                                              "復元する前のデータベースは %2 に残してあります。")
                                   .arg(dir, safety));
    EXPECT_EQ(f.rows(f.folder.file(QStringLiteral("kovlu.mdb"))), 2);
    EXPECT_EQ(f.rows(safety), 3) << "the day's safety copy";
    EXPECT_EQ(f.rows(f.chosen), 2) << "the backup restored";
}

// A backup the clerk points at the day's safety copy (its name typed, or chosen in the dialog) is
// refused, naming it; the window stays for another name, and the copy is as the restore left it.
TEST(MaintenanceWindows, ABackupOverTheDaysSafetyCopyIsRefused) {
    Fixture f;
    f.chosen = f.folder.file(QStringLiteral("older.MDB"));
    (new core::frmBackup)->Command1->click();
    f.addDoctor(); // 2 rows live, 1 in the older backup
    (new core::frmBackup)->Command3->click();
    const QString safety = f.folder.file(QStringLiteral("kovlu240731_復元前.MDB"));
    ASSERT_EQ(f.rows(safety), 2);
    f.boxes.clear();

    f.chosen = safety;
    auto* w = new core::frmBackup;
    w->show();
    w->Command1->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_TRUE(f.boxes[0].text.contains(safety)) << f.boxes[0].text.toStdString();
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(f.rows(safety), 2);
}

namespace {

// Types `name` into the dialog's file name box and presses Return, as a clerk does.
void typeName(QFileDialog* d, const QString& name) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    QTest::mouseClick(edit, Qt::LeftButton); // the box has the focus, as for a clerk typing in it
    edit->clear();
    for (const QChar ch : name) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(edit, ch.toLatin1());
            continue;
        }
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch)); // as the input method gives it
        QApplication::sendEvent(edit, &key);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

// The files the dialog lists in its folder, once it has listed `awaited`.
QStringList listedFiles(QFileDialog* d, const QString& awaited) {
    auto* view = d->findChild<QTreeView*>();
    if (view == nullptr)
        return {};
    const auto names = [view] {
        QStringList out;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            out.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        out.sort();
        return out;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return names().contains(awaited); }, 20000)) << awaited.toStdString();
    return names();
}

} // namespace

// The program's own save dialog: a name typed without an extension (the proposed one, kept as it
// is) is written as a database file, and the message names the very file written; an extension
// the clerk typed stays, and the message names that file too.
TEST(MaintenanceWindows, TheSaveDialogWritesTheFileItsMessageNames) {
    struct Case {
        const char16_t* typed; // empty: the proposed name, kept
        const char16_t* written;
    };
    const Case cases[] = {{u"", u"kovlu240731.MDB"}, {u"月末の保存.bak", u"月末の保存.bak"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.written).toStdString());
        Fixture f;
        core::setFileDialog(nullptr); // the program's own
        const QString dir = f.folder.file(QStringLiteral("保存先"));
        ASSERT_TRUE(QDir().mkpath(dir));
        QObject owner;
        QString proposed;
        whenFileDialog(&owner, [&](QFileDialog* d) {
            proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            d->setDirectory(dir);
            typeName(d, QString::fromUtf16(c.typed).isEmpty() ? proposed : QString::fromUtf16(c.typed));
        });
        auto* backup = new core::frmBackup;
        backup->show();
        backup->Command1->click();
        EXPECT_EQ(proposed, QStringLiteral("kovlu240731"));
        const QString written = dir + u'/' + QString::fromUtf16(c.written);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QString::fromUtf16(c.written)});
        EXPECT_EQ(f.rows(written), 1);
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_EQ(f.boxes[0].text, QStringLiteral("マスタを %1 に保存しました。").arg(written));
    }
}

// A clerk restoring in a hurry: the restore dialog lists, under its first filter, the backups made
// with the proposed name and one written earlier without an extension (but no other file), and
// restoring that one says so by its own name; under "すべてのファイル" it lists every file, so that
// a backup the clerk once wrote as "x.bak" can be chosen and restored.
TEST(MaintenanceWindows, TheRestoreDialogListsTheBackupsAndEveryFileOnRequest) {
    for (const bool everyFile : {false, true}) {
        SCOPED_TRACE(everyFile ? "every file" : "the backups");
        Fixture f;
        core::setFileDialog(nullptr);
        const QString dir = f.folder.file(QStringLiteral("保存先"));
        ASSERT_TRUE(QDir().mkpath(dir));
        f.addDoctor();
        const QString old = dir + QStringLiteral("/kovlu240730"); // as backups were once written
        ASSERT_TRUE(QFile::copy(f.folder.file(QStringLiteral("kovlu.mdb")), old));
        ASSERT_TRUE(
            QFile::copy(f.folder.file(QStringLiteral("kovlu.mdb")), dir + QStringLiteral("/kovlu240801.MDB")));
        const QString bak = dir + QStringLiteral("/月末.bak");
        ASSERT_TRUE(QFile::copy(f.folder.file(QStringLiteral("kovlu.mdb")), bak));
        QFile note(dir + QStringLiteral("/メモ.txt"));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.close();
        f.addDoctor(); // 3 rows live, 2 in the backups

        QObject owner;
        QStringList listed;
        QStringList filters;
        whenFileDialog(&owner, [&](QFileDialog* d) {
            d->setDirectory(dir);
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i)
                filters << types->itemText(i);
            if (everyFile) {
                types->setCurrentIndex(1);
                Q_EMIT types->activated(1);
            }
            listed = listedFiles(d, everyFile ? QStringLiteral("月末.bak") : QStringLiteral("kovlu240730"));
            typeName(d, everyFile ? QStringLiteral("月末.bak") : QStringLiteral("kovlu240730"));
        });
        auto* restore = new core::frmBackup;
        restore->show();
        restore->Command3->click();
        EXPECT_EQ(filters, (QStringList{QStringLiteral("MDBファイル(*.MDB)"), QStringLiteral("すべてのファイル")}));
        if (everyFile) {
            EXPECT_EQ(listed, (QStringList{QStringLiteral("kovlu240730"), QStringLiteral("kovlu240801.MDB"),
                                           QStringLiteral("メモ.txt"), QStringLiteral("月末.bak")}));
        } else {
            EXPECT_EQ(listed, (QStringList{QStringLiteral("kovlu240730"), QStringLiteral("kovlu240801.MDB")}));
        }
        ASSERT_EQ(f.boxes.size(), 1);
        EXPECT_TRUE(f.boxes[0].text.startsWith(
            QStringLiteral("マスタを %1 から復元しました。\n").arg(everyFile ? bak : old)))
            << f.boxes[0].text.toStdString();
        EXPECT_EQ(f.rows(f.folder.file(QStringLiteral("kovlu.mdb"))), 2);
    }
}

// The maintenance windows open at the centre of the screen, as the main menu they stand in for,
// and the backup's save and open dialogs over the window that opened them, not in a corner.
TEST(MaintenanceWindows, OpenCentredAndTheFileDialogsOverTheirWindow) {
    Fixture f;
    core::setFileDialog(nullptr);
    const auto centreOf = [](const QWidget* w) { return w->frameGeometry().center(); };
    for (const auto kind : {core::MaintenanceWindow::Backup, core::MaintenanceWindow::Optimization}) {
        core::OpenMaintenanceWindow(kind);
        QWidget* w =
            visibleWindow(kind == core::MaintenanceWindow::Backup ? QStringLiteral("frmBackup")
                                                                  : QStringLiteral("frmOptimization"));
        ASSERT_NE(w, nullptr);
        EXPECT_LE((centreOf(w) - w->screen()->availableGeometry().center()).manhattanLength(), 40)
            << w->objectName().toStdString() << " at " << w->x() << "," << w->y();
        w->close();
    }
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        auto* w = new core::frmBackup;
        w->show();
        const QPoint window = centreOf(w);
        QObject owner;
        QRect dialog;
        whenFileDialog(&owner, [&](QFileDialog* d) {
            dialog = d->frameGeometry();
            d->reject();
        });
        (save ? w->Command1 : w->Command3)->click(); // cancelled: the window closes
        EXPECT_TRUE(dialog.contains(window));
        EXPECT_LE((dialog.center() - window).manhattanLength(), 60)
            << "a dialog at " << dialog.x() << "," << dialog.y() << " over a window centred at " << window.x()
            << "," << window.y();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(MaintenanceWindows, CancelledDialogAndRefusedWrite) {
    Fixture f;
    const auto files = [&f] {
        QStringList list;
        for (const QFileInfo& i : QDir(f.folder.path()).entryInfoList(QDir::Files, QDir::Name))
            if (i.canonicalFilePath() !=
                db::useLockPath(f.folder.file(QStringLiteral("kovlu.mdb")))) // the menu's use
                list.append(i.fileName() + u' ' + QString::number(i.size()) + u' ' +
                            i.lastModified().toString(Qt::ISODateWithMs));
        return list;
    };
    const QStringList before = files();
    for (const bool save : {true, false}) { // the save dialog, then the open dialog
        auto* w = new core::frmBackup;
        w->show();
        f.chosen.clear(); // cancelled
        (save ? w->Command1 : w->Command3)->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.boxes.isEmpty());
        EXPECT_EQ(visibleWindow(QStringLiteral("frmBackup")), nullptr);
        EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);
    }
    EXPECT_EQ(f.dialogs, 2);
    EXPECT_EQ(files(), before);

    auto* again = new core::frmBackup;
    again->show();
    f.chosen = f.folder.file(QStringLiteral("no-such-folder/kovlu"));
    again->Command1->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text,
              QStringLiteral("保存しようとしているファイルが開かれているため、書き込みできません。"));
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_NE(visibleWindow(QStringLiteral("frmBackup")), nullptr) << "the window stays open for another try";
}

TEST(MaintenanceWindows, CompactionAndALeftOverWorkFileThatCannotGo) {
    Fixture f;
    f.addDoctor();
    auto* w = new core::frmOptimization;
    w->show();
    w->Command1->click();
    EXPECT_TRUE(f.boxes.isEmpty());
    EXPECT_EQ(f.rows(f.folder.file(QStringLiteral("kovlu.mdb"))), 2);
    EXPECT_FALSE(QFile::exists(f.folder.file(QStringLiteral("kovlu2000_optimization.mdb"))));
    EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);

    // A work file that cannot be deleted (here a folder with something in it): the window says so
    // and stays for another try once it has been dealt with.
    ASSERT_TRUE(QDir().mkpath(f.folder.file(QStringLiteral("kovlu2000_optimization.mdb/x"))));
    auto* stuck = new core::frmOptimization;
    stuck->show();
    stuck->Command1->click();
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text,
              QStringLiteral("kovlu.exe下にある、kovlu2000_optimization.mdbを削除してください。"));
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_TRUE(stuck->isVisible());
    ASSERT_TRUE(QDir(f.folder.file(QStringLiteral("kovlu2000_optimization.mdb"))).removeRecursively());
    stuck->Command1->click();
    EXPECT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.rows(f.folder.file(QStringLiteral("kovlu.mdb"))), 2);
}

// A compaction that stops after both its work files exist: a refusal is told and the window stays,
// any other failure ends the program as every unexpected error does; either way the database is
// as it was. Stopped before its copy of the database as it was is whole, it leaves no work file;
// stopped once that copy has its fixed name, the copy stays and a box says where, before the
// refusal or the end.
TEST(MaintenanceWindows, ACompactionRefusedOrFailedLeavesNoWorkFileButAWholeCopyItNames) {
    const struct {
        long long number;
        bool ends;
        bool late;
    } cases[] = {{db::kFileAccess, false, false}, {db::kUnspecified, true, false},
                 {db::kFileAccess, false, true}, {db::kUnspecified, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.late ? " late" : " early"));
        Fixture f;
        f.addDoctor();
        const QString database = f.folder.file(QStringLiteral("kovlu.mdb"));
        const QString kept = f.folder.file(QStringLiteral("kovlu2000_old.mdb"));
        db::setWorkPointWatch([&](const QString& point, const QString& path) {
            if (c.late ? point == u"renamed"
                       : point == u"copied" && path.contains(QStringLiteral("kovlu2000_old.mdb")))
                throw db::Error(c.number, QStringLiteral("ここで止まりました。"));
        });
        auto* w = new core::frmOptimization;
        w->show();
        if (c.ends) {
            EXPECT_THROW(Q_EMIT w->Command1->clicked(), ProgramEnded);
        } else {
            w->Command1->click();
            EXPECT_TRUE(w->isVisible());
        }
        db::setWorkPointWatch({});
        QStringList expected;
        if (c.late)
            expected << QStringLiteral("最適化する前のデータベースを %1 に残してあります。").arg(kept);
        expected << (c.ends ? QStringLiteral("問題が発生したため、ソルメアを終了します。\n"
                                             "ご不便をおかけして申し訳ありません。")
                            : QStringLiteral("ここで止まりました。"));
        QStringList shown;
        for (const auto& box : f.boxes)
            shown << box.text;
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(QFile::exists(f.folder.file(QStringLiteral("kovlu2000_optimization.mdb"))));
        EXPECT_EQ(QFile::exists(kept), c.late);
        if (c.late) {
            EXPECT_EQ(f.rows(kept), 2) << "the database as it was";
        }
        EXPECT_EQ(QDir(f.folder.path()).entryList({QStringLiteral("*-journal"), QStringLiteral("*.part")}),
                  QStringList());
        EXPECT_EQ(f.rows(database), 2);
    }
}

// A journal beside the database that SQLite would not roll back (its header zeroed, as a writer
// killed before it synced it leaves one) is no unfinished work: the compaction goes on, and the
// journal goes with the compaction's own write.
TEST(MaintenanceWindows, AJournalWithAZeroedHeaderDoesNotStopTheCompaction) {
    Fixture f;
    f.addDoctor();
    const QString journal = f.folder.file(QStringLiteral("kovlu.mdb-journal"));
    {
        QFile j(journal);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(512, '\0') + QByteArray(1024, '\xab'));
    }
    auto* w = new core::frmOptimization;
    w->show();
    w->Command1->click();
    EXPECT_TRUE(f.boxes.isEmpty()) << f.boxes.value(0).text.toStdString();
    EXPECT_NE(visibleWindow(QStringLiteral("frmSelector")), nullptr);
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_EQ(f.rows(f.folder.file(QStringLiteral("kovlu.mdb"))), 2);
}

// A compaction whose database lies on a full disk: the window says the disk is full and that
// nothing was changed, and stays open for another try.
TEST(MaintenanceWindows, ACompactionOnAFullDiskSaysSoAndTheWindowStays) {
    testing_support::SmallDisk disk(4 << 20); // outlives the windows, which read the database as they close
    Fixture f;
    f.addDoctor();
    const QString database = disk.file(QStringLiteral("kovlu.mdb"));
    ASSERT_TRUE(QFile::copy(f.folder.file(QStringLiteral("kovlu.mdb")), database));
    f.folder.writeIni(QFile::encodeName(database));
    disk.fillLeaving(0);
    auto* w = new core::frmOptimization;
    w->show();
    w->Command1->click();
    // Its copy of the database as it was, in the program folder, stays and is named first.
    ASSERT_EQ(f.boxes.size(), 2);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("最適化する前のデータベースを %1 に残してあります。")
                                   .arg(f.folder.file(QStringLiteral("kovlu2000_old.mdb"))));
    EXPECT_EQ(f.boxes[1].text, QString(core::texts::kDiskFull).replace(u'\r', u'\n'));
    EXPECT_EQ(f.boxes[1].style, 16);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(f.rows(database), 2);
}

TEST(MaintenanceWindows, ShowEveryTextWholeAndApart) {
    Fixture f;
    auto* backup = new core::frmBackup;
    backup->show();
    testing_support::expectLaidOut(backup, QStringLiteral("frmBackup"));
    auto* compaction = new core::frmOptimization;
    compaction->show();
    testing_support::expectLaidOut(compaction, QStringLiteral("frmOptimization"));
}
