// The Jet reader against a real Jet 4 file from Debian's archive (Monitor.mdb of the package
// mrtg-contrib, fetched by scripts/fixtures.sh), compared with what mdbtools' own mdb-export prints
// for it.

#include "tools/import/jetsource.h"

#include "platform/data/error.h"
#include "support/printers.h"
#include "tools/import/boundedread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What an mdbtools program prints; its error output is part of the failure when it fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    const bool finished = p.waitForFinished(120000);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(u' ').toStdString() << " failed ("
                      << (finished ? p.exitCode() : -1) << "): " << p.errorString().toStdString() << "\n"
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One CSV line of mdb-export (quoted texts, no line breaks inside in this file).
QStringList splitCsv(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

QString asExported(const QVariant& v) {
    if (!v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return v.toString();
    }
}

QString monitorMdb() {
    return QStringLiteral(KOVLU_FIXTURES_DIR "/Monitor.mdb");
}

// The real file is fetched by the set-up, not by the tests: without it they fail, saying so.
::testing::AssertionResult monitorMdbFetched() {
    if (QFile::exists(monitorMdb()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "missing " << monitorMdb().toStdString()
           << ": ./test.sh fetches it (scripts/fixtures.sh " KOVLU_FIXTURES_DIR ")";
}

} // namespace

TEST(JetSource, ReadsWhatMdbExportReads) {
    ASSERT_TRUE(monitorMdbFetched());
    const QString mdb = monitorMdb();

    const importer::JetSource source(mdb);
    const QStringList expectedTables =
        run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), mdb}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(source.tables(), expectedTables);

    for (const QString& table : expectedTables) {
        const QStringList lines = run(QStringLiteral("mdb-export"),
                                      {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), mdb, table})
                                      .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << table.toStdString();
        QStringList header;
        for (const auto& c : source.columns(table))
            header << c.name;
        EXPECT_EQ(header, splitCsv(lines.first()));
        int n = 0;
        source.readRows(table, [&](const QVariantList& row) {
            ++n;
            ASSERT_LT(n, lines.size());
            const QStringList expected = splitCsv(lines[n]);
            ASSERT_EQ(expected.size(), row.size());
            for (int i = 0; i < row.size(); ++i) {
                if (row[i].typeId() == QMetaType::Double)
                    EXPECT_DOUBLE_EQ(row[i].toDouble(), expected[i].toDouble()) << header[i].toStdString();
                else
                    EXPECT_EQ(asExported(row[i]), expected[i]) << header[i].toStdString();
            }
        });
        EXPECT_EQ(n, lines.size() - 1) << table.toStdString();
    }
}

TEST(JetSource, RefusesAFileThatIsNotJet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'z'));
    f.close();
    EXPECT_THROW(importer::JetSource{path}, db::Error);
}

// The child's reading hands over exactly what the reader reads in its own process, and leaves no
// copy of the file behind.
TEST(BoundedRead, HandsOverWhatTheReaderReads) {
    ASSERT_TRUE(monitorMdbFetched());
    const QString mdb = monitorMdb();
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto bounded = importer::readAccessFile(mdb, importer::boundsFor(QFileInfo(mdb).size()));
    qputenv("TMPDIR", savedTemp);
    EXPECT_TRUE(QDir(temp.path()).isEmpty());

    const importer::JetSource direct(mdb);
    ASSERT_EQ(bounded->tables(), direct.tables());
    for (const QString& table : direct.tables()) {
        QStringList names;
        for (const auto& c : bounded->columns(table))
            names << c.name + u' ' + QString::number(int(c.kind));
        QStringList expected;
        for (const auto& c : direct.columns(table))
            expected << c.name + u' ' + QString::number(int(c.kind));
        EXPECT_EQ(names, expected);
        QList<QVariantList> rows;
        QList<QVariantList> expectedRows;
        bounded->readRows(table, [&](const QVariantList& r) { rows << r; });
        direct.readRows(table, [&](const QVariantList& r) { expectedRows << r; });
        EXPECT_EQ(rows, expectedRows) << table.toStdString();
        EXPECT_FALSE(rows.isEmpty());
    }
}

namespace {

// What a program of the importer writes on its error output, after ending with 1 within two minutes.
QString failureOf(const QString& program, const QStringList& args, const QString& tempFolder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tempFolder);
    env.insert(QStringLiteral("KOVLU_DB_PASSWORD"), QStringLiteral("パスワード"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 1) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardError()).trimmed();
}

} // namespace

// A damaged file (ten bytes changed, on which the reader loops and grows without end) ends the
// reading at its bound with a message naming the user's file; no copy of it is left. Read within
// 8 MB and 5 seconds: the program's own bounds (boundsFor) are reached the same way, only later.
// Either bound ends it with the same message: the memory at once, except under AddressSanitizer,
// whose reserved shadow memory leaves an address-space bound nothing to hold, and the time does.
TEST(BoundedRead, ADamagedFileIsReportedAsDamagedNamingTheUsersFile) {
    ASSERT_TRUE(monitorMdbFetched());
    QTemporaryDir dir;
    QFile intact(monitorMdb());
    ASSERT_TRUE(intact.open(QIODevice::ReadOnly));
    QByteArray bytes = intact.readAll();
    ASSERT_EQ(bytes.size(), 110592);
    bytes.replace(108704, 10, QByteArray(10, '\xff'));
    const QString damagedFile = dir.filePath(QStringLiteral("古い データ.mdb"));
    QFile damaged(damagedFile);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    QTemporaryDir temp;
    const QString message = failureOf(QStringLiteral(KOVLU_BOUNDED_READER),
                                      {damagedFile, QStringLiteral("8"), QStringLiteral("5")}, temp.path());
    EXPECT_TRUE(message.startsWith(damagedFile + QStringLiteral(" は壊れているため読めません")))
        << message.toStdString();
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The program says why it cannot read a file, naming it, and leaves no new database and no copy.
TEST(BoundedRead, AnImportThatCannotReadTheFileSaysWhyAndLeavesNothing) {
    QTemporaryDir dir;
    const QString notJet = dir.filePath(QStringLiteral("x.mdb"));
    QFile other(notJet);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(8192, 'z'));
    other.close();

    QTemporaryDir temp;
    const QString target = dir.filePath(QStringLiteral("new.mdb"));
    EXPECT_EQ(failureOf(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/kovlu-import"),
                        {notJet, target}, temp.path()),
              notJet + QStringLiteral(" を Access のデータベースとして読めません。"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

namespace {
int sourceReads = 0;
// The source as a network share that drops after its first megabyte: an error, or an early end.
ssize_t failingRead(int fd, void* buffer, size_t bytes) {
    if (sourceReads++ == 0)
        return ::read(fd, buffer, bytes);
    errno = EIO;
    return -1;
}
ssize_t shortRead(int fd, void* buffer, size_t bytes) {
    return sourceReads++ == 0 ? ::read(fd, buffer, bytes) : 0;
}
} // namespace

// A read error of the source is no end of the file: the import stops with a message naming the
// file before anything is read from a truncated copy (and so before anything is written).
TEST(BoundedRead, AReadErrorOfTheSourceStopsTheImportNamingTheFile) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("共有 フォルダ.mdb"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(3 << 20, 'z');
    QFile intact(monitorMdb()); // its first page, so that the file is taken for one and copied
    ASSERT_TRUE(monitorMdbFetched());
    ASSERT_TRUE(intact.open(QIODevice::ReadOnly));
    bytes.replace(0, 4096, intact.read(4096));
    file.write(bytes);
    file.close();
    const struct {
        const char* what;
        importer::ReadFunction read;
    } cases[] = {{"a read error midway", &failingRead}, {"an end before the file's end", &shortRead}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sourceReads = 0;
        importer::setSourceRead(c.read);
        try {
            importer::readAccessFile(source, importer::boundsFor(3 << 20));
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::kFileAccess);
            EXPECT_TRUE(
                e.message().startsWith(source + QStringLiteral(" の読み取り中にエラーが発生したため")))
                << e.message().toStdString();
        }
        importer::setSourceRead(nullptr);
    }
}
