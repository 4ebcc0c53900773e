/*
 * These tests build fresh encrypted databases from the schema data and compare what SQLite really
 * stores with an independent table of expectations. Small helpers read the catalogue, column
 * metadata and query results back as Qt values, so that each test can state its expectation as a
 * plain list. Each test has its own program folder and creates its databases there, so no rows
 * pass from one test to another. The later tests leave the current version: they build every known
 * version, check the schema data for consistency without a file, and exercise the failure paths of
 * file creation.
 */
#include "core/schema.h"
#include "schema_expected.h"
#include "support/errors.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

using namespace schema_expected;
using testing_support::errorNumberOf;
using testing_support::ProgramFolder;

namespace {

QString str(const char16_t* s) {
    return QString::fromUtf16(s);
}
QString password() {
    return QString::fromUtf16(testing_support::kTestPassword);
}

// The file is named after the version, for example v5.601.db, and createFile refuses a path that
// exists. A test can therefore build several versions in one folder, but calling this twice for
// the same version and folder fails.
db::Connection newDatabase(const ProgramFolder& folder, const QString& version) {
    return schema::createFile(folder.file(QStringLiteral("v%1.db").arg(version)), password(), version);
}

// The initial values double as the answer for a column SQLite does not find: an empty type and
// collation with every flag false.
struct ColumnMeta {
    QString type;
    QString collation;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
};

ColumnMeta meta(const db::Connection& c, const QString& table, const QString& column) {
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0;
    int primaryKey = 0;
    int autoIncrement = 0;
    // The UTF-8 temporaries live until the call returns. The type and collation pointers belong to
    // SQLite and last only until its next use, so they are copied into QStrings before anything
    // else runs on the connection.
    const int rc = sqlite3_table_column_metadata(c.handle(), "main", table.toUtf8().constData(),
                                                 column.toUtf8().constData(), &type, &collation, &notNull,
                                                 &primaryKey, &autoIncrement);
    // The empty type returned here equals neither TEXT nor INTEGER, so a missing column shows up
    // as a failed type check in the caller.
    if (rc != SQLITE_OK)
        return {};
    return {QString::fromUtf8(type), QString::fromUtf8(collation), notNull != 0, primaryKey != 0,
            autoIncrement != 0};
}

// Column names in table order, and each one's default as PRAGMA table_info gives it.
QList<std::pair<QString, QVariant>> tableInfo(const db::Connection& c, const QString& table) {
    QList<std::pair<QString, QVariant>> list;
    db::Statement s = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(schema::quote(table)));
    while (s.next())
        list.append({s.value(1).toString(), s.value(4)});
    return list;
}

// The name filter leaves out SQLite's own tables, notably sqlite_sequence, which appears as soon
// as one table uses AUTOINCREMENT. Without it the table counts would be too high.
QStringList tableNames(const db::Connection& c) {
    QStringList names;
    db::Statement s = c.prepare(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
    while (s.next())
        names.append(s.value(0).toString());
    return names;
}

// Reads the first record only and ignores any further ones. With no match the list is empty, so
// callers that index into it check its size first.
QVariantList row(const db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    db::Statement s = c.prepare(sql);
    s.bindAll(params);
    QVariantList values;
    if (s.next())
        for (int i = 0; i < s.columnCount(); ++i)
            values.append(s.value(i));
    return values;
}

// Takes the first result column of every record in query order. Callers that need several columns
// join them with || in the SQL.
QStringList column(const db::Connection& c, const QString& sql) {
    QStringList values;
    db::Statement s = c.prepare(sql);
    while (s.next())
        values.append(s.value(0).toString());
    return values;
}

// Throws for an unknown name instead of returning a fallback, so a misspelt table in a test ends
// that test rather than comparing against nothing.
const ExpectedTable& expectedTable(const QString& name) {
    for (const ExpectedTable& t : kTables)
        if (str(t.name) == name)
            return t;
    throw std::runtime_error("no expected table");
}

// Adds a row giving only the key a user types (none for tables whose key the database generates).
long long addRow(const db::Connection& c, const QString& table, long long chartId = 1) {
    // A Key column is NOT NULL without a default, so DEFAULT VALUES would be refused there. The
    // chart ID is unique, so a second row in the same table of one database needs another chartId
    // than the default 1.
    if (expectedTable(table).columns.front().kind == Key)
        c.execute(QStringLiteral("INSERT INTO %1 (\"カルテID\") VALUES (?)").arg(schema::quote(table)),
                  {chartId});
    else
        c.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(schema::quote(table)));
    return c.lastInsertRowId();
}

} // namespace

TEST(Schema, CurrentVersionStoresEveryColumnAsSpecified) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());

    QStringList expectedNames;
    for (const ExpectedTable& t : kTables)
        expectedNames.append(str(t.name));
    QStringList actual = tableNames(c);
    // The catalogue lists tables in no order the test depends on, so both lists are sorted and a
    // mismatch means a missing or extra table.
    actual.sort();
    expectedNames.sort();
    EXPECT_EQ(actual, expectedNames);

    for (const ExpectedTable& t : kTables) {
        const QString table = str(t.name);
        const auto info = tableInfo(c, table);
        // Stops here on a wrong column count, because the loop below uses the expected index to
        // read info.
        ASSERT_EQ(info.size(), qsizetype(t.columns.size())) << table.toStdString();
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            const ExpectedColumn& e = t.columns[i];
            const std::string where = (table + QLatin1Char('.') + str(e.name)).toStdString();
            ASSERT_EQ(info[qsizetype(i)].first, str(e.name)) << where;
            const ColumnMeta m = meta(c, table, str(e.name));
            // Several kinds share two storage types: text, memo and date are TEXT, while keys,
            // numbers and Yes/No values are INTEGER. The finer differences show only in the flags,
            // the defaults and the length rule.
            const bool text = e.kind == Text || e.kind == Memo || e.kind == Date;
            EXPECT_EQ(m.type, text ? QStringLiteral("TEXT") : QStringLiteral("INTEGER")) << where;
            EXPECT_EQ(m.collation, QStringLiteral("BINARY")) << where; // none of the program's own
            EXPECT_EQ(m.notNull, e.kind == Key || e.kind == YesNo) << where;
            // Only a generated key is declared as primary key. A Key column is expected to report
            // false here, so the refusal of a repeated chart ID has to come from something other
            // than a PRIMARY KEY.
            EXPECT_EQ(m.primaryKey, e.kind == Auto) << where;
            EXPECT_EQ(m.autoIncrement, e.kind == Auto) << where;
            // SQLite hands back a default as SQL text, so 1 arrives as "1" and is compared as a
            // string. Yes/No is tested first because its default is 0 whatever the expectation
            // table holds; for the other kinds a negative defaultValue stands for no default.
            const QVariant dflt = info[qsizetype(i)].second;
            if (e.kind == YesNo)
                EXPECT_EQ(dflt.toString(), QStringLiteral("0")) << where;
            else if (e.defaultValue >= 0)
                EXPECT_EQ(dflt.toString(), QString::number(e.defaultValue)) << where;
            else
                EXPECT_TRUE(dflt.isNull()) << where;
        }
    }
}

TEST(Schema, TextOverItsLengthIsRefusedMemoIsNot) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());
    db::Transaction t(c); // never committed
    for (const ExpectedTable& table : kTables) {
        // One row per table is enough: each column is updated in turn on this same row, which is
        // addressed by rowid because the tables have different keys.
        const long long rowId = addRow(c, str(table.name));
        for (const ExpectedColumn& e : table.columns) {
            if (e.kind != Text && e.kind != Memo)
                continue;
            const std::string where = str(table.name).toStdString() + "." + str(e.name).toStdString();
            // Only the value and the rowid can be bound; the table and column names vary per pass
            // and are quoted into the text.
            const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                       .arg(schema::quote(str(table.name)), schema::quote(str(e.name)));
            // Characters, not bytes: a full-width text of the column's length fits.
            const QString fits(e.size, QChar(u'あ'));
            // An error number of 0 means that nothing was thrown.
            EXPECT_EQ(errorNumberOf([&] { c.execute(update, {fits, rowId}); }), 0) << where;
            // For a Text column this is the shortest text that must fail: with a size of 50, 50
            // characters pass and 51 are refused. A Memo column gets ten times its size, 500 in
            // that example, and must still accept it.
            const QString over(e.kind == Text ? e.size + 1 : e.size * 10, QChar(u'あ'));
            EXPECT_EQ(errorNumberOf([&] {
                          c.execute(update, {over, rowId});
                      }),
                      e.kind == Text ? db::kSizeExceeded : 0LL)
                << where;
        }
    }
}

TEST(Schema, NewRowsTakeTheirDefaults) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());
    c.execute(QStringLiteral("INSERT INTO \"患者情報\" (\"カルテID\") VALUES (1001)"));
    c.execute(QStringLiteral("INSERT INTO \"入退院情報\" (\"カルテID\") VALUES (1001)"));
    // The generated key is kept at once, because the next INSERT on the connection changes
    // lastInsertRowId. It links the examination row and is compared again below.
    const long long episode = c.lastInsertRowId();
    c.execute(QStringLiteral("INSERT INTO \"検査情報\" (\"入退院ID\") VALUES (?)"), {episode});
    c.execute(QStringLiteral("INSERT INTO \"32条診断書\" (\"カルテID\") VALUES (1001)"));

    // Given keys read back, Yes/No 0, the references defaulted to the "-" row 1, all else empty.
    for (const QString& table : {QStringLiteral("患者情報"), QStringLiteral("入退院情報"),
                                 QStringLiteral("検査情報"), QStringLiteral("32条診断書")}) {
        // SELECT * returns the columns in table order, the order of the expectation table, so one
        // index serves both lists. Each of the four tables holds exactly one row here.
        const QVariantList values = row(c, QStringLiteral("SELECT * FROM %1").arg(schema::quote(table)));
        const auto columns = expectedTable(table).columns;
        ASSERT_EQ(values.size(), qsizetype(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const ExpectedColumn& e = columns[i];
            const QVariant& v = values[qsizetype(i)];
            const std::string where = (table + QLatin1Char('.') + str(e.name)).toStdString();
            // The order of these cases matters. The two IDs were supplied or generated, so they
            // are matched by name before the default rules, which would otherwise expect some of
            // them to be null.
            if (str(e.name) == QStringLiteral("カルテID"))
                EXPECT_EQ(v.toLongLong(), 1001) << where;
            else if (e.kind == Auto || str(e.name) == QStringLiteral("入退院ID"))
                EXPECT_EQ(v.toLongLong(), episode) << where;
            else if (e.kind == YesNo)
                EXPECT_EQ(v, QVariant(0LL)) << where;
            else if (e.defaultValue >= 0)
                EXPECT_EQ(v, QVariant(qlonglong(e.defaultValue))) << where;
            else
                EXPECT_TRUE(v.isNull()) << where;
        }
    }
    // The defaulted references are exactly the ones the program relies on.
    EXPECT_EQ(row(c, QStringLiteral("SELECT 介護度, 障害者等級, 障害年金等級 FROM 患者情報")),
              QVariantList({1LL, 1LL, 1LL}));
    // The first two are references to the "-" row with key 1. 外入の別 defaults to 0 instead, so it
    // must not be treated as such a reference.
    EXPECT_EQ(row(c, QStringLiteral("SELECT 時間外頻度, 診療科, 外入の別 FROM 入退院情報")),
              QVariantList({1LL, 1LL, 0LL}));
    EXPECT_EQ(row(c, QStringLiteral("SELECT 主精神障害, 従精神障害 FROM \"32条診断書\"")),
              QVariantList({1LL, 1LL}));
}

TEST(Schema, KeysAndRelations) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());
    c.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID) VALUES (7)"));

    // A chart ID is the user's: never generated, never twice.
    EXPECT_NE(errorNumberOf([&] { c.execute(QStringLiteral("INSERT INTO 患者情報 (氏名) VALUES ('x')")); }),
              0);
    // Any error number satisfies these checks; they require the refusal and leave its exact number
    // open.
    EXPECT_NE(errorNumberOf([&] { c.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID) VALUES (7)")); }),
              0);
    EXPECT_NE(errorNumberOf([&] { c.execute(QStringLiteral("INSERT INTO \"32条診断書\" DEFAULT VALUES")); }),
              0);

    // Episode keys increase; deleting an episode before its examination row is not refused.
    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (7)"));
    const long long first = c.lastInsertRowId();
    c.execute(QStringLiteral("INSERT INTO 検査情報 (入退院ID) VALUES (?)"), {first});
    c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (7)"));
    // Strictly greater, since both episodes belong to chart 7 and still need separate keys.
    EXPECT_GT(c.lastInsertRowId(), first);
    c.execute(QStringLiteral("DELETE FROM 入退院情報 WHERE 入退院ID = ?"), {first});
    // execute returns the number of rows changed. The 1 proves that deleting the episode neither
    // failed nor took its examination row along, so code that deletes an episode has to delete
    // that row itself.
    EXPECT_EQ(c.execute(QStringLiteral("DELETE FROM 検査情報 WHERE 入退院ID = ?"), {first}), 1);
    // An episode whose patient row is missing is not refused either: the program keeps the relations.
    EXPECT_EQ(
        errorNumberOf([&] { c.execute(QStringLiteral("INSERT INTO 入退院情報 (カルテID) VALUES (99)")); }),
        0);
}

TEST(Schema, SeedRows) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());

    const QStringList masters = {QStringLiteral("診断名(ICD10)"), QStringLiteral("主治医"),
                                 QStringLiteral("病室番号"),      QStringLiteral("ベッド番号"),
                                 QStringLiteral("入院形態"),      QStringLiteral("介護度"),
                                 QStringLiteral("障害者等級"),    QStringLiteral("扱別"),
                                 QStringLiteral("転帰"),          QStringLiteral("性別")};
    for (const QString& m : masters) {
        const QString table = schema::quote(m);
        // Only the first record is read, so the "-" row must come out first, and with key 1: that
        // is the key the defaulted references point to.
        const QVariantList first = row(c, QStringLiteral("SELECT * FROM %1").arg(table));
        // At least a key and a name are needed; with a shorter list the index below would be out
        // of range.
        ASSERT_GE(first.size(), 2);
        EXPECT_EQ(first[0], QVariant(1LL)) << m.toStdString();
        for (qsizetype i = 1; i < first.size(); ++i)
            EXPECT_EQ(first[i].toString(), QStringLiteral("-")) << m.toStdString(); // 略称, ICDコード too
    }
    // The hospital fills the other masters; the care levels and disability grades are fixed lists.
    for (const char* m :
         {"診断名(ICD10)", "主治医", "病室番号", "ベッド番号", "入院形態", "扱別", "転帰", "性別"})
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(schema::quote(QString::fromUtf8(m))))
                      .toLongLong(),
                  1)
            << m;
    // Joining key and label into one string checks their pairing as well as the order: 要介護1 must
    // have key 3, not merely be the third label.
    EXPECT_EQ(column(c, QStringLiteral("SELECT 介護度ID || ':' || 介護度 FROM 介護度 ORDER BY 介護度ID")),
              QStringList({QStringLiteral("1:-"), QStringLiteral("2:要支援"), QStringLiteral("3:要介護1"),
                           QStringLiteral("4:要介護2"), QStringLiteral("5:要介護3"),
                           QStringLiteral("6:要介護4"), QStringLiteral("7:要介護5")}));
    EXPECT_EQ(
        column(c, QStringLiteral(
                      "SELECT 障害者等級ID || ':' || 障害者等級 FROM 障害者等級 ORDER BY 障害者等級ID")),
        QStringList({QStringLiteral("1:-"), QStringLiteral("2:1級"), QStringLiteral("3:2級"),
                     QStringLiteral("4:3級")}));
    EXPECT_EQ(
        column(c, QStringLiteral(
                      "SELECT 時間外頻度ID || ':' || 時間外頻度 FROM 時間外頻度 ORDER BY 時間外頻度ID")),
        QStringList({QStringLiteral("1:-"), QStringLiteral("2:ない"), QStringLiteral("3:ほとんどない"),
                     QStringLiteral("4:数年に数回"), QStringLiteral("5:年に数回"),
                     QStringLiteral("6:半年に数回"), QStringLiteral("7:月に数回"),
                     QStringLiteral("8:週に数回"), QStringLiteral("9:毎日"), QStringLiteral("10:土日祝日")}));
    EXPECT_EQ(
        column(c, QStringLiteral(
                      "SELECT 診療科ID || ':' || 診療科 || ':' || 表示順 FROM 診療科 ORDER BY 診療科ID")),
        QStringList(
            {QStringLiteral("1:-:0"), QStringLiteral("2:救急センター:1"), QStringLiteral("3:第1内科:2")}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM 病院名")).toLongLong(), 1);
    // Six values, one per column of the table, all empty strings. A null QString compares equal to
    // an empty one, so QString() stands for both.
    EXPECT_EQ(row(c, QStringLiteral("SELECT * FROM 病院名")), QVariantList(6, QString()));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM バージョン")).toLongLong(), 1);
    // The number is written out on purpose here, unlike the calls to currentVersion() elsewhere: a
    // new schema version needs this line and the table of cases below changed as well.
    EXPECT_EQ(schema::readVersion(c), QStringLiteral("5.601"));

    // Keys added later follow the seeds.
    c.execute(QStringLiteral("INSERT INTO 主治医 (主治医) VALUES ('山田')"));
    // The only seed has key 1, so the next key is 2. Below, ten seeds of 時間外頻度 make the next key
    // 11.
    EXPECT_EQ(c.lastInsertRowId(), 2);
    c.execute(QStringLiteral("INSERT INTO 時間外頻度 (時間外頻度) VALUES ('x')"));
    EXPECT_EQ(c.lastInsertRowId(), 11);
}

TEST(Schema, DisplayOrderSortsAsText) {
    ProgramFolder folder;
    const db::Connection c = newDatabase(folder, schema::currentVersion());
    c.execute(QStringLiteral("INSERT INTO 診療科 (診療科, 表示順) VALUES ('精神科', '10')"));
    // As text the order is "0", "1", "10", "2", so 精神科 with '10' lands before 第1内科 with '2'.
    // Sorted as numbers it would come last.
    EXPECT_EQ(column(c, QStringLiteral("SELECT 診療科 FROM 診療科 ORDER BY 表示順")),
              QStringList({QStringLiteral("-"), QStringLiteral("救急センター"), QStringLiteral("精神科"),
                           QStringLiteral("第1内科")}));
}

// The stock sqlcipher shell knows no collation of the program's: it reads and compares every text
// column of a new database with =, LIKE and ORDER BY.
TEST(Schema, TheStockShellQueriesTextColumns) {
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("shell.db"));
    {
        // The connection lives only to the end of this block, so the rows are written and the file
        // is closed before another process opens it.
        const db::Connection c = schema::createFile(path, password(), schema::currentVersion());
        c.executeScript(QStringLiteral(
            "INSERT INTO 患者情報 (カルテID, 氏名, かな氏名) VALUES (1, '山田太郎', 'やまだたろう'), "
            "(2, '阿部花子', 'あべはなこ'), (3, '山本', 'やまもと');"
            "INSERT INTO 入退院情報 (カルテID, 一時診断名) VALUES (1, '統合失調症');"));
    }
    QProcess shell;
    // With -bail the shell stops at the first failing statement, so a query that needs an unknown
    // collation cannot be skipped over silently.
    shell.start(QStringLiteral("sqlcipher"), {QStringLiteral("-bail"), path});
    ASSERT_TRUE(shell.waitForStarted()) << "the sqlcipher shell (package sqlcipher) is missing";
    // The key must come before any statement that reads the file, or SQLCipher cannot decrypt it.
    // A quote in the password is doubled to stay inside the SQL literal.
    const QString script =
        QStringLiteral("PRAGMA key = '%1';\n").arg(password().replace(u'\'', QStringLiteral("''"))) +
        QStringLiteral(
            "SELECT count(*) FROM 患者情報 WHERE 氏名 = '山田太郎';\n"
            "SELECT カルテID FROM 患者情報 WHERE 氏名 LIKE '山%' ORDER BY カルテID;\n"
            "SELECT 氏名 FROM 患者情報 ORDER BY かな氏名;\n"
            "SELECT count(*) FROM 入退院情報 WHERE 一時診断名 = '統合失調症' AND 入院日 IS NULL;\n");
    shell.write(script.toUtf8());
    // Closing the input is what ends the shell. Without it the shell would wait for more
    // statements and the wait below would run into its 60 seconds.
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardError()), QString());
    EXPECT_EQ(shell.exitCode(), 0);
    // In order: one exact match; charts 1 and 3 for 山%; the names by reading, あべ before やまだ before
    // やまも; and one episode with no admission date.
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"),
                           QStringLiteral("阿部花子"), QStringLiteral("山田太郎"), QStringLiteral("山本"),
                           QStringLiteral("1")}));
}

TEST(Schema, EachVersionHasWhatItsStepsAdd) {
    // The numbers are column counts of five tables, then the number of tables in the whole
    // database. They are totals at that version, not what its step adds: 5.420 has 85 episode
    // columns, four more than the 81 of 5.317.
    struct Case {
        const char* version;
        int patient, episode, examination, certificate, hospital, tables;
        bool icdCode, diagnosisIndex;
        int careLevelDefault; // of a new patient row; -1: empty
    };
    const Case cases[] = {
        {"1.000", 26, 27, 10, 43, 5, 15, false, true, -1},  {"2.086", 26, 27, 10, 81, 5, 15, true, false, -1},
        {"2.112", 26, 30, 10, 129, 5, 17, true, false, -1}, {"3.429", 35, 56, 10, 129, 5, 18, true, false, 1},
        {"3.902", 35, 58, 10, 129, 5, 18, true, false, 1},  {"5.317", 39, 81, 19, 139, 6, 18, true, false, 1},
        {"5.420", 40, 85, 19, 139, 6, 18, true, false, 1},  {"5.601", 40, 92, 19, 139, 6, 18, true, false, 1},
    };
    // The last column each step appends: there from its version on, not before.
    const std::pair<const char16_t*, const char16_t*> lastAdded[] = {
        {u"診断名(ICD10)", u"ICDコード"}, {u"32条診断書", u"生活環境その他名"},
        {u"患者情報", u"社会資源利用"},   {u"入退院情報", u"注意開始日"},
        {u"検査情報", u"検査(その他)0"},  {u"患者情報", u"ソーシャルワーカー"},
        {u"入退院情報", u"入院予約日"},
    };
    // The loop uses one index for both lists, so a version added to the schema without a case here
    // has to stop the test.
    ASSERT_EQ(schema::versions().size(), qsizetype(std::size(cases)));

    ProgramFolder folder;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const QString version = QString::fromLatin1(k.version);
        SCOPED_TRACE(k.version);
        EXPECT_EQ(schema::versions()[qsizetype(i)], version);
        const db::Connection c = newDatabase(folder, version);
        EXPECT_EQ(tableInfo(c, QStringLiteral("患者情報")).size(), k.patient);
        EXPECT_EQ(tableInfo(c, QStringLiteral("入退院情報")).size(), k.episode);
        EXPECT_EQ(tableInfo(c, QStringLiteral("検査情報")).size(), k.examination);
        EXPECT_EQ(tableInfo(c, QStringLiteral("32条診断書")).size(), k.certificate);
        EXPECT_EQ(tableInfo(c, QStringLiteral("病院名")).size(), k.hospital);
        EXPECT_EQ(tableNames(c).size(), k.tables);
        EXPECT_EQ(c.hasColumn(QStringLiteral("診断名(ICD10)"), QStringLiteral("ICDコード")), k.icdCode);
        // Only the first version has an index of this name; from 2.086 on it must be gone.
        EXPECT_EQ(c.scalar(QStringLiteral(
                               "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '診断名'"))
                      .toLongLong(),
                  k.diagnosisIndex ? 1 : 0);
        // The patterns match an index whose definition ends in exactly that one quoted column.
        // Indexes that SQLite creates by itself have a null sql, which LIKE never matches, so they
        // are not listed.
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT group_concat(n, ' ') FROM (SELECT tbl_name || '.' || name AS n "
                                    "FROM sqlite_master WHERE type = 'index' AND (sql LIKE '%(\"カルテID\")' "
                                    "OR sql LIKE '%(\"入退院ID\")') ORDER BY name)"))
                .toString(),
            QStringLiteral("入退院情報.入退院情報_カルテID 検査情報.検査情報_入退院ID"))
            << "the join keys of the episodes and examinations are indexed in every version";
        // Entry 0 belongs to the second version, so version i has the entries below i. For 3.429,
        // i is 3: entries 0 to 2 are present, up to 社会資源利用, and 注意開始日 must still be absent.
        for (std::size_t step = 0; step < std::size(lastAdded); ++step)
            EXPECT_EQ(c.hasColumn(str(lastAdded[step].first), str(lastAdded[step].second)), step < i)
                << str(lastAdded[step].second).toStdString();

        // The version table arrives with 2.112, the third entry. The two older versions have
        // nothing to read, and readVersion must raise an error for them rather than return some
        // text.
        if (i >= 2) {
            EXPECT_EQ(schema::readVersion(c), version);
        } else {
            EXPECT_FALSE(c.hasTable(QStringLiteral("バージョン")));
            EXPECT_NE(errorNumberOf([&] { schema::readVersion(c); }), 0);
        }
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT 診断名 FROM \"診断名(ICD10)\" WHERE 診断ID = 1")).toString(),
            QStringLiteral("-"));
        // The column does not exist in 1.000, where naming it would be an SQL error.
        if (k.icdCode) {
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT ICDコード FROM \"診断名(ICD10)\" WHERE 診断ID = 1"))
                          .toString(),
                      QStringLiteral("-"));
        }
        // A base column that a later step gave a default has none before it.
        c.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID) VALUES (1)"));
        // The row was inserted with its chart ID alone, so this value can come only from a column
        // default: empty up to 2.112, and 1 from 3.429 on.
        const QVariant care = c.scalar(QStringLiteral("SELECT 介護度 FROM 患者情報"));
        if (k.careLevelDefault < 0)
            EXPECT_TRUE(care.isNull());
        else
            EXPECT_EQ(care.toLongLong(), k.careLevelDefault);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM 病院名")).toLongLong(), 1);
    }
}

TEST(Schema, DataNamesOnlyColumnsItHas) {
    for (const schema::Step& s : schema::steps()) {
        const QString version = str(s.version);
        SCOPED_TRACE(version.toStdString());
        const QStringList tables = schema::tables(version);
        // A step may add columns only to tables that exist by its own version, whether older or
        // created in that step.
        for (const schema::Column& c : s.columns)
            EXPECT_TRUE(tables.contains(str(c.table))) << str(c.table).toStdString();
        for (const QString& table : tables) {
            QSet<QString> names;
            // A name given twice for one table, even by two different steps, would break the
            // CREATE or ALTER statement built from it.
            for (const schema::Column& c : schema::columns(table, version)) {
                EXPECT_FALSE(names.contains(str(c.name))) << str(c.name).toStdString();
                names.insert(str(c.name));
            }
        }
        for (const schema::Default& d : s.defaults) {
            // ASSERT rather than EXPECT, since the pointer is dereferenced just below.
            const schema::Column* c = schema::findColumn(str(d.table), str(d.column));
            ASSERT_NE(c, nullptr) << str(d.column).toStdString();
            EXPECT_EQ(c->type, schema::Type::Long);
        }
        // A copy stays within one table, so both its ends are looked up under the same table name.
        for (const schema::Copy& copy : s.copies) {
            EXPECT_NE(schema::findColumn(str(copy.table), str(copy.from)), nullptr)
                << str(copy.from).toStdString();
            EXPECT_NE(schema::findColumn(str(copy.table), str(copy.to)), nullptr)
                << str(copy.to).toStdString();
        }
    }
    // Joined records name every column bare but the keys: no other name repeats across these tables.
    const QString current = schema::currentVersion();
    // Counts in how many of the three joined tables each name occurs. A shared name would reach 2,
    // and SQLite would reject it as ambiguous when a join uses it without its table.
    QMap<QString, int> seen;
    for (const QString& table :
         {QStringLiteral("患者情報"), QStringLiteral("入退院情報"), QStringLiteral("検査情報")})
        for (const schema::Column& c : schema::columns(table, current))
            ++seen[str(c.name)];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.key() != QStringLiteral("カルテID") && it.key() != QStringLiteral("入退院ID")) {
            EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        }

    // Dates are stored as TEXT just like ordinary text, so this kind is checked in the schema data
    // and not through a file.
    EXPECT_EQ(schema::findColumn(QStringLiteral("入退院情報"), QStringLiteral("入院予約日"))->type,
              schema::Type::Date);
    EXPECT_EQ(schema::findColumn(QStringLiteral("入退院情報"), QStringLiteral("無い列")), nullptr);
}

TEST(Schema, CreateFileWritesOnlyNewFiles) {
    ProgramFolder folder;
    const QString path = folder.file(QStringLiteral("new.db"));
    {
        const db::Connection c = schema::createFile(path, password(), schema::currentVersion());
        EXPECT_EQ(schema::readVersion(c), schema::currentVersion());
        // Building into a database that already has tables is refused.
        EXPECT_EQ(errorNumberOf([&] { schema::create(c, schema::currentVersion()); }), db::kUnspecified);
    }
    // Opened again after the first connection has closed, which shows that the schema reached the
    // disk and that the same password decrypts it.
    EXPECT_EQ(schema::readVersion(db::Connection::open(path, password())), schema::currentVersion());

    // An existing file is left as it is.
    const QString other = folder.file(QStringLiteral("other.db"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    EXPECT_EQ(errorNumberOf([&] { schema::createFile(other, password(), schema::currentVersion()); }),
              db::kUnspecified);
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file is not even a database, and its four bytes must survive the refused call unchanged.
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));

    // A version the data does not know leaves no file.
    const QString unknown = folder.file(QStringLiteral("unknown.db"));
    // 5.60 is a prefix of the known 5.601, so this also shows that a version must match in full.
    EXPECT_EQ(errorNumberOf([&] { schema::createFile(unknown, password(), QStringLiteral("5.60")); }),
              db::kUnspecified);
    EXPECT_FALSE(QFileInfo::exists(unknown));
    // A failure once the file is there removes it: here the journal cannot be written.
    const QString failing = folder.file(QStringLiteral("failing.db"));
    // A folder with the journal's name keeps SQLite from creating its rollback journal, so the
    // first write fails after the database file has been created.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("failing.db-journal")));
    EXPECT_NE(errorNumberOf([&] { schema::createFile(failing, password(), schema::currentVersion()); }), 0);
    // A half-built file left behind would block the next attempt, because createFile refuses a
    // path that exists.
    EXPECT_FALSE(QFileInfo::exists(failing));
}
