// kovlu-newdb as an installation runs it: the password from the environment, a new file only.

#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Holds characters outside ASCII, so the password's way through the environment is covered too;
// run() hands it over and the first test opens the new database with it.
const QString kPassword = QStringLiteral("newdb-パスワード");

struct Outcome {
    int exitCode;
    QByteArray error;
};

// Runs a tool of the program folder as an installation does, under the umask given.
Outcome run(const char* tool, const QStringList& args, mode_t mask = 022) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVLU_DB_PASSWORD"), kPassword);
    p.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the umask applies to the tool alone and the test
    // process keeps its own.
    p.setChildProcessModifier([mask] { ::umask(mask); });
    p.start(QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR")).filePath(QString::fromLatin1(tool)), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), p.readAllStandardError()};
}

Outcome newdb(const QStringList& args) {
    return run("kovlu-newdb", args);
}

// Empty also when the file cannot be opened, so an empty result does not show that the file
// exists.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(NewDatabaseCommand, WritesAnEncryptedCurrentDatabaseAndNeverOverwrites) {
    QTemporaryDir dir;
    // Japanese, a space and a comma in the folder name check that the path reaches the tool as one
    // unchanged argument.
    const QString path = dir.filePath(QStringLiteral("新しい フォルダ,1/kovlu.mdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));

    const Outcome first = newdb({path});
    ASSERT_EQ(first.exitCode, 0) << first.error.toStdString();
    const QByteArray written = contents(path);
    EXPECT_FALSE(written.startsWith("SQLite format 3")) << "the file is encrypted";
    {
        // The block closes this connection before the second run and the byte comparison below.
        const db::Connection c = db::Connection::open(path, kPassword);
        EXPECT_EQ(schema::readVersion(c), schema::currentVersion());
        for (const QString& table : schema::tables(schema::currentVersion()))
            EXPECT_TRUE(c.hasTable(table)) << table.toStdString();
    }

    const Outcome again = newdb({path});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_FALSE(again.error.isEmpty());
    EXPECT_FALSE(again.error.contains(kPassword.toUtf8()));
    EXPECT_EQ(contents(path), written) << "an existing file is left as it was";

    const QString nowhere = dir.filePath(QStringLiteral("no-such-folder/kovlu.mdb"));
    EXPECT_EQ(newdb({nowhere}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(newdb({}).exitCode, 2) << "no path: the usage";
}

// A new database takes the umask as every file the program writes: in a group's shared folder
// (umask 002) the group may write it; under 077 only its owner may read it.
TEST(NewDatabaseCommand, TheNewFileTakesTheUmask) {
    QTemporaryDir dir;
    const struct {
        const char* tool;
        QStringList options;
    } tools[] = {{"kovlu-newdb", {}}, {"kovlu-gendata", {QStringLiteral("--patients"), QStringLiteral("3")}}};
    // Each mode is 0666 without the bits of the umask: 0666 with 007 taken away is 0660.
    const struct {
        mode_t umask;
        mode_t mode;
    } masks[] = {{002, 0664}, {007, 0660}, {077, 0600}, {022, 0644}};
    for (const auto& t : tools) {
        for (const auto& m : masks) {
            // to_string writes decimal, as the file name below does: umask 022 shows as 18.
            SCOPED_TRACE(std::string(t.tool) + " umask " + std::to_string(m.umask));
            // One name for each pair of tool and umask, since the runs share a folder and
            // kovlu-newdb refuses a path that exists.
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.mdb").arg(QString::fromLatin1(t.tool)).arg(m.umask));
            const Outcome o = run(t.tool, QStringList{path} + t.options, m.umask);
            ASSERT_EQ(o.exitCode, 0) << o.error.toStdString();
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            // 07777 drops the file type bits of st_mode; both sides are octal text, so a failure
            // reads like a mode.
            EXPECT_EQ(QString::number(st.st_mode & 07777, 8), QString::number(m.mode, 8));
        }
    }
}
