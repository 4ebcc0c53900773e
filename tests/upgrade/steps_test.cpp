// The upgrade steps on real databases of every older version.

#include "upgrade/steps.h"

#include "core/schema.h"
#include "support/programfolder.h"
#include "upgrade/dbsnapshot.h"

#include <gtest/gtest.h>

using namespace upgrade_tests;

namespace {

// Runs the database upgrade steps on real files and compares what they leave with databases made
// directly at the same version. StepsTest opens a database of a chosen version in a folder of its
// own, addBaseRows can fill it, and upgrade::runStep then moves it on by one version. Schemas,
// rows and whole contents are read back through schemaOf, rowsOf and contentsOf. Steps build on
// each other, so a test starts at the version just before the step it runs. The last test makes
// steps fail at various points and expects the database unchanged.
QString u16(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The connection is a local of the test body, so it is gone before the fixture destroys the folder
// that holds the database file.
class StepsTest : public ::testing::Test {
protected:
    db::Connection databaseOf(const QString& version) {
        folder.createDatabase(version);
        return folder.open();
    }
    static QVariant value(const db::Connection& c, const QString& sql, const QVariantList& params = {}) {
        return c.scalar(sql, params);
    }

    testing_support::ProgramFolder folder;
};

// A few rows of every kind the base database holds, with a deleted episode so that the key
// sequence stands above the highest key.
void addBaseRows(const db::Connection& c) {
    // Patient 102 carries 介護度 0 and 障害者等級 5, both of which step 3.902 resets to 1; the 3 and 2 of
    // patient 101 are values it keeps.
    c.execute(QStringLiteral(
        "INSERT INTO 患者情報 (カルテID, 氏名, かな氏名, 生年月日, 介護度, 障害者等級) VALUES "
        "(101, '山田太郎', 'やまだたろう', '1950-04-01', 3, 2), (102, '佐藤花子', NULL, NULL, 0, 5)"));
    // The rows get the keys 1, 2 and 3 in this order; the examination below refers to episode 1,
    // so the order matters.
    c.execute(
        QStringLiteral("INSERT INTO 入退院情報 (カルテID, 入院日, 現病歴) VALUES "
                       "(101, '2020-01-10', '不眠'), (102, '2021-02-03', NULL), (101, '2022-03-04', NULL)"));
    c.execute(QStringLiteral("DELETE FROM 入退院情報 WHERE 入退院ID = 3"));
    c.execute(QStringLiteral(
        "INSERT INTO 検査情報 (入退院ID, \"検査(ＣＴ)\", \"検査(脳波)\") VALUES (1, '異常なし', NULL)"));
    c.execute(QStringLiteral(
        "INSERT INTO \"32条診断書\" (カルテID, その他, 医師氏名) VALUES (101, 'その他の所見', '鈴木')"));
    // An update, since the base database already holds the row; an insert would leave two.
    c.execute(QStringLiteral("UPDATE 病院名 SET 病院名 = '市立病院'"));
    c.execute(QStringLiteral("INSERT INTO \"診断名(ICD10)\" (診断名) VALUES ('うつ病')"));
}

TEST_F(StepsTest, TheWholeChainGivesTheSchemaOfANewDatabaseAndKeepsTheRows) {
    db::Connection c = databaseOf(QStringLiteral("1.000"));
    addBaseRows(c);
    for (const QString& version : upgrade::stepVersions()) {
        SCOPED_TRACE(version.toStdString());
        upgrade::runStep(c, version);
        // A database of version 2.086 has no version table to read; the version row is checked
        // from 2.112 on.
        if (version != QStringLiteral("2.086")) {
            EXPECT_EQ(schema::readVersion(c), version);
        }
        // Each step's result is the database a fixture of its version stands for.
        const db::Connection made = schema::createFile(folder.file(QStringLiteral("new-%1.mdb").arg(version)),
                                                       u16(testing_support::kTestPassword), version);
        // Only the schema is compared here, as c holds the added rows and the new file does not.
        // Checking after each step shows which step went wrong rather than only that the end
        // differs.
        EXPECT_EQ(schemaOf(c), schemaOf(made));
    }

    const db::Connection fresh =
        schema::createFile(folder.file(QStringLiteral("new.mdb")), u16(testing_support::kTestPassword),
                           schema::currentVersion());
    // The loop compares each step with its own version only. This also fails when the current
    // version is raised without a step that leads to it.
    EXPECT_EQ(schemaOf(c), schemaOf(fresh));
    // Every table the rows above leave alone holds what a new database holds: the rows the steps
    // supply and the base's seed rows alike.
    const QStringList touched = {QStringLiteral("患者情報"), QStringLiteral("入退院情報"),
                                 QStringLiteral("検査情報"), QStringLiteral("32条診断書"),
                                 QStringLiteral("病院名"),   QStringLiteral("診断名(ICD10)")};
    // Names starting with sqlite_ are SQLite's own tables. The key sequences among them differ,
    // because rows were added to c only.
    db::Statement tables = fresh.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                        "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        if (!touched.contains(table)) {
            EXPECT_EQ(rowsOf(c, table), rowsOf(fresh, table)) << table.toStdString();
        }
    }

    // The rows kept; the new references of the old rows repaired by 3.902, the texts copied by 5.317.
    EXPECT_EQ(value(c, QStringLiteral("SELECT 氏名 FROM 患者情報 WHERE カルテID = 101")).toString(),
              u"山田太郎");
    EXPECT_EQ(value(c, QStringLiteral("SELECT 生年月日 FROM 患者情報 WHERE カルテID = 101")).toString(),
              u"1950-04-01");
    // From 0, 5 and an empty 障害年金等級 to 1/1/1: two values out of range and one that was never
    // filled.
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT 介護度 || '/' || 障害者等級 || '/' || 障害年金等級 FROM 患者情報 "
                                "WHERE カルテID = 102"))
            .toString(),
        u"1/1/1");
    // In SQL a NULL makes the whole concatenation NULL, and group_concat skips it. An episode with
    // one unfilled reference would therefore be missing from the text, not merely look different.
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT group_concat(入退院ID || ':' || 時間外頻度 || ':' || 診療科 || ':' "
                                "|| 外入の別 || ':' || 緩和チェック) FROM 入退院情報"))
            .toString(),
        u"1:1:1:0:0,2:1:1:0:0");
    EXPECT_EQ(value(c, QStringLiteral("SELECT 現病歴 FROM 入退院情報 WHERE 入退院ID = 1")).toString(),
              u"不眠");
    EXPECT_EQ(value(c, QStringLiteral("SELECT \"検査(CT)0\" FROM 検査情報")).toString(), u"異常なし");
    EXPECT_EQ(value(c, QStringLiteral("SELECT その他0 || '/' || 医師氏名0 FROM \"32条診断書\"")).toString(),
              u"その他の所見/鈴木");
    EXPECT_EQ(value(c, QStringLiteral("SELECT 病院名0 FROM 病院名")).toString(), u"市立病院");
    // Without coalesce the second row would vanish from the list: the base's own row has the code
    // '-', the row added above has none.
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT group_concat(coalesce(ICDコード, 'NULL')) FROM \"診断名(ICD10)\""))
            .toString(),
        u"-,NULL");

    // Defaults apply to rows added later; the episode key goes on above the deleted one.
    c.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID) VALUES (103)"));
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT 介護度 || '/' || 障害者等級 || '/' || 障害年金等級 FROM 患者情報 "
                                "WHERE カルテID = 103"))
            .toString(),
        u"1/1/1");
    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (103)"));
    // Keys 1 and 2 remain and 3 was deleted. A rebuild of the table that lost the key sequence
    // would hand out 3 again.
    EXPECT_EQ(c.lastInsertRowId(), 4);
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT 時間外頻度 || '/' || 診療科 FROM 入退院情報 WHERE 入退院ID = 4"))
            .toString(),
        u"1/1");
    // The Text sizes still hold after the tables were built anew.
    EXPECT_THROW(c.execute(QStringLiteral("UPDATE 患者情報 SET 社会資源利用 = ? WHERE カルテID = 101"),
                           {QString(201, u'あ')}),
                 db::Error);
}

TEST_F(StepsTest, AppendedColumnsLeaveOldRowsEmptyAndDefaultOnlyNewRows) {
    db::Connection c = databaseOf(QStringLiteral("1.000"));
    addBaseRows(c);
    upgrade::runStep(c, QStringLiteral("2.086"));
    // ○情動行動 has no coalesce on purpose: it must read 0 in the old row, and a NULL there would make
    // the whole text NULL. The other two columns stay NULL in a row that existed before the step.
    EXPECT_EQ(value(c, QStringLiteral("SELECT coalesce(主精神障害, 'NULL') || '/' || ○情動行動 || '/' || "
                                      "coalesce(投薬内容, 'NULL') FROM \"32条診断書\" WHERE カルテID = 101"))
                  .toString(),
              u"NULL/0/NULL");
    // The same column that is NULL in the old row gets its default 1 here, because the default
    // applies on insert.
    c.execute(QStringLiteral("INSERT INTO \"32条診断書\" (カルテID) VALUES (102)"));
    EXPECT_EQ(value(c, QStringLiteral(
                           "SELECT 主精神障害 || '/' || 従精神障害 FROM \"32条診断書\" WHERE カルテID = 102"))
                  .toString(),
              u"1/1");
    // The index 診断名 of the base database is dropped by this step. The table's full name is
    // 診断名(ICD10), so it does not match.
    EXPECT_FALSE(
        value(c, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '診断名'")).toBool());

    upgrade::runStep(c, QStringLiteral("2.112"));
    // The new reference stays NULL in old rows until step 3.902 fills it with 1.
    EXPECT_TRUE(value(c, QStringLiteral("SELECT 時間外頻度 FROM 入退院情報 WHERE 入退院ID = 1")).isNull());
    // Id 1 is the entry '-', so an episode whose empty reference is later set to 1 points at an
    // existing row.
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT group_concat(時間外頻度ID || 時間外頻度) FROM 時間外頻度"))
            .toString(),
        u"1-,2ない,3ほとんどない,4数年に数回,5年に数回,6半年に数回,7月に数回,8週に数回,9毎日,10土日祝日");
    EXPECT_EQ(value(c, QStringLiteral("SELECT バージョンID || ':' || バージョン FROM バージョン")).toString(),
              u"1:2.112");
}

// Starts at 3.429, so that references can be given values which the defaults of a new row would
// not produce.
TEST_F(StepsTest, Step3902ResetsOutOfRangeReferencesAndFillsEmptyOnes) {
    db::Connection c = databaseOf(QStringLiteral("3.429"));
    struct Patient {
        int id;
        QVariant care;    // 介護度
        QVariant grade;   // 障害者等級
        QVariant pension; // 障害年金等級
        QString expected; // 介護度/障害者等級/障害年金等級 afterwards
    };
    // An invalid QVariant is bound as SQL NULL.
    const QVariant null;
    // 介護度 keeps 1, 4 and 7 but turns 0, 8 and 99 into 1; 障害者等級 keeps 1 to 4 but turns 0 and 5 into
    // 1. NULL stays NULL in both, as patient 7 shows. 障害年金等級 is the other way round: NULL becomes
    // 1 and the 5 of patient 2 is kept.
    const Patient patients[] = {
        {1, 0, 0, null, QStringLiteral("1/1/1")},
        {2, 8, 5, 5, QStringLiteral("1/1/5")},
        {3, 99, 4, 2, QStringLiteral("1/4/2")},
        {4, 1, 1, null, QStringLiteral("1/1/1")},
        {5, 7, 3, 4, QStringLiteral("7/3/4")},
        {6, 4, 2, 3, QStringLiteral("4/2/3")},
        {7, null, null, 1, QStringLiteral("NULL/NULL/1")},
    };
    for (const Patient& p : patients)
        c.execute(
            QStringLiteral(
                "INSERT INTO 患者情報 (カルテID, 介護度, 障害者等級, 障害年金等級) VALUES (?, ?, ?, ?)"),
            {p.id, p.care, p.grade, p.pension});
    // The first episode has both references empty and must get 1/1; the second has 3/2 and must
    // keep them.
    c.execute(QStringLiteral(
        "INSERT INTO 入退院情報 (カルテID, 時間外頻度, 診療科) VALUES (1, NULL, NULL), (2, 3, 2)"));

    upgrade::runStep(c, QStringLiteral("3.902"));
    for (const Patient& p : patients)
        EXPECT_EQ(value(c,
                        QStringLiteral(
                            "SELECT coalesce(介護度, 'NULL') || '/' || coalesce(障害者等級, 'NULL') || '/' "
                            "|| 障害年金等級 FROM 患者情報 WHERE カルテID = ?"),
                        {p.id})
                      .toString(),
                  p.expected)
            << p.id;
    // Joined into a text, the number 1 and the string '1' look alike, so the type of a reset value
    // is asked for separately.
    EXPECT_EQ(value(c, QStringLiteral("SELECT typeof(介護度) FROM 患者情報 WHERE カルテID = 1")).toString(),
              u"integer");
    EXPECT_EQ(
        value(c, QStringLiteral(
                     "SELECT group_concat(時間外頻度 || '/' || 診療科 || '/' || 注意患者チェック || '/' "
                     "|| coalesce(注意開始日, 'NULL')) FROM 入退院情報"))
            .toString(),
        u"1/1/0/NULL,3/2/0/NULL");
    EXPECT_EQ(schema::readVersion(c), u"3.902");
}

TEST_F(StepsTest, Step5317CopiesTheOldTextsIntoTheirNewColumns) {
    db::Connection c = databaseOf(QStringLiteral("3.902"));
    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (1), (1)"));
    // The sources cover a text, a NULL and an empty string, which the copy has to keep apart. The
    // rows refer to episodes 1 and 2, the keys given by the insert above.
    c.execute(QStringLiteral(
        "INSERT INTO 検査情報 (入退院ID, \"検査(ＣＴ)\", \"検査(ＭＲＩ)\", \"検査(ＳＰＥＣＴ)\", "
        "\"検査(血液・生化・尿他)\") VALUES (1, '軽度萎縮', NULL, '', '正常'), (2, NULL, 'T2高信号', "
        "NULL, NULL)"));
    c.execute(QStringLiteral("INSERT INTO \"32条診断書\" (カルテID, \"その他(抑うつ状態)\", 身体所見) VALUES "
                             "(1, '抑うつ', NULL)"));
    c.execute(QStringLiteral("UPDATE 病院名 SET 病院名 = '市立病院'"));

    upgrade::runStep(c, QStringLiteral("5.317"));
    // The copy fills columns of the existing rows and adds no rows.
    EXPECT_EQ(rowsOf(c, QStringLiteral("検査情報")).size(), 2);
    // Joins one column over both rows. NULL is spelled out, so that it can be told from an empty
    // string: '' and NULL give "|NULL".
    const auto examinations = [&](const QString& column) {
        return value(c, QStringLiteral("SELECT group_concat(coalesce(\"%1\", 'NULL'), '|') FROM 検査情報")
                            .arg(column))
            .toString();
    };
    EXPECT_EQ(examinations(QStringLiteral("検査(CT)0")), u"軽度萎縮|NULL");
    EXPECT_EQ(examinations(QStringLiteral("検査(MRI)0")), u"NULL|T2高信号");
    EXPECT_EQ(examinations(QStringLiteral("検査(SPECT)0")), u"|NULL");
    EXPECT_EQ(examinations(QStringLiteral("検査(血液・生化・尿他)0")), u"正常|NULL");
    // The old column keeps its text: the step copies and does not move.
    EXPECT_EQ(examinations(QStringLiteral("検査(ＣＴ)")), u"軽度萎縮|NULL");
    EXPECT_EQ(
        value(c, QStringLiteral("SELECT \"その他(抑うつ状態)0\" || '/' || coalesce(身体所見0, 'NULL') FROM "
                                "\"32条診断書\""))
            .toString(),
        u"抑うつ/NULL");
    EXPECT_EQ(value(c, QStringLiteral("SELECT 病院名0 FROM 病院名")).toString(), u"市立病院");
    EXPECT_EQ(schema::readVersion(c), u"5.317");
}

// A step that fails anywhere leaves the database as it was: schema, rows, key sequences, version.
// A database made by an earlier program lacks the join keys' indexes: a step adds what its version has.
TEST_F(StepsTest, AStepAddsTheIndexesTheDatabaseLacks) {
    db::Connection c = databaseOf(QStringLiteral("3.902"));
    c.execute(QStringLiteral("DROP INDEX 入退院情報_カルテID"));
    c.execute(QStringLiteral("DROP INDEX 検査情報_入退院ID"));
    upgrade::runStep(c, QStringLiteral("5.317"));
    // Indexes that SQLite makes itself for keys have no SQL text and are left out. The inner query
    // sorts by name so that the joined text has a fixed order, and a further index would fail the
    // comparison too.
    EXPECT_EQ(value(c, QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                      "WHERE type = 'index' AND sql IS NOT NULL ORDER BY name)"))
                  .toString(),
              QStringLiteral("入退院情報_カルテID 検査情報_入退院ID"));
}

TEST_F(StepsTest, AFailingStepChangesNothing) {
    // The step runs on a database of version from after prepare has put an obstacle in its way;
    // number is the error number expected.
    struct Case {
        const char* name;
        const char16_t* from;
        const char16_t* step;
        const char16_t* prepare; // the conflicting object or missing piece
        long long number;
    };
    // The obstacles lie at different depths of a step. When the last append fails, the columns
    // added before it must go again; a table 入退院情報_new is met only after seeds and version were
    // written. A column the step does not know makes it fail rather than build the table anew
    // without that column.
    const Case cases[] = {
        {"column already there (first append)", u"1.000", u"2.086",
         u"ALTER TABLE \"診断名(ICD10)\" ADD COLUMN ICDコード TEXT", upgrade::kColumnExists},
        {"column already there (last append)", u"3.902", u"5.317",
         u"ALTER TABLE 検査情報 ADD COLUMN \"検査(その他)0\" TEXT", upgrade::kColumnExists},
        {"index to drop missing (after the appends)", u"1.000", u"2.086", u"DROP INDEX 診断名",
         db::kUnspecified},
        {"table to create already there", u"2.112", u"3.429", u"CREATE TABLE 診療科 (x)", db::kUnspecified},
        {"no version row (after the appends)", u"2.112", u"3.429", u"DELETE FROM バージョン",
         db::kUnspecified},
        {"table rebuild meets a conflicting table (after seeds and version)", u"2.086", u"2.112",
         u"CREATE TABLE 入退院情報_new (x)", db::kUnspecified},
        {"table to rebuild holds a column of its own", u"2.086", u"2.112",
         u"ALTER TABLE 入退院情報 ADD COLUMN 独自の記録 TEXT", db::kUnspecified},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own folder, because the obstacle stays in the database.
        testing_support::ProgramFolder own;
        own.createDatabase(u16(k.from));
        db::Connection c = own.open();
        addBaseRows(c);
        c.execute(u16(k.prepare));
        // Taken after prepare, so the obstacle itself belongs to the state that must come back.
        const QStringList before = contentsOf(c);
        try {
            upgrade::runStep(c, u16(k.step));
            // Records a failure without leaving the test, so the contents are still compared
            // below.
            ADD_FAILURE() << "the step succeeded";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), k.number) << e.what();
        }
        // Asked on the connection that ran the step, then again on a new one after closing, which
        // sees only what the file holds.
        EXPECT_EQ(contentsOf(c), before);
        c.close();
        EXPECT_EQ(contentsOf(own.open()), before); // nothing left behind in the file either
    }
}

} // namespace
