#pragma once
// Another running copy of the program (kovlu_test_peer, see peer.cpp) on a test's program folder,
// as another PC or another OS user of the department would run it.

#include "platform/data/password.h"
#include "support/programfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>
#include <stdexcept>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core_tests {

inline constexpr uid_t kNobody = 65534;

// An OS user another copy runs as under root, by number: no such user need exist on the system.
struct OsUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    mode_t umask = 022; // a user's usual umask: what the program creates must not rely on it
};
inline const OsUser kNobodyUser{kNobody, kNobody, {}};
// Two users of the department's group 3000, each with a primary group of their own.
inline constexpr gid_t kDepartment = 3000;
inline const OsUser kUser2001{2001, 2001, {kDepartment}};
inline const OsUser kUser2002{2002, 2002, {kDepartment}};

// The peer program as the ordinary user can run it: under root, a copy in a folder everyone may
// enter, since the build folder may lie where that user cannot reach (under /root, say).
inline QString peerProgram(bool asOrdinaryUser) {
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/kovlu_test_peer");
    if (!asOrdinaryUser || ::geteuid() != 0)
        return built;
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kovlu_test_peer"));
    if (!QFile::exists(copy) &&
        !(QFile::copy(built, copy) &&
          QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther)))
        throw std::runtime_error("the other copy (kovlu_test_peer) cannot be made runnable for nobody");
    return copy;
}

// Another running copy of the program. Killed if the test ends before it does.
class Peer {
public:
    Peer(const QString& folder, const QStringList& args, std::optional<OsUser> as = std::nullopt,
         const QString& password = QString::fromUtf16(testing_support::kTestPassword)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(db::kPasswordVariable), password);
        process_.setProcessEnvironment(environment);
        if (as && ::geteuid() == 0)
            process_.setChildProcessModifier([user = *as] {
                if (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                    ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                    ::setresuid(user.uid, user.uid, user.uid) != 0)
                    ::_exit(127);
                ::umask(user.umask);
            });
        process_.start(peerProgram(as.has_value()), QStringList{folder} + args);
        if (!process_.waitForStarted())
            throw std::runtime_error("the other copy (kovlu_test_peer) did not start: " +
                                     process_.errorString().toStdString());
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    ~Peer() { kill(); }
    // The line it prints about what happened.
    QString line() {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(60000))
                return QStringLiteral("(nothing said; %1)")
                    .arg(QString::fromUtf8(process_.readAllStandardError()));
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Closes its input: a held database is closed, a stopped step goes on.
    void closeInput() { process_.closeWriteChannel(); }
    // Closes its input and waits for its end.
    void finish() {
        process_.closeWriteChannel();
        process_.waitForFinished(60000);
    }
    // Kills it as kill -9 does, wherever it is.
    void kill() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // What it wrote on its error output (the message of a refused step), once it has ended.
    QString errors() {
        finish();
        return QString::fromUtf8(process_.readAllStandardError()).trimmed();
    }

private:
    QProcess process_;
};

} // namespace core_tests
