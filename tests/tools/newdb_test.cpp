// kovlu-newdb as an installation runs it: the password from the environment, a new file only.

#include "core/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("newdb-パスワード");

struct Outcome {
    int exitCode;
    QByteArray error;
};

Outcome newdb(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVLU_DB_PASSWORD"), kPassword);
    p.setProcessEnvironment(env);
    p.start(QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR")).filePath(QStringLiteral("kovlu-newdb")), args);
    EXPECT_TRUE(p.waitForFinished());
    return {p.exitCode(), p.readAllStandardError()};
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(NewDatabaseCommand, WritesAnEncryptedCurrentDatabaseAndNeverOverwrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("新しい フォルダ,1/kovlu.mdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));

    const Outcome first = newdb({path});
    ASSERT_EQ(first.exitCode, 0) << first.error.toStdString();
    const QByteArray written = contents(path);
    EXPECT_FALSE(written.startsWith("SQLite format 3")) << "the file is encrypted";
    {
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
