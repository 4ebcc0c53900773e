// Another running copy of the program on the same database, for the tests of the shared file: it
// points the application context at a program folder, as the program does at start, does one
// thing there as another PC would, and prints what happened on one line.
//
//   kovlu_test_peer FOLDER hold              opens the database as the windows do ("open") and
//                                            keeps it open until its input closes
//   kovlu_test_peer FOLDER save NAME [MS [BUSY]]
//                                            adds the doctor NAME through such a connection, waiting
//                                            at most MS for a copy that maintains the file and BUSY
//                                            for a lock on it ("saved")
//   kovlu_test_peer FOLDER rename ID NAME    gives the patient ID the name NAME, waiting for no lock
//                                            ("saved")
//   kovlu_test_peer FOLDER compact           compacts the database ("done")
//   kovlu_test_peer FOLDER restore FILE      restores FILE over it, the day's safety copy aside ("done")
//   kovlu_test_peer FOLDER backup FILE       backs it up to FILE ("done")
//   kovlu_test_peer FOLDER export NAME FILE  runs the CSV export NAME (ExportRawDataCsv, ...) into
//                                            FILE ("done")
//   kovlu_test_peer FOLDER sweep             removes the work files as the program's start does ("done")
//   kovlu_test_peer FOLDER instance          takes the single-instance lock as the start does
//                                            ("running" or "already running") and runs until its
//                                            input closes
//   kovlu_test_peer FOLDER die-mid-commit    writes many rows in one transaction and is killed once
//                                            part of them reached the file, before the commit
// A refused step prints "error <number>".
//
//   kovlu_test_peer FOLDER stop-at N COMMAND ...
//                                            runs COMMAND and stops at the N-th point it reaches with
//                                            a work file (or the first point named N: held, step,
//                                            copied, written, journal): prints "stopped <point> <path>" and
//                                            waits there until its input closes (or it is killed)

#include "core/frmsplash.h"
#include "core/maintenance.h"
#include "core/settingsfile.h"
#include "lists/csv/csvexport.h"
#include "platform/context/appcontext.h"
#include "platform/data/fileuse.h"
#include "platform/data/password.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <iostream>

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

QString password() {
    return db::installationPassword(app::programFolder());
}

void dieMidCommit() {
    const QString path = core::ReadDatabasePath();
    db::Connection c = core::OpenOwnConnection();
    // A cache of a few pages makes the transaction spill pages into the file before its commit.
    c.executeScript(QStringLiteral("PRAGMA cache_size = 8; BEGIN IMMEDIATE"));
    const qint64 before = QFileInfo(path).size();
    const QString name = QString(200, u'字');
    for (int i = 0; i < 5000 && QFileInfo(path).size() == before; ++i)
        c.execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES (?)"), {name + QString::number(i)});
    say(QFileInfo(path).size() > before ? QStringLiteral("spilled") : QStringLiteral("nothing spilled"));
    std::raise(SIGKILL);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    app::Context context;
    context.programFolder = args[1];
    context.lockPath = args[1] + QStringLiteral("/kovlu.lock");
    context.clock = [] { return QDateTime(QDate(2024, 7, 31), QTime(12, 0)); }; // the tests' day
    context.terminator = [](int code) { std::exit(code); };
    app::setContext(context);
    QStringList rest = args.mid(2);
    if (rest.size() >= 3 && rest[0] == u"stop-at") {
        bool numbered = false;
        const int stopAt = rest[1].toInt(&numbered);
        const QString name = numbered ? QString() : rest[1];
        rest = rest.mid(2);
        db::setWorkPointWatch([stopAt, name, reached = 0](const QString& point, const QString& path) mutable {
            if (name.isEmpty() ? ++reached != stopAt : (point != name || reached++ > 0))
                return;
            say(QStringLiteral("stopped %1 %2").arg(point, path));
            std::string line;
            std::getline(std::cin, line);
        });
    }
    const QString command = rest[0];
    const auto arg = [&](int i) { return rest.value(i); };
    try {
        if (command == u"hold") {
            db::Connection c = core::OpenOwnConnection();
            say(QStringLiteral("open"));
            std::string line;
            std::getline(std::cin, line);
        } else if (command == u"save" && rest.size() >= 2) {
            if (rest.size() >= 3)
                db::setUseWait(std::chrono::milliseconds(arg(2).toLongLong()));
            if (rest.size() >= 4)
                db::setBusyTimeout(std::chrono::milliseconds(arg(3).toLongLong()));
            core::OpenOwnConnection().execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES (?)"),
                                              {arg(1)});
            say(QStringLiteral("saved"));
        } else if (command == u"rename" && rest.size() >= 3) {
            db::setBusyTimeout(std::chrono::milliseconds(0));
            const int changed = core::OpenOwnConnection().execute(
                QStringLiteral("UPDATE 患者情報 SET 氏名 = ? WHERE カルテID = ?"), {arg(2), arg(1).toInt()});
            say(changed == 1 ? QStringLiteral("saved") : QStringLiteral("no such patient"));
        } else if (command == u"compact") {
            core::compactDatabase(core::ReadDatabasePath(), password(), app::programFolder());
            say(QStringLiteral("done"));
        } else if (command == u"restore" && rest.size() >= 2) {
            core::restoreDatabase(core::ReadDatabasePath(), password(), arg(1),
                                  core::restoreSafetyCopyPath(app::programFolder(), app::now().date()));
            say(QStringLiteral("done"));
        } else if (command == u"backup" && rest.size() >= 2) {
            core::backupDatabase(core::ReadDatabasePath(), password(), arg(1));
            say(QStringLiteral("done"));
        } else if (command == u"export" && rest.size() >= 3) {
            for (const lists::CsvExport& e : lists::csvExports())
                if (QString::fromUtf16(e.name) == arg(1)) {
                    lists::exportCsv(e.id, arg(2));
                    say(QStringLiteral("done"));
                }
        } else if (command == u"sweep") {
            core::sweepWorkFiles(app::programFolder(), core::ReadDatabasePath());
            say(QStringLiteral("done"));
        } else if (command == u"instance") {
            say(core::takeInstanceLock() ? QStringLiteral("running") : QStringLiteral("already running"));
            std::string line;
            std::getline(std::cin, line);
        } else if (command == u"die-mid-commit") {
            dieMidCommit();
        } else {
            return 2;
        }
    } catch (const db::Error& e) {
        say(QStringLiteral("error %1").arg(e.number()));
        std::cerr << e.message().toStdString() << std::endl;
    }
    return 0;
}
