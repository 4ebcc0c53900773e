// The start's single-instance check: a copy of the program that runs on this machine for this user
// stops a second start; whatever else lies at the lock's path (what a power cut, a killed copy,
// another host or another user left there) stops none.

#include "core/corefixture.h"
#include "core/frmsplash.h"
#include "core/peerprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::Peer;
using core_tests::ProgramEnded;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Starts the program's gate: true when it goes on to its check, false when it ended as a second
// copy (with the one box the second copy shows).
bool starts(CoreFixture& f) {
    const qsizetype before = f.boxes.size();
    try {
        auto* splash = new core::frmSplash;
        const bool waiting = splash->Timer1->isActive();
        delete splash;
        EXPECT_EQ(f.boxes.size(), before);
        return waiting;
    } catch (const ProgramEnded&) {
        EXPECT_EQ(f.boxes.size(), before + 1);
        if (f.boxes.size() == before + 1) {
            EXPECT_EQ(f.boxes.last().text, QStringLiteral("ソルメアは既に起動しています。"));
            EXPECT_EQ(f.boxes.last().title, QStringLiteral("ソルメア"));
            EXPECT_EQ(f.boxes.last().style, 0);
        }
        return false;
    }
}

} // namespace

// The first copy runs on; a second start ends with its message and leaves the first alone. Once
// the first is killed, nothing it left stops the next start.
TEST(SingleInstance, ARunningCopyStopsASecondStartAndNothingOnceItIsKilled) {
    CoreFixture f;
    Peer first(f.folder.path(), {QStringLiteral("instance")});
    ASSERT_EQ(first.line(), QStringLiteral("running"));
    EXPECT_FALSE(starts(f));
    EXPECT_EQ(f.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
    {
        Peer third(f.folder.path(), {QStringLiteral("instance")});
        EXPECT_EQ(third.line(), QStringLiteral("already running")) << "the first copy still holds it";
    }
    first.kill();
    EXPECT_TRUE(starts(f));
    // This copy now holds it, and its own later passes of the gate (after an upgrade step) pass.
    EXPECT_TRUE(starts(f));
    Peer another(f.folder.path(), {QStringLiteral("instance")});
    EXPECT_EQ(another.line(), QStringLiteral("already running"));
}

// What may lie at the lock's path while no copy of this user runs: each start goes on.
TEST(SingleInstance, WhatALockPathHoldsWithoutARunningCopyStopsNoStart) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"an empty file, as a power cut leaves it", [](const QString& p) { write(p, {}); }},
        {"garbage", [](const QString& p) { write(p, QByteArray("\xff\xfe\0garbage\n", 12)); }},
        {"100 MB of zeros",
         [](const QString& p) {
             QFile f(p);
             if (!f.open(QIODevice::WriteOnly) || !f.resize(100LL << 20))
                 throw std::runtime_error("cannot make 100 MB of zeros");
         }},
        {"the record of a copy on another host", [](const QString& p) { write(p, "1\nkovlu\nward-pc-07\n"); }},
        {"the record of a process that is gone", [](const QString& p) { write(p, "2147483646\nkovlu\n\n"); }},
        {"a folder",
         [](const QString& p) {
             if (!QDir().mkpath(p + QStringLiteral("/inside")))
                 throw std::runtime_error("cannot make the folder");
         }},
        {"a link to nowhere",
         [](const QString& p) {
             if (!QFile::link(QStringLiteral("/nonexistent/kovlu.lock"), p))
                 throw std::runtime_error("cannot make the link");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture f;
        c.make(app::context().lockPath);
        EXPECT_TRUE(starts(f));
    }
}

// Another OS user's copy from the same program folder, and the file it leaves, are that user's:
// neither stops this user's start.
TEST(SingleInstance, AnotherUsersCopyOrFileStopsNoStart) {
    ASSERT_EQ(::geteuid(), 0u) << "the test runs a copy as user 2001: it needs root, as CI runs";
    CoreFixture f;
    const QString lock = app::context().lockPath;
    write(lock, {});
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 2001, 2001), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.folder.path()).constData(), 0755), 0);
    Peer other(f.folder.path(), {QStringLiteral("instance")}, core_tests::kUser2001);
    ASSERT_EQ(other.line(), QStringLiteral("running"));
    EXPECT_TRUE(starts(f));
    other.kill();
    EXPECT_TRUE(starts(f));
}

// The program's own lock lies where no other host and no other user can leave one: in a folder of
// this user's alone, one per program folder.
TEST(SingleInstance, TheProgramsLockLiesInAFolderOfTheUsersAlone) {
    const QTemporaryDir a;
    const QTemporaryDir b;
    const QString lock = app::instanceLockPath(a.path());
    ASSERT_FALSE(lock.isEmpty());
    EXPECT_FALSE(lock.startsWith(a.path()));
    struct stat folder = {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(lock).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_EQ(folder.st_mode & 077, 0u);
    EXPECT_EQ(app::instanceLockPath(a.path() + QStringLiteral("/")), lock);
    EXPECT_NE(app::instanceLockPath(b.path()), lock);
}
