// The database's password and keys stay inside the processes that hold them: the program and each
// tool run as an ordinary user (2001) with the password in their environment and core files
// allowed, as a new user's desktop may have it. Seen from outside while they run: what
// /proc/<pid>/environ shows, whether another process of that user may attach to them, what a crash
// leaves on disk. The tests run as root, as CI does.

#include "core/schema.h"
#include "support/programfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr uid_t kUser = 2001;
constexpr gid_t kGroup = 3000;
const QByteArray kPassword = "secrets-test-パスワード-7f3a";

// A folder the user may write into, removed (as root) when the test ends.
struct UserFolder {
    QTemporaryDir dir;
    UserFolder() {
        if (!dir.isValid() || ::chown(QFile::encodeName(dir.path()).constData(), kUser, kGroup) != 0 ||
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755) != 0)
            throw std::runtime_error("no folder for user 2001 (the test needs root, as CI runs)");
    }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void give(const QString& path) const {
        if (::chown(QFile::encodeName(path).constData(), kUser, kGroup) != 0)
            throw std::runtime_error("cannot give " + path.toStdString() + " to user 2001");
    }
    // A copy of a program of the build in this folder (the build folder may be out of the user's reach).
    QString program(const QString& name) const {
        const QString built = QString::fromLocal8Bit(qgetenv("KOVLU_PROGRAM_DIR")) + u'/' + name;
        const QString copy = file(name);
        if (!QFile::copy(built, copy))
            throw std::runtime_error("the program " + built.toStdString() + " is missing (build it first)");
        return copy;
    }
};

// A process started as the user: the password in its environment, core files allowed, its working
// folder `folder`; traced by this process when asked (stopping at its exit).
pid_t startAsUser(const QString& program, const QStringList& args, const QString& folder, bool traced) {
    std::vector<std::string> argv{QFile::encodeName(program).toStdString()};
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    std::vector<std::string> envp{"KOVLU_DB_PASSWORD=" + kPassword.toStdString(), "QT_QPA_PLATFORM=offscreen",
                                  "HOME=" + folder.toStdString(), "TZ=Asia/Tokyo", "LANG=C.UTF-8"};
    std::vector<char*> av;
    for (std::string& a : argv)
        av.push_back(a.data());
    av.push_back(nullptr);
    std::vector<char*> ev;
    for (std::string& e : envp)
        ev.push_back(e.data());
    ev.push_back(nullptr);
    const std::string cwd = folder.toStdString();
    const gid_t groups[] = {kGroup};

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        const rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_CORE, &unlimited) != 0 || ::chdir(cwd.c_str()) != 0 ||
            ::setgroups(1, groups) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
            ::setresuid(kUser, kUser, kUser) != 0)
            ::_exit(126);
        if (traced && (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || ::raise(SIGSTOP) != 0))
            ::_exit(126);
        ::execve(av[0], av.data(), ev.data());
        ::_exit(127);
    }
    return pid;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a process shows from outside: as root (who may read it all).
struct Outside {
    bool environHasPassword = false;
    bool ownedByUser =
        false; // its private /proc files: the user's while it is dumpable, root's once it is not
    bool mayDumpCore = false; // its core size limit
};

Outside lookAt(pid_t pid) {
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    Outside o;
    o.environHasPassword = readAll(proc + QStringLiteral("/environ")).contains(kPassword);
    struct stat st = {};
    o.ownedByUser = ::stat(QFile::encodeName(proc + QStringLiteral("/environ")).constData(), &st) == 0 &&
                    st.st_uid == kUser;
    for (const QByteArray& line : readAll(proc + QStringLiteral("/limits")).split('\n'))
        if (line.startsWith("Max core file size"))
            o.mayDumpCore = line.simplified().split(' ').value(4) != "0";
    return o;
}

// Whether another process of the user may attach to `pid`, or read its environment.
bool userMayTrace(pid_t pid) {
    const std::string environ = "/proc/" + std::to_string(pid) + "/environ";
    const pid_t other = ::fork();
    if (other == 0) {
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 ||
            ::setresuid(kUser, kUser, kUser) != 0)
            ::_exit(126);
        const bool attached = ::ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) == 0;
        if (attached) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        }
        const bool readsEnviron = ::access(environ.c_str(), R_OK) == 0;
        ::_exit(attached || readsEnviron ? 1 : 0);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        throw std::runtime_error("the second process of user 2001 did not run");
    return WEXITSTATUS(status) == 1;
}

QStringList coreFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("core*")}, QDir::Files);
}

} // namespace

// The program with its database open (the main menu's connection registered in the lock file):
// its environment no longer holds the password, the user's other processes cannot attach to it,
// and a crash writes no core file.
TEST(Secrets, TheRunningProgramKeepsThemFromDiskAndFromTheUsersOtherProcesses) {
    UserFolder folder;
    const QString program = folder.program(QStringLiteral("kovlu"));
    const QString database = folder.file(QStringLiteral("kovlu.mdb"));
    schema::createFile(database, QString::fromUtf8(kPassword), schema::currentVersion()).close();
    QFile ini(folder.file(QStringLiteral("kovlu.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("\"" + QFile::encodeName(database) + "\"\r\n");
    ini.close();
    folder.give(database);

    const pid_t pid = startAsUser(program, {}, folder.dir.path(), false);
    const QString inUse = database + QStringLiteral(".users");
    int status = 0;
    while (!QFileInfo::exists(inUse)) {
        ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended before opening its database";
        QThread::msleep(10);
    }

    const Outside seen = lookAt(pid);
    EXPECT_FALSE(seen.environHasPassword);
    EXPECT_FALSE(userMayTrace(pid));

    ASSERT_EQ(::kill(pid, SIGSEGV), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_EQ(coreFiles(folder.dir.path()), QStringList());
}

// Each tool that reads the password, looked at as it ends (stopped there by this process, which
// traces it from its start): not dumpable, so neither a core file nor another process of the user
// can reach its memory, and the environment's password gone.
TEST(Secrets, EachToolHoldsThemAsTheProgramDoes) {
    const QString access = QStringLiteral(KOVLU_FIXTURES_DIR "/Monitor.mdb");
    ASSERT_TRUE(QFileInfo::exists(access))
        << "missing fixture " << access.toStdString() << " (scripts/fixtures.sh fetches it)";
    struct Case {
        const char* tool;
        QStringList args;
        int exitCode;
    };
    UserFolder folder;
    QFile::copy(access, folder.file(QStringLiteral("old.mdb")));
    folder.give(folder.file(QStringLiteral("old.mdb")));
    const Case cases[] = {
        {"kovlu-newdb", {folder.file(QStringLiteral("new.mdb"))}, 0},
        {"kovlu-gendata", {folder.file(QStringLiteral("generated.mdb")), QStringLiteral("--patients=3")}, 0},
        // An Access file of another program: read whole by the importer's child, then refused.
        {"kovlu-import",
         {folder.file(QStringLiteral("old.mdb")), folder.file(QStringLiteral("imported.mdb"))},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const pid_t pid =
            startAsUser(folder.program(QString::fromLatin1(c.tool)), c.args, folder.dir.path(), true);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the tool did not start";
        ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL), 0);
        bool looked = false;
        Outside seen;
        for (int signal = 0;;) {
            ASSERT_EQ(::ptrace(PTRACE_CONT, pid, nullptr, signal), 0);
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            if (WIFEXITED(status) || WIFSIGNALED(status))
                break;
            signal = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                seen = lookAt(pid);
                looked = true;
            } else if (WSTOPSIG(status) != SIGTRAP && WSTOPSIG(status) != SIGSTOP) {
                signal = WSTOPSIG(status); // the tool's own signals (the importer's child ending) go on
            }
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        ASSERT_TRUE(looked);
        EXPECT_FALSE(seen.environHasPassword);
        EXPECT_FALSE(seen.ownedByUser) << "dumpable, so traceable by the user's other processes";
        EXPECT_FALSE(seen.mayDumpCore);
    }
    EXPECT_EQ(coreFiles(folder.dir.path()), QStringList());
}
