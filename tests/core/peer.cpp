// Another running copy of the program on the same database, for the tests of the shared file: it
// points the application context at a program folder, as the program does at start, does one
// thing there as another PC would, and prints what happened on one line.
//
//   kovlu_test_peer FOLDER hold              opens the database as the windows do ("open") and
//                                            keeps it open until its input closes
//   kovlu_test_peer FOLDER save NAME [MS]    adds the doctor NAME through such a connection, waiting
//                                            at most MS for a copy that maintains the file ("saved")
//   kovlu_test_peer FOLDER compact           compacts the database ("done")
//   kovlu_test_peer FOLDER restore FILE      restores FILE over it, the day's safety copy aside ("done")
//   kovlu_test_peer FOLDER die-mid-commit    writes many rows in one transaction and is killed once
//                                            part of them reached the file, before the commit
// A refused step prints "error <number>".

#include "core/maintenance.h"
#include "core/settingsfile.h"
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
    const QString command = args[2];
    try {
        if (command == u"hold") {
            db::Connection c = core::OpenOwnConnection();
            say(QStringLiteral("open"));
            std::string line;
            std::getline(std::cin, line);
        } else if (command == u"save" && args.size() >= 4) {
            if (args.size() >= 5)
                db::setUseWait(std::chrono::milliseconds(args[4].toLongLong()));
            core::OpenOwnConnection().execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES (?)"),
                                              {args[3]});
            say(QStringLiteral("saved"));
        } else if (command == u"compact") {
            core::compactDatabase(core::ReadDatabasePath(), password(), app::programFolder());
            say(QStringLiteral("done"));
        } else if (command == u"restore" && args.size() >= 4) {
            core::restoreDatabase(core::ReadDatabasePath(), password(), args[3],
                                  core::restoreSafetyCopyPath(app::programFolder(), app::now().date()));
            say(QStringLiteral("done"));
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
