// The conversion of rows from an existing database into a new one of its version, with rows
// given as data; and what the importer takes as an Access file to read at all.

#include "tools/import/importer.h"

#include "core/schema.h"
#include "support/programfolder.h"
#include "support/smalldisk.h"
#include "tools/import/boundedread.h"
#include "tools/import/jetsource.h"
#include "upgrade/steps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using importer::Kind;
using importer::MemorySource;
using importer::SourceColumn;

namespace {

const QString kPassword = QString::fromUtf16(testing_support::kTestPassword);

MemorySource::Table diagnoses(bool withCode) {
    MemorySource::Table t{QStringLiteral("診断名(ICD10)"),
                          {{QStringLiteral("診断ID"), Kind::Integer}, {QStringLiteral("診断名"), Kind::Text}},
                          {{1, QStringLiteral("-")}, {2, QStringLiteral("統合失調症")}}};
    if (withCode) {
        t.columns.push_back({QStringLiteral("ICDコード"), Kind::Text});
        t.rows[0].push_back(QStringLiteral("-"));
        t.rows[1].push_back(QStringLiteral("F20"));
    }
    return t;
}

MemorySource::Table version(const QString& text) {
    return {QStringLiteral("バージョン"),
            {{QStringLiteral("バージョンID"), Kind::Integer}, {QStringLiteral("バージョン"), Kind::Text}},
            {{1, text}}};
}

MemorySource::Table episodes() {
    return {QStringLiteral("入退院情報"),
            {{QStringLiteral("入退院ID"), Kind::Integer},
             {QStringLiteral("カルテID"), Kind::Integer},
             {QStringLiteral("入院日"), Kind::Date},
             {QStringLiteral("退院日"), Kind::Date},
             {QStringLiteral("入院中の自殺企図"), Kind::Bool},
             {QStringLiteral("外入の別"), Kind::Bool}},
            {{5, 100, QDateTime(QDate(2024, 7, 1), QTime(0, 0)), QVariant(), true, false},
             {9, 100, QDateTime(QDate(2024, 7, 2), QTime(9, 30)), QDateTime(QDate(2024, 7, 31), QTime(0, 0)), false,
              true}}};
}

QString importTo(const testing_support::ProgramFolder& folder, const MemorySource& source) {
    const QString target = folder.file(QStringLiteral("new.db"));
    importer::importDatabase(source, target, kPassword);
    return target;
}

} // namespace

TEST(Importer, VersionByTheCheckersProbes) {
    struct Case {
        QVector<MemorySource::Table> tables;
        QString version;
    };
    const Case cases[] = {
        {{diagnoses(false)}, QStringLiteral("1.000")},
        {{diagnoses(false), version(QStringLiteral("5.601"))}, QStringLiteral("1.000")}, // the column probe first
        {{diagnoses(true)}, QStringLiteral("2.086")},
        {{diagnoses(true), version(QStringLiteral("3.429"))}, QStringLiteral("3.429")},
        {{diagnoses(true), version(QStringLiteral("5.601"))}, QStringLiteral("5.601")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importer::detectVersion(MemorySource(c.tables)), c.version);
    for (const QString& bad : {QStringLiteral("5.601 "), QStringLiteral("6.000"), QString()})
        EXPECT_THROW(importer::detectVersion(MemorySource({diagnoses(true), version(bad)})), db::Error) << bad.toStdString();
}

TEST(Importer, RowsArriveConvertedAndKeysContinue) {
    testing_support::ProgramFolder folder;
    MemorySource::Table certificate{
        QStringLiteral("32条診断書"),
        {{QStringLiteral("カルテID"), Kind::Integer}, {QStringLiteral("身体合併症"), Kind::Text, true}},
        {{100, QStringLiteral("高血圧          ")}}};
    const MemorySource source({diagnoses(true), version(QStringLiteral("5.601")), episodes(), certificate});
    db::Connection c = db::Connection::open(importTo(folder, source), kPassword);

    EXPECT_EQ(schema::readVersion(c), QStringLiteral("5.601"));
    db::Statement s = c.prepare(QStringLiteral(
        "SELECT 入退院ID, 入院日, 退院日, 入院中の自殺企図, 外入の別, 時間外頻度 FROM 入退院情報 ORDER BY 入退院ID"));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0), QVariant(5LL));
    EXPECT_EQ(s.value(1), QVariant(QStringLiteral("2024-07-01")));
    EXPECT_FALSE(s.value(2).isValid());
    EXPECT_EQ(s.value(3), QVariant(-1LL));
    EXPECT_EQ(s.value(4), QVariant(0LL));
    EXPECT_EQ(s.value(5), QVariant(1LL)) << "a column the file lacks takes its default";
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(1), QVariant(QStringLiteral("2024-07-02 09:30:00")));
    EXPECT_EQ(s.value(4), QVariant(-1LL));

    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (100)"));
    EXPECT_EQ(c.lastInsertRowId(), 10) << "the key sequence continues above the highest";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 身体合併症 FROM \"32条診断書\"")), QVariant(QStringLiteral("高血圧")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM \"診断名(ICD10)\"")).toInt(), 2)
        << "the file's masters replace the seeded ones";
}

TEST(Importer, OlderVersionBuildsThatVersion) {
    testing_support::ProgramFolder folder;
    db::Connection c = db::Connection::open(importTo(folder, MemorySource({diagnoses(false)})), kPassword);
    EXPECT_FALSE(c.hasTable(QStringLiteral("バージョン")));
    EXPECT_FALSE(c.hasColumn(QStringLiteral("診断名(ICD10)"), QStringLiteral("ICDコード")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 診断名 FROM \"診断名(ICD10)\" WHERE 診断ID = 2")),
              QVariant(QStringLiteral("統合失調症")));
}

TEST(Importer, WhatDoesNotFitStopsTheImportAndLeavesNothing) {
    testing_support::ProgramFolder folder;
    MemorySource::Table patients{
        QStringLiteral("患者情報"),
        {{QStringLiteral("カルテID"), Kind::Integer}, {QStringLiteral("生活保護"), Kind::Text}},
        {{100, QStringLiteral("短い")}, {4711, QString(101, u'あ')}}};
    MemorySource::Table unknownColumn{QStringLiteral("患者情報"),
                                      {{QStringLiteral("カルテID"), Kind::Integer}, {QStringLiteral("独自の列"), Kind::Text}},
                                      {{1, QStringLiteral("x")}}};
    const struct {
        MemorySource::Table table;
        const char* expected[3];
    } cases[] = {
        {patients, {"患者情報", "4711", "生活保護"}},
        {unknownColumn, {"患者情報", "独自の列", "-"}},
    };
    for (const auto& c : cases) {
        const MemorySource source({diagnoses(true), version(QStringLiteral("5.601")), c.table});
        const QString target = folder.file(QStringLiteral("new.db"));
        try {
            importer::importDatabase(source, target, kPassword);
            ADD_FAILURE() << "imported what does not fit";
        } catch (const db::Error& e) {
            for (const char* part : c.expected)
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(part))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_THROW(importer::importDatabase(MemorySource({diagnoses(true)}), folder.path(), kPassword), db::Error)
        << "an existing target is never overwritten";
}

TEST(Importer, AnImportedBaseDatabaseWalksUpToTheCurrentVersion) {
    testing_support::ProgramFolder folder;
    MemorySource::Table patients{QStringLiteral("患者情報"),
                                 {{QStringLiteral("カルテID"), Kind::Integer},
                                  {QStringLiteral("氏名"), Kind::Text},
                                  {QStringLiteral("介護度"), Kind::Integer}},
                                 {{100, QStringLiteral("山田太郎"), 99}}};
    MemorySource::Table episodes{QStringLiteral("入退院情報"),
                                 {{QStringLiteral("入退院ID"), Kind::Integer},
                                  {QStringLiteral("カルテID"), Kind::Integer},
                                  {QStringLiteral("入院日"), Kind::Date}},
                                 {{7, 100, QDateTime(QDate(2006, 4, 1), QTime(0, 0))}}};
    MemorySource::Table examinations{
        QStringLiteral("検査情報"),
        {{QStringLiteral("入退院ID"), Kind::Integer}, {QStringLiteral("検査(ＣＴ)"), Kind::Text}},
        {{7, QStringLiteral("異常なし")}}};
    db::Connection c = db::Connection::open(
        importTo(folder, MemorySource({diagnoses(false), patients, episodes, examinations})), kPassword);
    for (const QString& version : upgrade::stepVersions())
        upgrade::runStep(c, version);

    EXPECT_EQ(schema::readVersion(c), QStringLiteral("5.601"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 介護度 FROM 患者情報 WHERE カルテID = 100")), QVariant(1LL))
        << "3.902 resets a care level outside 1 to 7";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"検査(CT)0\" FROM 検査情報 WHERE 入退院ID = 7")),
              QVariant(QStringLiteral("異常なし")))
        << "5.317 copies the old examination texts";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 入院日 FROM 入退院情報 WHERE 入退院ID = 7")),
              QVariant(QStringLiteral("2006-04-01")));
    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (100)"));
    EXPECT_EQ(c.lastInsertRowId(), 8);
}

namespace {

// The real Jet 4 file of the fixtures (scripts/fixtures.sh, fetched by ./test.sh).
const QString kMonitorMdb = QStringLiteral(KOVLU_FIXTURES_DIR "/Monitor.mdb");

// What the import reads of its source, through the read its copy is taken with.
qint64 bytesRead = 0;
QString growAt; // a file that grows by a megabyte at the first read
ssize_t countingRead(int fd, void* buffer, size_t bytes) {
    if (!growAt.isEmpty()) {
        QFile f(growAt);
        if (f.open(QIODevice::Append))
            f.write(QByteArray(1 << 20, 'g'));
        growAt.clear();
    }
    const ssize_t n = ::read(fd, buffer, bytes);
    if (n > 0)
        bytesRead += n;
    return n;
}

class AccessSource : public ::testing::Test {
protected:
    void SetUp() override {
        bytesRead = 0;
        growAt.clear();
        importer::setSourceRead(&countingRead);
    }
    void TearDown() override {
        importer::setSourceRead(nullptr);
        qputenv("TMPDIR", savedTemp_);
    }
    // The work copy's folder: one that does not exist, so that a copy begun fails otherwise than
    // the refusal a test expects.
    void noTemporaryFolder() {
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath(QStringLiteral("no-temp"))));
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
        return path;
    }
    // A file of `size` bytes that begins with `bytes`, the rest a hole.
    QString sparseFile(const QString& name, const QByteArray& bytes, qint64 size) const {
        const QString path = file(name, bytes);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite) && f.resize(size)) << path.toStdString();
        return path;
    }
    // The first bytes of an Access file's first page, naming `engine` of `version`.
    static QByteArray head(const char* engine, char version) {
        QByteArray h(4096, '\0');
        h[1] = 1;
        h.replace(4, 15, engine);
        h[0x14] = version;
        return h;
    }

    QTemporaryDir dir_;
    const QByteArray savedTemp_ = qgetenv("TMPDIR");
};

// A device, a pipe, a folder or a file that does not begin as an Access file is refused at once,
// naming it, after reading no more than the head of its first page: nothing is copied (a copy
// begun would fail on the missing work folder), and a device or a pipe is never read at all.
TEST_F(AccessSource, WhatIsNoAccessFileIsRefusedBeforeAnythingIsCopied) {
    const QString pipe = dir_.filePath(QStringLiteral("pipe.mdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString sparse = dir_.filePath(QStringLiteral("sparse.mdb"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30));
    }
    // Headers of both engines on files one page larger than the engine makes (1 GB, 2 GB).
    const QString largeJet3 = sparseFile(QStringLiteral("large3.mdb"), head("Standard Jet DB", 0),
                                         (qint64(1) << 30) + 2048);
    const QString largeJet4 = sparseFile(QStringLiteral("large4.mdb"), head("Standard Jet DB", 1),
                                         (qint64(3) << 30));
    const QString later = file(QStringLiteral("2007.accdb"), head("Standard ACE DB", 2));
    const QString laterVersion = file(QStringLiteral("v2.mdb"), head("Standard Jet DB", 2));
    const QString shortFile = file(QStringLiteral("short.mdb"), head("Standard Jet DB", 1).left(0x10));
    const QString notAccess = QStringLiteral(" を Access のデータベースとして読めません。");
    const struct {
        const char* what;
        QString path;
        QString message;
        qint64 mostRead;
    } cases[] = {
        {"a device", QStringLiteral("/dev/zero"),
         QStringLiteral("/dev/zero は通常のファイルではありません（デバイス）。"), 0},
        {"a named pipe", pipe, pipe + QStringLiteral(" は通常のファイルではありません（名前付きパイプ）。"),
         0},
        {"a folder", dir_.path(),
         dir_.path() + QStringLiteral(" は通常のファイルではありません（フォルダ）。"), 0},
        {"a sparse file of 2 GB without a header", sparse, sparse + notAccess, 4096},
        {"a Jet 3 file past 1 GB", largeJet3,
         largeJet3 + QStringLiteral(" は Access のデータベースとしては大きすぎます（Jet 3 のファイルは 1 GB までです）。"),
         4096},
        {"a Jet 4 file of 3 GB", largeJet4,
         largeJet4 + QStringLiteral(" は Access のデータベースとしては大きすぎます（Jet 4 のファイルは 2 GB までです）。"),
         4096},
        {"a file of a later Access", later, later + notAccess, 4096},
        {"a later version of the Jet header", laterVersion, laterVersion + notAccess, 4096},
        {"a file shorter than the header", shortFile, shortFile + notAccess, 4096},
    };
    noTemporaryFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bytesRead = 0;
        try {
            importer::readAccessFile(c.path);
            ADD_FAILURE() << "read";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
        EXPECT_LE(bytesRead, c.mostRead);
    }
}

// A file of 2 GB (as large as a Jet 4 file may be) with a Jet 4 header and nothing but holes after
// it: only its data is read and copied, so the copy fits a work folder of a megabyte, and it is
// refused as no database its reader can read.
TEST_F(AccessSource, AFileOfHolesIsCopiedAsItsDataAndRefused) {
    const QString holes = sparseFile(QStringLiteral("holes.mdb"), head("Standard Jet DB", 1), qint64(2) << 30);
    testing_support::SmallDisk temporary(1 << 20);
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    try {
        importer::readAccessFile(holes);
        ADD_FAILURE() << "read";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), holes + QStringLiteral(" を Access のデータベースとして読めません。"));
    }
    EXPECT_EQ(bytesRead, 4096);
}

// A real Access file is read, and of it only the size it had when it was opened: a file that grows
// while it is copied (a copy still writing it) is not followed.
TEST_F(AccessSource, ARealAccessFileIsReadToTheSizeItHadWhenOpened) {
    ASSERT_TRUE(QFile::exists(kMonitorMdb))
        << "missing " << kMonitorMdb.toStdString()
        << ": ./test.sh fetches it (scripts/fixtures.sh " KOVLU_FIXTURES_DIR ")";
    const QString path = dir_.filePath(QStringLiteral("古い データ.mdb"));
    ASSERT_TRUE(QFile::copy(kMonitorMdb, path));
    const qint64 size = QFileInfo(path).size();
    growAt = path;
    const auto source = importer::readAccessFile(path);
    EXPECT_EQ(bytesRead, size);
    EXPECT_EQ(source->tables(), importer::JetSource(kMonitorMdb).tables());
    EXPECT_FALSE(source->tables().isEmpty());
}

} // namespace
