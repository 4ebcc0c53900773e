// The conversion of rows from an existing database into a new one of its version, with rows
// given as data.

#include "tools/import/importer.h"

#include "core/schema.h"
#include "upgrade/steps.h"
#include "support/programfolder.h"

#include <QDateTime>
#include <QFile>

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
