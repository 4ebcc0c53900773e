// The delimited-text writer: the bytes it writes for each kind of value, the schema.ini section,
// and the old files kept when an export fails.

#include "csvreader.h"
#include "support/programfolder.h"

#include "platform/data/textexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using db::TextColumn;
using db::TextField;
using testing_support::ProgramFolder;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class TextExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("out")));
        c = db::Connection::create(folder.file(QStringLiteral("t.db")),
                                   QString::fromUtf16(testing_support::kTestPassword));
    }
    QString out(const QString& name) const { return folder.file(QStringLiteral("out/") + name); }
    long long write(const QString& sql, const QList<TextColumn>& columns,
                    const QString& name = QStringLiteral("a.CSV")) {
        db::Statement s = c.prepare(sql);
        return db::writeDelimitedText(s, columns, out(name));
    }

    ProgramFolder folder;
    db::Connection c;
};

TEST_F(TextExport, WritesEachKindOfValueAsTheTextDriverDoes) {
    const QString sql = QStringLiteral(
        "SELECT 42 AS n, -7 AS neg, 1.5 AS r, 'a,b \"q\"' || char(13, 10) || 'x' AS t, NULL AS e, '' AS s, "
        "'10' AS room, -1 AS yes, 0 AS no, NULL AS unknown, '2007-01-31' AS d, '2007-01-31 09:05:07' AS dt, "
        "'2007-01-31 19:05:07' AS late, '31/01/2007' AS odd, 12 AS num, 'x' AS numText");
    const QList<TextColumn> columns = {
        {QStringLiteral("n")},
        {QStringLiteral("neg")},
        {QStringLiteral("r")},
        {QStringLiteral("t"), TextField::Memo},
        {QStringLiteral("e"), TextField::Text, 10},
        {QStringLiteral("s"), TextField::Text, 10},
        {QStringLiteral("room"), TextField::Text, 10},
        {QStringLiteral("yes"), TextField::YesNo},
        {QStringLiteral("no"), TextField::YesNo},
        {QStringLiteral("unknown"), TextField::YesNo},
        {QStringLiteral("d"), TextField::DateTime},
        {QStringLiteral("dt"), TextField::DateTime},
        {QStringLiteral("late"), TextField::DateTime},
        {QStringLiteral("odd"), TextField::DateTime},
        {QStringLiteral("num"), TextField::Number},
        {QStringLiteral("numText"), TextField::Number},
    };
    EXPECT_EQ(write(sql, columns), 1);
    EXPECT_EQ(
        readFile(out(QStringLiteral("a.CSV"))),
        QByteArray("\"n\",\"neg\",\"r\",\"t\",\"e\",\"s\",\"room\",\"yes\",\"no\",\"unknown\",\"d\",\"dt\","
                   "\"late\",\"odd\",\"num\",\"numText\"\r\n"
                   "42,-7,1.5,\"a,b \"\"q\"\"\r\nx\",,\"\",\"10\",True,False,,2007/01/31 0:00:00,"
                   "2007/01/31 9:05:07,2007/01/31 19:05:07,\"31/01/2007\",12,\"x\"\r\n"));
}

// Read whole first, nothing reaches the file before the statement has ended (the shared file is
// held for the read alone); streamed, the rows reach it while the statement still steps, so that
// memory does not grow with them. The statement's last column says how much was in the export's
// folder when its row was read: 3,000 rows of half a kilobyte pass the writer's 1 MB buffer.
TEST_F(TextExport, StreamedRowsReachTheFileWhileTheyAreRead) {
    const QString folderPath = out({});
    ASSERT_EQ(sqlite3_create_function_v2(
                  c.handle(), "bytesInFolder", 0, SQLITE_UTF8, const_cast<QString*>(&folderPath),
                  [](sqlite3_context* ctx, int, sqlite3_value**) {
                      long long bytes = 0;
                      const auto* dir = static_cast<const QString*>(sqlite3_user_data(ctx));
                      for (const QFileInfo& f : QDir(*dir).entryInfoList(QDir::Files | QDir::Hidden))
                          bytes += f.size();
                      sqlite3_result_int64(ctx, bytes);
                  },
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "SELECT i, printf('%0500d', i), bytesInFolder() FROM n");
    const struct {
        db::RowReading reading;
        bool writtenWhileRead;
    } cases[] = {{db::RowReading::WholeFirst, false}, {db::RowReading::Streaming, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.writtenWhileRead ? "streamed" : "read whole first");
        db::Statement s = c.prepare(sql);
        ASSERT_EQ(db::writeDelimitedText(s, {{u"i"_s}, {u"t"_s, TextField::Text, 500}, {u"b"_s}},
                                         out(u"rows.CSV"_s), k.reading),
                  3000);
        const QList<csvtest::Record> rows = csvtest::parse(readFile(out(u"rows.CSV"_s)));
        ASSERT_EQ(rows.size(), 3001);
        EXPECT_EQ(rows.last().value(0).text, u"3000"_s);
        EXPECT_EQ(rows.last().value(2).text.toLongLong() > 0, k.writtenWhileRead);
        ASSERT_TRUE(QFile::remove(out(u"rows.CSV"_s)));
        ASSERT_TRUE(QFile::remove(out(u"schema.ini"_s)));
    }
}

TEST_F(TextExport, WritesCp932WithTheNeighboursOfLinuxInputAndAMarkForTheRest) {
    // ① ～ 〜 − ‖ ¢ £ ¬ — ○ × 😀 in a text, and a header name in kanji.
    db::Statement s = c.prepare(QStringLiteral("SELECT ? AS t"));
    s.bind(1, QString::fromUtf16(u"①～〜−‖¢£¬—○×😀"));
    db::writeDelimitedText(s, {{QStringLiteral("氏名")}}, out(QStringLiteral("a.CSV")));
    EXPECT_EQ(readFile(out(QStringLiteral("a.CSV"))),
              QByteArray(
                  "\"\x8E\x81\x96\xBC\"\r\n"
                  "\"\x87\x40\x81\x60\x81\x60\x81\x7C\x81\x61\x81\x91\x81\x92\x81\xCA\x81\x5C\x81\x9B\x81\x7E"
                  "\x81\xAC\"\r\n"));
}

TEST_F(TextExport, ReplacesSchemaIniWithTheSectionOfTheNewFile) {
    writeFile(out(QStringLiteral("schema.ini")), "[other.CSV]\r\nColNameHeader=False\r\n");
    writeFile(out(QStringLiteral("a.CSV")), "old");
    const QString sql = QStringLiteral(
        "SELECT 1 AS id, '入院' AS kind, 1.5 AS ratio, NULL AS none, 'x' AS name, 'y' AS memo, -1 AS flag, "
        "'2024-07-31' AS day UNION ALL SELECT 2, 3, 2, NULL, 'z', 'w', 0, NULL");
    write(sql, {{QStringLiteral("id")},
                {QStringLiteral("kind")},
                {QStringLiteral("ratio")},
                {QStringLiteral("none")},
                {QStringLiteral("名前"), TextField::Text, 40},
                {QStringLiteral("memo"), TextField::Memo},
                {QStringLiteral("flag"), TextField::YesNo},
                {QStringLiteral("day"), TextField::DateTime}});
    EXPECT_EQ(db::fromCp932(readFile(out(QStringLiteral("schema.ini")))),
              QStringLiteral(
                  "[a.CSV]\r\nColNameHeader=True\r\nCharacterSet=932\r\nFormat=CSVDelimited\r\n"
                  "Col1=\"id\" Long\r\nCol2=\"kind\" Char Width 255\r\nCol3=\"ratio\" Double\r\n"
                  "Col4=\"none\" Char Width 255\r\nCol5=\"名前\" Char Width 40\r\nCol6=\"memo\" LongChar\r\n"
                  "Col7=\"flag\" Bit\r\nCol8=\"day\" DateTime\r\n"));
    const QList<csvtest::Record> file = csvtest::parse(readFile(out(QStringLiteral("a.CSV"))));
    ASSERT_EQ(file.size(), 3);
    EXPECT_EQ(csvtest::texts(file[2]),
              QStringList({u"2"_s, u"3"_s, u"2"_s, {}, u"z"_s, u"w"_s, u"False"_s, {}}));
}

// An error after some rows were written, or a target that cannot be replaced: the previous file
// and schema.ini stay as they were and no temporary file is left in the folder.
TEST_F(TextExport, AFailedExportLeavesThePreviousFilesIntact) {
    writeFile(out(QStringLiteral("a.CSV")), "previous export\r\n");
    writeFile(out(QStringLiteral("schema.ini")), "[a.CSV]\r\n");
    ASSERT_TRUE(QDir(out({})).mkdir(QStringLiteral("dir.CSV")));
    writeFile(out(QStringLiteral("dir.CSV/inside")), "x");

    struct Case {
        const char* what;
        QString file;
        QString sql;
        long long number;
    };
    const Case cases[] = {
        // abs() of the lowest integer overflows on the third row, after two rows were written.
        {"statement fails midway", QStringLiteral("a.CSV"),
         QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                        "SELECT CASE WHEN x = 3 THEN abs(-9223372036854775807 - 1) ELSE x END AS v FROM n"),
         -1},
        {"target is a folder", QStringLiteral("dir.CSV"), QStringLiteral("SELECT 1 AS v"),
         db::kCannotOpenFile},
    };
    for (const Case& k : cases) {
        try {
            write(k.sql, {{QStringLiteral("v")}}, k.file);
            ADD_FAILURE() << k.what << ": no error";
        } catch (const db::Error& e) {
            if (k.number >= 0) {
                EXPECT_EQ(e.number(), k.number) << k.what;
            }
        }
        EXPECT_EQ(readFile(out(QStringLiteral("a.CSV"))), QByteArray("previous export\r\n")) << k.what;
        EXPECT_EQ(readFile(out(QStringLiteral("schema.ini"))), QByteArray("[a.CSV]\r\n")) << k.what;
        EXPECT_EQ(QDir(out({})).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList({u"a.CSV"_s, u"dir.CSV"_s, u"schema.ini"_s}))
            << k.what;
    }

    // schema.ini cannot be written (here a folder of that name): the CSV is not replaced either.
    ASSERT_TRUE(QDir(out({})).mkpath(u"held/schema.ini/x"_s));
    writeFile(out(u"held/a.CSV"_s), "previous export\r\n");
    EXPECT_THROW(write(u"SELECT 1 AS v"_s, {{u"v"_s}}, u"held/a.CSV"_s), db::Error);
    EXPECT_EQ(readFile(out(u"held/a.CSV"_s)), QByteArray("previous export\r\n"));
    EXPECT_EQ(QDir(out(u"held"_s)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({u"a.CSV"_s, u"schema.ini"_s}));
}

// The export's temporary names are its own: a user's file beside the CSV named as the previous
// copy or a work file might be ("a.CSV.previous", "a.CSV.part") is never replaced or removed.
TEST_F(TextExport, AUsersFilesBesideTheExportAreNeverTouched) {
    writeFile(out(QStringLiteral("a.CSV")), "previous export\r\n");
    writeFile(out(QStringLiteral("a.CSV.previous")), "the user's own file\r\n");
    writeFile(out(QStringLiteral("a.CSV.part")), "another of the user's files\r\n");
    write(u"SELECT 1 AS v"_s, {{u"v"_s}});
    EXPECT_EQ(csvtest::texts(csvtest::parse(readFile(out(QStringLiteral("a.CSV")))).value(1)),
              QStringList{u"1"_s});
    EXPECT_EQ(readFile(out(QStringLiteral("a.CSV.previous"))), QByteArray("the user's own file\r\n"));
    EXPECT_EQ(readFile(out(QStringLiteral("a.CSV.part"))), QByteArray("another of the user's files\r\n"));
    EXPECT_EQ(QDir(out({})).entryList(QDir::Files),
              QStringList({u"a.CSV"_s, u"a.CSV.part"_s, u"a.CSV.previous"_s, u"schema.ini"_s}));
}

// What a killed export left in the folder goes with the next export into it: its work files, with
// the journal of one, and the previous CSV, which goes back in place when nothing replaced it. A
// work file whose maker is still at work stays, and so does every file of the user's, whatever it
// is called.
TEST_F(TextExport, TheNextExportRemovesWhatAKilledOneLeftAndSparesWhatIsHeld) {
    writeFile(out(u"b.CSV"_s), "the new export\r\n");
    const db::WorkFile held = db::WorkFile::createBeside(out(u"c.CSV"_s));
    const struct {
        QString name;
        const char* left; // what remains after the export: the same name, another, or nothing
        QString remainsAs;
    } files[] = {
        {u"a.CSV.~kovlu0000abcd.part"_s, "removed", {}},
        {u"schema.ini.~kovlu1234beef.part"_s, "removed", {}},
        {u"x.MDB.~kovlu99990000.part-journal"_s, "removed: its file is gone", {}},
        {u"old.CSV.~kovlu0badf00d.previous"_s, "put back: nothing replaced it", u"old.CSV"_s},
        {u"b.CSV.~kovlu00c0ffee.previous"_s, "removed: the new export replaced it", {}},
        {QFileInfo(held.path()).fileName(), "kept: its maker is at work", QFileInfo(held.path()).fileName()},
        {u"a.CSV.part"_s, "kept: the user's", u"a.CSV.part"_s},
        {u"a.CSV.~kovluXYZ.part"_s, "kept: the user's", u"a.CSV.~kovluXYZ.part"_s},
        {u"a.CSV.~kovlu12345678.txt"_s, "kept: the user's", u"a.CSV.~kovlu12345678.txt"_s},
    };
    for (const auto& f : files)
        if (!QFile::exists(out(f.name)))
            writeFile(out(f.name), f.name.toUtf8());
    write(u"SELECT 1 AS v"_s, {{u"v"_s}});
    for (const auto& f : files) {
        EXPECT_EQ(QFile::exists(out(f.name)), f.remainsAs == f.name)
            << f.name.toStdString() << ": " << f.left;
        if (!f.remainsAs.isEmpty()) {
            EXPECT_EQ(readFile(out(f.remainsAs)),
                      f.remainsAs == QFileInfo(held.path()).fileName() ? QByteArray() : f.name.toUtf8())
                << f.name.toStdString() << ": " << f.left;
        }
    }
    EXPECT_EQ(readFile(out(u"b.CSV"_s)), QByteArray("the new export\r\n"));
}

} // namespace
