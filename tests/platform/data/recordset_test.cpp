/*
 * Exercises the recordset that reads a SELECT or a named table into rows which can be filtered,
 * sorted, searched and edited. Field values set on the current row stay pending until update() or
 * a move saves them; the save writes each base table concerned and refuses with a conflict if the
 * stored row no longer matches what was read. The fixture makes a temporary encrypted database
 * with a few small tables, and a second connection to the same file plays the other window.
 * Refusals are checked by error number through errorOf(). The last two tests check the field names
 * on the application's own schema and the analysis of a statement's FROM list.
 */
#include "platform/data/recordset.h"
#include "platform/data/selectshape.h"
#include "support/programfolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using db::Op;
using db::Recordset;

namespace {

// Shared by create() and second(): the encrypted file opens only with the password it was created
// with.
const QString kPassword = u"recordset-パスワード"_s;

// カルテID and 入退院ID each occur in two of the three tables, so both need a table name in front.
// Without an ORDER BY, tests that need one particular row filter for it.
const QString kJoin3 =
    u"SELECT 患者情報.*, 入退院情報.*, 検査情報.* FROM 患者情報, 入退院情報, 検査情報 "
    "WHERE 患者情報.カルテID = 入退院情報.カルテID AND 入退院情報.入退院ID = 検査情報.入退院ID"_s;
// Here 入退院ID occurs once and its bare name is enough. The order by that key makes the last row the
// newest episode and fixes the order of the lists expected below.
const QString kJoin2 = u"SELECT 患者情報.*, 入退院情報.* FROM 患者情報, 入退院情報 "
                       "WHERE 患者情報.カルテID = 入退院情報.カルテID ORDER BY 入退院情報.入退院ID"_s;

// Returns 0 when nothing was thrown, so comparing with 0 asserts that a step goes through.
// Exceptions of other types are not caught and fail the test.
long long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::Error& e) {
        return e.number();
    }
    return 0;
}

// The three record tables and the hospital row, cut down to the columns the cases need.
class RecordsetTest : public ::testing::Test {
protected:
    // Two details of the tables carry later tests. AUTOINCREMENT keeps 入退院ID from ever being given
    // out twice, whereas 検査情報 declares no key and its rowids can return after a delete. The CHECK
    // on 生活保護 is what over-long text runs into.
    void SetUp() override {
        path_ = dir_.filePath(u"t.mdb"_s);
        c_ = db::Connection::create(path_, kPassword);
        c_.executeScript(uR"(
CREATE TABLE 患者情報 (カルテID INTEGER PRIMARY KEY, 氏名 TEXT COLLATE ja, かな氏名 TEXT COLLATE ja,
  生年月日 TEXT COLLATE ja, 介護度 INTEGER DEFAULT 1,
  生活保護 TEXT COLLATE ja CHECK(length(生活保護) <= 10), 入院回数 TEXT COLLATE ja);
CREATE TABLE 入退院情報 (入退院ID INTEGER PRIMARY KEY AUTOINCREMENT, カルテID INTEGER,
  入院日 TEXT COLLATE ja, 退院日 TEXT COLLATE ja, 外入の別 INTEGER NOT NULL DEFAULT 0,
  時間外頻度 INTEGER DEFAULT 1, 一時診断名 TEXT COLLATE ja);
CREATE TABLE 検査情報 (入退院ID INTEGER, "検査(CT)0" TEXT COLLATE ja);
CREATE TABLE 病院名 (病院名0 TEXT COLLATE ja, 電話番号 TEXT COLLATE ja);
INSERT INTO 病院名 VALUES ('中央病院', '000-0000');
)"_s);
    }

    // The name is made from the chart ID, 氏名1 for chart 1, so a test can tell whether it was left
    // alone.
    void patient(long long id, const QVariant& kana, const QVariant& born = {}, int care = 1,
                 const QVariant& count = {}) {
        c_.execute(
            u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名, 生年月日, 介護度, 入院回数) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {id, u"氏名%1"_s.arg(id), kana, born, care, count});
    }
    // Returns the generated episode key. The examination row comes with it by default because the
    // three-table join is an inner one and would otherwise leave the episode out.
    long long episode(long long chart, const QVariant& admitted = {}, const QVariant& discharged = {},
                      bool withExam = true) {
        c_.execute(u"INSERT INTO 入退院情報 (カルテID, 入院日, 退院日) VALUES (?, ?, ?)"_s,
                   {chart, admitted, discharged});
        // Read before the examination row goes in, since that insert would replace the last rowid.
        const long long id = c_.lastInsertRowId();
        if (withExam)
            c_.execute(u"INSERT INTO 検査情報 (入退院ID, \"検査(CT)0\") VALUES (?, ?)"_s,
                       {id, u"CT%1"_s.arg(id)});
        return id;
    }
    // A separate connection to the same file: recordsets on the first one learn of its changes
    // only from the database.
    db::Connection second() const { return db::Connection::open(path_, kPassword); }

    // Collects one field over the visible rows, in their present order, and leaves the recordset
    // at its end.
    static QVariantList column(Recordset& rs, const QString& name) {
        QVariantList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.append(rs.value(name));
        return out;
    }

    // Declared first and so destroyed last: the connection closes before the directory is removed.
    QTemporaryDir dir_;
    QString path_;
    db::Connection c_;
};

// A field has its bare name as long as no other selected table has the same column; otherwise each
// gets its table's name in front. The qualified form is accepted for every field, while a bare
// name that fits two is not found instead of standing for either.
TEST_F(RecordsetTest, JoinedFieldsAreNamedByTheJoinRules) {
    patient(1, u"あ"_s);
    const long long e = episode(1, u"2024-01-05"_s);

    Recordset three(c_, kJoin3);
    const QStringList names = three.fieldNames();
    for (const QString& n : {u"患者情報.カルテID"_s, u"入退院情報.カルテID"_s, u"入退院情報.入退院ID"_s,
                             u"検査情報.入退院ID"_s, u"氏名"_s, u"入院日"_s, u"検査(CT)0"_s})
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    EXPECT_EQ(three.value(u"入退院情報.入退院ID"_s).toLongLong(), e);
    EXPECT_EQ(three.value(u"検査(CT)0"_s).toString(), u"CT%1"_s.arg(e));
    EXPECT_EQ(three.value(u"入退院情報.入院日"_s).toString(), u"2024-01-05"_s)
        << "a qualified name always works";
    EXPECT_EQ(three.fieldIndex(u"カルテID"_s), -1) << "a repeated bare name is ambiguous";
    EXPECT_EQ(errorOf([&] { three.value(u"入退院ID"_s); }), db::kItemNotFound);
    EXPECT_EQ(errorOf([&] { three.value(u"ない項目"_s); }), db::kItemNotFound);

    // With the examination table gone 入退院ID is unique and loses its prefix, while カルテID still
    // occurs twice and keeps it.
    Recordset two(c_, kJoin2);
    EXPECT_TRUE(two.fieldNames().contains(u"入退院ID"_s));
    EXPECT_TRUE(two.fieldNames().contains(u"患者情報.カルテID"_s));
    EXPECT_EQ(two.value(u"入退院ID"_s).toLongLong(), e);
    EXPECT_EQ(two.value(u"入退院情報.入退院ID"_s).toLongLong(), e);

    // A plain table name instead of a SELECT: its rows answer to qualified names too.
    Recordset table(c_, u"入退院情報"_s);
    EXPECT_EQ(table.value(u"入退院情報.カルテID"_s).toLongLong(), 1);
    EXPECT_EQ(table.field(table.fieldIndex(u"カルテID"_s)).table, u"入退院情報"_s);
}

// The charts are chosen to overlap: 12 is part of 120 and 312, かとう and がとう differ only in voicing,
// one reading starts with Latin letters, and one birth date is NULL. Only the first episode has a
// discharge date.
TEST_F(RecordsetTest, FiltersSelectTheRowsTheirTermsHoldFor) {
    patient(12, u"かとう"_s, u"1949-12-31"_s, 2);
    patient(120, u"がとう"_s, u"1950-01-01"_s, 3);
    patient(312, u"かなや"_s, {}, 1);
    patient(5, u"ABCさとう"_s, u"1960-05-05"_s, 1);
    const long long e12 = episode(12, u"2024-01-01"_s, u"2024-02-01"_s);
    episode(120, u"2024-03-01"_s);
    episode(312, u"2024-04-01"_s);
    episode(5, u"2024-05-01"_s);

    struct Case {
        const char* what;
        db::Predicate filter;
        QList<long long> charts;
    };
    // Expected charts stand in episode order, not chart order, hence 5 last. The text '12' is
    // compared with the key as a number and finds neither 120 nor 312. か* leaves out がとう, and ?とう
    // wants exactly one character, so ABCさとう matches only *とう. Chart 312 has no birth date and is
    // missing even from the "not equal" case; a term with a null value asks for NULL itself.
    const QList<Case> cases = {
        {"quoted key against a number", {{u"入退院情報.入退院ID"_s, Op::Eq, QString::number(e12)}}, {12}},
        {"whole chart ID only", {{u"患者情報.カルテID"_s, Op::Eq, u"12"_s}}, {12}},
        {"number key", {{u"患者情報.カルテID"_s, Op::Eq, 120}}, {120}},
        {"text that is no number matches nothing", {{u"患者情報.カルテID"_s, Op::Eq, u"/1"_s}}, {}},
        {"prefix", {{u"かな氏名"_s, Op::Like, u"か*"_s}}, {12, 312}},
        {"voiced prefix", {{u"かな氏名"_s, Op::Like, u"が*"_s}}, {120}},
        {"suffix", {{u"かな氏名"_s, Op::Like, u"*とう"_s}}, {12, 120, 5}},
        {"one character", {{u"かな氏名"_s, Op::Like, u"?とう"_s}}, {12, 120}},
        {"star inside", {{u"かな氏名"_s, Op::Like, u"か*や"_s}}, {312}},
        {"ASCII case ignored by Like", {{u"かな氏名"_s, Op::Like, u"abc*"_s}}, {5}},
        {"dates as text", {{u"生年月日"_s, Op::Lt, u"1950-01-01"_s}}, {12}},
        {"NULL never compares", {{u"生年月日"_s, Op::Ne, u"1950-01-01"_s}}, {12, 5}},
        {"is NULL", {{u"退院日"_s, Op::Eq, QVariant()}}, {120, 312, 5}},
        {"is not NULL", {{u"退院日"_s, Op::Ne, QVariant()}}, {12}},
        {"greater or equal", {{u"介護度"_s, Op::Ge, 2}}, {12, 120}},
        {"AND of terms", {{u"介護度"_s, Op::Le, u"2"_s}, {u"かな氏名"_s, Op::Like, u"か*"_s}}, {12, 312}},
        {"empty: every row", {}, {12, 120, 312, 5}},
    };
    Recordset rs(c_, kJoin2);
    for (const Case& k : cases) {
        // One recordset takes all the filters in turn: each replaces the one before instead of
        // narrowing it, or the later cases would come up short.
        rs.setFilter(k.filter);
        QList<long long> got;
        for (const QVariant& v : column(rs, u"患者情報.カルテID"_s))
            got.append(v.toLongLong());
        EXPECT_EQ(got, k.charts) << k.what;
        EXPECT_EQ(rs.recordCount(), k.charts.size()) << k.what;
    }
    // The field is looked up when the filter is set, not when rows are next read.
    EXPECT_EQ(errorOf([&] { rs.setFilter({{u"ない項目"_s, Op::Eq, 1}}); }), db::kItemNotFound);
    EXPECT_EQ(rs.recordCount(), 4) << "a refused filter leaves the last one in force";
}

// The readings separate dictionary order from code order: voicing counts only once the other
// characters are equal, so かとう and がとう both come before かなや.
TEST_F(RecordsetTest, SortsTextInJapaneseOrderNumbersNumericallyAndNullLowest) {
    patient(100, u"かなや"_s, {}, 2, u"10"_s);
    patient(2, u"がとう"_s, {}, 1, u"2"_s);
    patient(10, QVariant(), {}, 2, QVariant());
    patient(7, u"かとう"_s, {}, 1, u"9"_s);
    patient(30, u"あべ"_s, {}, 2, u"1"_s);
    Recordset rs(c_, u"患者情報"_s);

    struct Case {
        const char* what;
        db::SortOrder order;
        QList<long long> charts;
    };
    // As text the counts run NULL, '1', '10', '2', '9', which puts chart 100 before chart 2. With
    // two keys, care level 2 comes first (10, 30, 100 by reading, NULL lowest), then level 1 with
    // かとう before がとう.
    const QList<Case> cases = {
        {"reading ascending, NULL first", {{u"かな氏名"_s, false}}, {10, 30, 7, 2, 100}},
        {"reading descending, NULL last", {{u"かな氏名"_s, true}}, {100, 2, 7, 30, 10}},
        {"numbers numerically", {{u"カルテID"_s, false}}, {2, 7, 10, 30, 100}},
        {"digits in a text column as text", {{u"入院回数"_s, false}}, {10, 30, 100, 2, 7}},
        {"two keys", {{u"介護度"_s, true}, {u"かな氏名"_s, false}}, {10, 30, 100, 7, 2}},
        {"no keys: the statement's order", {}, {2, 7, 10, 30, 100}},
    };
    for (const Case& k : cases) {
        rs.setSort(k.order);
        QList<long long> got;
        for (const QVariant& v : column(rs, u"カルテID"_s))
            got.append(v.toLongLong());
        EXPECT_EQ(got, k.charts) << k.what;
    }

    // Sort and filter act together and each survives the other.
    rs.setSort({{u"かな氏名"_s, true}});
    rs.setFilter({{u"かな氏名"_s, Op::Like, u"か*"_s}});
    // がとう fails the pattern, and the two left are in descending order.
    EXPECT_EQ(column(rs, u"カルテID"_s), (QVariantList{100LL, 7LL}));
    EXPECT_EQ(rs.sort().size(), 1);
}

// The rows are packed as compactly as their values allow: every kind and size of value comes back
// as it was read, and as it was written by an update.
TEST_F(RecordsetTest, ValuesOfEveryKindAndSizeComeBackAsRead) {
    const QString longText = QString(300, u'あ');
    // The integers lie at and just beyond the limits of one, two, four and eight bytes: 127 and
    // 128, -129, 32767, 2147483648. The texts range from empty to 900 bytes of UTF-8, and the byte
    // array has an explicit length because it contains a zero byte.
    const QVariantList values = {QVariant(),
                                 0LL,
                                 -1LL,
                                 127LL,
                                 128LL,
                                 -129LL,
                                 32767LL,
                                 2147483648LL,
                                 std::numeric_limits<qlonglong>::min(),
                                 std::numeric_limits<qlonglong>::max(),
                                 2.5,
                                 -0.125,
                                 u""_s,
                                 u"あ"_s,
                                 QString(81, u'a'),
                                 longText,
                                 QByteArray("\0b\xff", 3)};
    QStringList columns;
    for (int i = 0; i < values.size(); ++i)
        columns << u"? AS c%1"_s.arg(i);
    // The values are bound twice, once for each half of the UNION, so a second row shows that
    // reading starts at the right place after a first one of mixed sizes.
    Recordset rs(c_, u"SELECT "_s + columns.join(u", "_s) + u" UNION ALL SELECT "_s + columns.join(u", "_s),
                 values + values);
    ASSERT_EQ(rs.recordCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = rs.valueAt(row, i);
            // Checked apart from the value so that NULL and empty text cannot pass for each other.
            EXPECT_EQ(v.isNull(), values[i].isNull()) << i;
            EXPECT_EQ(v, values[i]) << i;
        }

    patient(5, u"かな"_s, u"1990-01-01"_s);
    episode(5, u"2024-07-01"_s);
    Recordset joined(c_, kJoin2);
    // The new values need more room than the old ones, so the row has to be packed again; the
    // fields left alone, from both tables, must come out as before.
    joined.setValue(u"一時診断名"_s, longText);
    joined.setValue(u"介護度"_s, -70000);
    joined.update();
    EXPECT_EQ(joined.value(u"一時診断名"_s).toString(), longText);
    EXPECT_EQ(joined.value(u"介護度"_s).toLongLong(), -70000);
    EXPECT_EQ(joined.value(u"かな氏名"_s).toString(), u"かな"_s);
    EXPECT_EQ(joined.value(u"入院日"_s).toString(), u"2024-07-01"_s);
}

// Before the first row and after the last are places of their own without a current record:
// position() is -1 at the end, reading a value there raises an error, and so does moving further
// the same way. An empty recordset is at both at once, yet moveLast() on it is no error.
TEST_F(RecordsetTest, MovesKeepBofAndEof) {
    Recordset empty(c_, u"患者情報"_s);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
    empty.moveLast();
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(errorOf([&] { empty.moveNext(); }), db::kNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { empty.value(u"氏名"_s); }), db::kNoCurrentRecord);

    for (int i = 1; i <= 3; ++i)
        patient(i, u"かな%1"_s.arg(i));
    Recordset rs(c_, u"患者情報"_s);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.position(), 0);
    rs.moveLast();
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 3);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.position(), -1);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), db::kNoCurrentRecord);
    // Going back from the end lands on the last row, not on the one before it.
    rs.movePrevious();
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 3);
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), db::kNoCurrentRecord);
    rs.moveTo(1);
    const Recordset::Bookmark second = rs.bookmark();
    // A bookmark stands for the row, not for its number. The middle one of three keeps position 1
    // when the order is reversed, so the value read at row 0 is what shows that the sort took
    // effect.
    rs.setSort({{u"カルテID"_s, true}});
    ASSERT_TRUE(rs.moveToBookmark(second));
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 2);
    EXPECT_EQ(rs.position(), 1);
    EXPECT_EQ(rs.valueAt(0, rs.fieldIndex(u"カルテID"_s)).toLongLong(), 3);
}

// The search begins with the current row unless the third argument says to skip it. A caller
// stepping from match to match has to pass true, or it would find the same row for ever.
TEST_F(RecordsetTest, FindMovesToTheNextMatchOrToTheEnd) {
    for (int i = 1; i <= 5; ++i)
        patient(i, i % 2 == 0 ? u"かとう"_s : u"さとう"_s);
    Recordset rs(c_, u"患者情報"_s);
    const db::Predicate even = {{u"かな氏名"_s, Op::Eq, u"かとう"_s}};

    EXPECT_TRUE(rs.find(even));
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 2);
    EXPECT_TRUE(rs.find(even)) << "the current row itself is a match";
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 2);
    EXPECT_TRUE(rs.find(even, db::Direction::Forward, true));
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 4);
    // A search without a match does not stay where it was: forwards it ends at EOF, backwards at
    // BOF, and the caller has to test for that before reading.
    EXPECT_FALSE(rs.find(even, db::Direction::Forward, true));
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.find(even, db::Direction::Backward)) << "backwards from EOF starts at the last row";
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 4);
    EXPECT_TRUE(rs.find(even, db::Direction::Backward, true));
    EXPECT_EQ(rs.value(u"カルテID"_s).toLongLong(), 2);
    EXPECT_FALSE(rs.find(even, db::Direction::Backward, true));
    EXPECT_TRUE(rs.bof());

    rs.moveFirst();
    EXPECT_TRUE(rs.find({{u"カルテID"_s, Op::Eq, u"5"_s}}));
    EXPECT_EQ(rs.position(), 4);
}

// Edits to fields of three tables are collected on one row and saved together, each table's row
// being found on its own.
TEST_F(RecordsetTest, UpdateOverTheJoinWritesEachBaseTable) {
    patient(1, u"あ"_s);
    patient(2, u"い"_s);
    episode(1, u"2024-01-01"_s);
    const long long e = episode(2, u"2024-02-01"_s);

    Recordset rs(c_, kJoin3);
    rs.setFilter({{u"入退院情報.入退院ID"_s, Op::Eq, QString::number(e)}});
    ASSERT_EQ(rs.recordCount(), 1);
    rs.setValue(u"氏名"_s, u"新しい名前"_s);
    rs.setValue(u"退院日"_s, QDate(2024, 3, 1)); // NULL before: IS matches it
    // A bool is stored as -1, Jet's True, and reads back as that number.
    rs.setValue(u"外入の別"_s, true);
    rs.setValue(u"検査(CT)0"_s, u"異常なし"_s);
    EXPECT_EQ(rs.editMode(), db::EditMode::Editing);
    EXPECT_EQ(rs.value(u"氏名"_s).toString(), u"新しい名前"_s) << "a pending value reads back";
    // The move finds an edit pending and saves it, so the update() after it must go through with
    // nothing left to write.
    rs.moveLast();
    rs.update();
    EXPECT_EQ(rs.editMode(), db::EditMode::None);

    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報 WHERE カルテID = 2"_s).toString(), u"新しい名前"_s);
    // The other patient's row, outside the filter, keeps its name.
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報 WHERE カルテID = 1"_s).toString(), u"氏名1"_s);
    EXPECT_EQ(
        c_.scalar(u"SELECT 退院日 || '/' || 外入の別 FROM 入退院情報 WHERE 入退院ID = ?"_s, {e}).toString(),
        u"2024-03-01/-1"_s);
    EXPECT_EQ(c_.scalar(u"SELECT \"検査(CT)0\" FROM 検査情報 WHERE 入退院ID = ?"_s, {e}).toString(),
              u"異常なし"_s);
    EXPECT_EQ(rs.value(u"外入の別"_s), QVariant(-1LL));
    EXPECT_EQ(rs.dateValue(u"退院日"_s), QDate(2024, 3, 1));

    // The new values are now the originals: a second change goes through without a conflict.
    rs.setValue(u"氏名"_s, u"もう一度"_s);
    // A null QVariant writes NULL, which scalar() gives back as an invalid value.
    rs.setValue(u"退院日"_s, QVariant());
    rs.update();
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報 WHERE カルテID = 2"_s).toString(), u"もう一度"_s);
    EXPECT_FALSE(c_.scalar(u"SELECT 退院日 FROM 入退院情報 WHERE 入退院ID = ?"_s, {e}).isValid());

    // An ambiguous name is refused when it is set, before any edit exists.
    EXPECT_EQ(errorOf([&] { rs.setValue(u"入退院ID"_s, 1); }), db::kItemNotFound);
}

// A read-only recordset (the reports' rows) reads the same fields and rows, and changes nothing.
TEST_F(RecordsetTest, AReadOnlyRecordsetReadsTheRowsAndRefusesAChange) {
    patient(1, u"あ"_s);
    patient(2, u"い"_s);
    episode(1, u"2024-01-01"_s);
    episode(2, u"2024-02-01"_s);
    const Recordset editable(c_, kJoin3);
    Recordset rs(c_, kJoin3, {}, db::CursorType::Static, db::LockType::ReadOnly);
    EXPECT_EQ(rs.fieldNames(), editable.fieldNames());
    ASSERT_EQ(rs.recordCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < rs.fieldCount(); ++f)
            EXPECT_EQ(rs.valueAt(row, f), editable.valueAt(row, f)) << rs.fieldNames()[f].toStdString();
    // Refused at setValue(), so no edit becomes pending that a later move would try to save.
    EXPECT_EQ(errorOf([&] { rs.setValue(u"氏名"_s, u"変更"_s); }), db::kUnspecified);
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報 WHERE カルテID = 1"_s).toString(), u"氏名1"_s);
}

// The join repeats the patient's columns in both rows, but they belong to one stored row.
TEST_F(RecordsetTest, RowsSharingABaseRowSeeItsUpdate) {
    patient(1, u"あ"_s);
    episode(1, u"2024-01-01"_s);
    episode(1, u"2024-02-01"_s);
    Recordset rs(c_, kJoin2);
    rs.setValue(u"氏名"_s, u"一回目"_s);
    rs.moveNext(); // saves, as the move does
    // The save refreshed this row's copy as well. With the old name kept here, the next update
    // would compare 氏名1 with the stored 一回目 and report a conflict.
    EXPECT_EQ(rs.value(u"氏名"_s).toString(), u"一回目"_s);
    rs.setValue(u"氏名"_s, u"二回目"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), 0) << "its own earlier update is no conflict";
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報"_s).toString(), u"二回目"_s);
}

// An update compares the columns it writes with the values first read. The other connection
// changed only the admission date, so writing the diagnosis passes while writing the date does
// not.
TEST_F(RecordsetTest, ChangesByAnotherConnectionMakeAConflictNotAnOverwrite) {
    patient(1, u"あ"_s);
    const long long e = episode(1, u"2024-01-01"_s);
    Recordset rs(c_, kJoin3);
    db::Connection other = second();
    other.execute(u"UPDATE 入退院情報 SET 入院日 = '2024-01-09' WHERE 入退院ID = ?"_s, {e});

    rs.setValue(u"一時診断名"_s, u"うつ病"_s); // untouched by the other: goes through
    rs.update();
    rs.setValue(u"入院日"_s, u"2024-01-02"_s);
    // The name alone could be saved. It is set along with the stale date to show that a conflict
    // in one table also keeps the write to the other from staying.
    rs.setValue(u"氏名"_s, u"変更"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kUpdateConflict);
    EXPECT_EQ(c_.scalar(u"SELECT 入院日 FROM 入退院情報"_s).toString(), u"2024-01-09"_s);
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報"_s).toString(), u"氏名1"_s)
        << "one transaction: nothing written";
    EXPECT_EQ(rs.editMode(), db::EditMode::Editing) << "the edit stays for the caller to cancel";
    rs.cancelUpdate();
    // Cancelling returns to the row as this recordset read it, not to the other connection's
    // 2024-01-09.
    EXPECT_EQ(rs.value(u"入院日"_s).toString(), u"2024-01-01"_s);

    other.execute(u"DELETE FROM 入退院情報"_s);
    rs.setValue(u"退院日"_s, u"2024-02-02"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kUpdateConflict) << "a vanished row";
}

// A row is located by its rowid, and SQLite may give a deleted row's rowid to a newer one. Finding
// the number again is therefore no proof that it is the same row.
TEST_F(RecordsetTest, ARowidGivenToANewerRowIsAConflictNotAWriteToIt) {
    patient(1, u"あ"_s);
    episode(1, u"2024-01-01"_s);
    // Made without its examination row, so that the next statement can add one whose text is NULL.
    const long long e = episode(1, u"2024-02-01"_s, {}, false);
    c_.execute(u"INSERT INTO 検査情報 (入退院ID) VALUES (?)"_s, {e}); // the newest examination row, empty
    const QVariant rowid = c_.scalar(u"SELECT rowid FROM 検査情報 WHERE 入退院ID = ?"_s, {e});
    Recordset rs(c_, kJoin3);
    rs.setFilter({{u"入退院情報.入退院ID"_s, Op::Eq, e}});
    ASSERT_EQ(rs.recordCount(), 1);
    Recordset exams(c_, u"検査情報"_s);
    ASSERT_TRUE(exams.find({{u"入退院ID"_s, Op::Eq, e}}));

    // Another window deletes the episode and adds one, whose examination row gets the same rowid.
    db::Connection other = second();
    other.execute(u"DELETE FROM 入退院情報 WHERE 入退院ID = ?"_s, {e});
    other.execute(u"DELETE FROM 検査情報 WHERE 入退院ID = ?"_s, {e});
    other.execute(u"INSERT INTO 入退院情報 (カルテID) VALUES (1)"_s);
    const long long added = other.lastInsertRowId();
    other.execute(u"INSERT INTO 検査情報 (入退院ID) VALUES (?)"_s, {added});
    // The rest of the test means something only if the rowid really came back: the deleted row had
    // the highest one, so the next insert takes that number again.
    ASSERT_EQ(c_.scalar(u"SELECT rowid FROM 検査情報 WHERE 入退院ID = ?"_s, {added}), rowid);

    // The rowid matches and the old text is NULL in both rows, so neither gives the change away.
    // What differs is 入退院ID, a column this edit does not touch, and the save has to notice that.
    rs.setValue(u"検査(CT)0"_s, u"古い画面から"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kUpdateConflict);
    EXPECT_FALSE(c_.scalar(u"SELECT \"検査(CT)0\" FROM 検査情報 WHERE 入退院ID = ?"_s, {added}).isValid());
    EXPECT_EQ(errorOf([&] { exams.deleteCurrent(); }), db::kUpdateConflict) << "nor a delete of it";
    EXPECT_EQ(c_.scalar(u"SELECT count(*) FROM 検査情報 WHERE 入退院ID = ?"_s, {added}).toInt(), 1);
}

// After a new row is saved, the recordset stands on it and shows what the database stored:
// generated key, column defaults and converted types. Callers read the new key from there.
TEST_F(RecordsetTest, AddNewReturnsTheGeneratedKeyAndDefaults) {
    patient(1, u"あ"_s);
    Recordset rs(c_, u"SELECT * FROM 入退院情報"_s);
    rs.addNew();
    rs.setValue(u"カルテID"_s, u"1"_s);
    // The key does not exist before the insert, so it reads as no value.
    EXPECT_FALSE(rs.value(u"入退院ID"_s).isValid());
    rs.update();
    const long long first = rs.value(u"入退院ID"_s).toLongLong();
    EXPECT_GT(first, 0);
    EXPECT_EQ(rs.value(u"カルテID"_s), QVariant(1LL)) << "stored as the column's type";
    EXPECT_EQ(rs.value(u"外入の別"_s), QVariant(0LL));
    EXPECT_EQ(rs.value(u"時間外頻度"_s), QVariant(1LL));
    EXPECT_EQ(rs.recordCount(), 1);

    rs.addNew();
    rs.setValue(u"カルテID"_s, 1);
    rs.moveLast(); // a move saves the new row, as the editors' save expects
    EXPECT_GT(rs.value(u"入退院ID"_s).toLongLong(), first);
    EXPECT_EQ(rs.recordCount(), 2);

    Recordset exam(c_, u"SELECT * FROM 検査情報"_s);
    exam.addNew();
    exam.setValue(u"入退院ID"_s, first);
    exam.update();
    // A new row that is cancelled leaves nothing behind; the count below includes only the one
    // saved before it.
    exam.addNew();
    exam.cancelUpdate();
    EXPECT_EQ(c_.scalar(u"SELECT count(*) FROM 検査情報"_s).toLongLong(), 1);

    Recordset joined(c_, kJoin2);
    joined.moveLast();
    EXPECT_EQ(joined.value(u"入退院ID"_s).toLongLong(), rs.value(u"入退院ID"_s).toLongLong())
        << "the newest episode is the last row";

    // On a join each base table that got a value gets a row.
    joined.addNew();
    // Both chart ID columns are set, since each table's row is built from the values given for
    // that table. The episode's own key is left for the database to generate.
    joined.setValue(u"患者情報.カルテID"_s, 9);
    joined.setValue(u"氏名"_s, u"新患"_s);
    joined.setValue(u"入退院情報.カルテID"_s, 9);
    joined.update();
    EXPECT_GT(joined.value(u"入退院ID"_s).toLongLong(), rs.value(u"入退院ID"_s).toLongLong());
    EXPECT_EQ(joined.value(u"介護度"_s), QVariant(1LL));
    EXPECT_EQ(c_.scalar(u"SELECT count(*) FROM 入退院情報 WHERE カルテID = 9"_s).toLongLong(), 1);
}

// update() runs inside a transaction the caller has opened without committing it. A save that
// fails takes back only its own work: the earlier change is still there afterwards, until the
// caller's ROLLBACK removes it.
TEST_F(RecordsetTest, InsideTheCallersTransactionAnUpdateIsPartOfIt) {
    patient(1, u"あ"_s);
    Recordset rs(c_, u"患者情報"_s);
    c_.executeScript(u"BEGIN"_s);
    rs.setValue(u"氏名"_s, u"取り消される"_s);
    rs.update();
    // Twelve characters where the CHECK allows ten.
    rs.setValue(u"生活保護"_s, u"長すぎる値が入っています"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kSizeExceeded);
    rs.cancelUpdate();
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報"_s).toString(), u"取り消される"_s);
    c_.executeScript(u"ROLLBACK"_s);
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報"_s).toString(), u"氏名1"_s);
}

// Unlike an edit, a delete waits for no update(). Until the next move there is no current record,
// though the place is kept, so moveNext() goes to the row after the deleted one without skipping
// any.
TEST_F(RecordsetTest, DeleteRemovesTheCurrentRowAtOnce) {
    patient(1, u"あ"_s);
    const long long e1 = episode(1, u"2024-01-01"_s);
    const long long e2 = episode(1, u"2024-02-01"_s);
    const long long e3 = episode(1, u"2024-03-01"_s);

    Recordset episodes(c_, u"SELECT * FROM 入退院情報"_s);
    episodes.moveTo(1);
    episodes.deleteCurrent();
    EXPECT_EQ(episodes.recordCount(), 2);
    EXPECT_EQ(errorOf([&] { episodes.value(u"入退院ID"_s); }), db::kNoCurrentRecord);
    episodes.moveNext();
    EXPECT_EQ(episodes.value(u"入退院ID"_s).toLongLong(), e3) << "the row after the deleted one";
    EXPECT_EQ(c_.scalar(u"SELECT count(*) FROM 入退院情報 WHERE 入退院ID = ?"_s, {e2}).toLongLong(), 0);

    // Deleting the episode left its examination row in place; it is removed here through a
    // recordset of its own.
    Recordset exams(c_, u"SELECT * FROM 検査情報"_s);
    exams.setFilter({{u"入退院ID"_s, Op::Eq, QString::number(e2)}});
    exams.deleteCurrent();
    exams.setFilter({{u"入退院ID"_s, Op::Eq, u"999"_s}});
    EXPECT_EQ(errorOf([&] { exams.deleteCurrent(); }), db::kNoCurrentRecord);

    second().execute(u"DELETE FROM 入退院情報 WHERE 入退院ID = ?"_s, {e1});
    // This recordset still lists the episode that the second connection has deleted.
    episodes.moveFirst();
    EXPECT_EQ(errorOf([&] { episodes.deleteCurrent(); }), db::kUpdateConflict) << "already gone";

    Recordset joined(c_, kJoin3);
    // A joined row is made of several stored rows, so a delete is refused as a whole and the
    // patient stays.
    EXPECT_EQ(errorOf([&] { joined.deleteCurrent(); }), db::kUnspecified);
    EXPECT_EQ(c_.scalar(u"SELECT count(*) FROM 患者情報"_s).toLongLong(), 1);
}

// Both recordsets are open while the file changes, once through another connection and once
// through their own. The static one shows its old rows and count until requery(); the dynamic one
// shows the changes at its next move.
TEST_F(RecordsetTest, StaticKeepsItsRowsUntilRequeryDynamicFollowsTheFile) {
    patient(1, u"あ"_s);
    patient(2, u"い"_s);
    Recordset fixed(c_, u"患者情報"_s);
    Recordset live(c_, u"患者情報"_s, {}, db::CursorType::Dynamic);
    fixed.setFilter({{u"かな氏名"_s, Op::Ne, u"ん"_s}});
    live.moveLast();

    db::Connection other = second();
    other.execute(u"UPDATE 患者情報 SET かな氏名 = 'う' WHERE カルテID = 1"_s);
    patient(3, u"え"_s);

    fixed.moveFirst();
    EXPECT_EQ(fixed.value(u"かな氏名"_s).toString(), u"あ"_s);
    EXPECT_EQ(fixed.recordCount(), 2);
    live.moveFirst();
    EXPECT_EQ(live.value(u"かな氏名"_s).toString(), u"う"_s);
    EXPECT_EQ(live.recordCount(), 3);

    fixed.requery();
    EXPECT_EQ(fixed.value(u"かな氏名"_s).toString(), u"う"_s);
    EXPECT_EQ(fixed.recordCount(), 3);
    EXPECT_EQ(fixed.filter().size(), 1) << "requery keeps the filter";

    // A dynamic row keeps its place by its rowid while rows before it come and go.
    live.moveLast();
    c_.execute(u"DELETE FROM 患者情報 WHERE カルテID = 1"_s);
    live.movePrevious();
    // The row was third of three and is now second of two. A remembered number would point past
    // the end; the rowid finds it, and the row before it is chart 2.
    EXPECT_EQ(live.value(u"カルテID"_s).toLongLong(), 2);
}

// A long list stays open on one connection while an editor saves on another. Neither save may meet
// a lock held by the other's unfinished read.
TEST_F(RecordsetTest, AListAndAnEditorOnTwoConnectionsDoNotBlockEachOther) {
    for (int i = 1; i <= 50; ++i) {
        patient(i, u"かな"_s);
        episode(i, u"2024-01-01"_s);
    }
    Recordset list(c_, kJoin2);
    list.moveTo(10);
    const long long key = list.value(u"入退院ID"_s).toLongLong();

    db::Connection editorConnection = second();
    Recordset editor(editorConnection, kJoin3, {}, db::CursorType::Dynamic);
    editor.setFilter({{u"入退院情報.入退院ID"_s, Op::Eq, QString::number(key)}});
    editor.setValue(u"一時診断名"_s, u"保存"_s);
    editor.moveLast();
    EXPECT_EQ(errorOf([&] { editor.update(); }), 0);

    // The list is static and still has the old diagnosis. Without the requery its own save would
    // compare that with the stored text and end in a conflict.
    list.requery();
    list.setFilter({{u"入退院ID"_s, Op::Eq, key}});
    EXPECT_EQ(list.value(u"一時診断名"_s).toString(), u"保存"_s);
    list.setValue(u"一時診断名"_s, u"一覧から"_s);
    EXPECT_EQ(errorOf([&] { list.update(); }), 0) << "the editor's recordset holds no reader";
}

// The limit counts characters: ten full-width digits take 30 bytes in UTF-8 and still fit. With
// eleven, the valid new name set in the same edit is not written either.
TEST_F(RecordsetTest, OverLongTextIsASizeErrorAndWritesNothing) {
    patient(1, u"あ"_s);
    Recordset rs(c_, u"患者情報"_s);
    rs.setValue(u"生活保護"_s, u"１２３４５６７８９０"_s);
    rs.update();
    rs.setValue(u"生活保護"_s, u"１２３４５６７８９０１"_s);
    rs.setValue(u"氏名"_s, u"変わらない"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kSizeExceeded);
    EXPECT_EQ(c_.scalar(u"SELECT 生活保護 || 氏名 FROM 患者情報"_s).toString(),
              u"１２３４５６７８９０氏名1"_s);
}

// 病院名 declares no key at all, and the join gives its tables other names, so rows are found by
// rowid and fields are traced through the aliases to their tables.
TEST_F(RecordsetTest, TablesWithoutKeyAndAliasedLeftJoinsAreLocatedByRowid) {
    Recordset hospital(c_, u"病院名"_s);
    hospital.setValue(u"電話番号"_s, u"011-111-1111"_s);
    hospital.update();
    EXPECT_EQ(c_.scalar(u"SELECT 電話番号 FROM 病院名"_s).toString(), u"011-111-1111"_s);

    patient(1, u"あ"_s);
    patient(2, u"い"_s);
    episode(1, u"2024-01-01"_s);
    Recordset rs(c_, u"SELECT p.カルテID, p.氏名, e.入院日, p.かな氏名 || 1 AS 頭 FROM 患者情報 AS p "
                     "LEFT JOIN 入退院情報 e ON p.カルテID = e.カルテID ORDER BY p.カルテID"_s);
    // A computed column belongs to no stored column and can only be read.
    EXPECT_FALSE(rs.field(rs.fieldIndex(u"頭"_s)).updatable);
    EXPECT_EQ(errorOf([&] { rs.setValue(u"頭"_s, u"x"_s); }), db::kUnspecified);
    rs.setValue(u"入院日"_s, u"2024-01-03"_s);
    rs.update();
    EXPECT_EQ(c_.scalar(u"SELECT 入院日 FROM 入退院情報"_s).toString(), u"2024-01-03"_s);
    // Patient 2 has no episode, so the joined side is all NULL. Setting a value there does not
    // insert a row; the save ends in a conflict.
    rs.moveNext();
    rs.setValue(u"入院日"_s, u"2024-01-04"_s);
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::kUpdateConflict) << "no episode row to write";
    // The refused edit is still pending, and without this it would be saved again together with
    // the name.
    rs.cancelUpdate();
    rs.setValue(u"氏名"_s, u"変更"_s);
    rs.update();
    EXPECT_EQ(c_.scalar(u"SELECT 氏名 FROM 患者情報 WHERE カルテID = 2"_s).toString(), u"変更"_s);

    c_.executeScript(u"CREATE VIEW 患者一覧 AS SELECT カルテID, 氏名 FROM 患者情報"_s);
    Recordset view(c_, u"患者一覧"_s);
    EXPECT_EQ(view.recordCount(), 2);
    EXPECT_EQ(errorOf([&] { view.setValue(u"氏名"_s, u"x"_s); }), db::kUnspecified) << "a view is read-only";
}

// The joined record on the real schema: the editors bind every column by these names.
TEST(RecordsetOnTheSchema, JoinedRecordIsNamedAndUpdatableAsTheEditorsBindIt) {
    // Uses the application's own database, in contrast to the cut-down tables above, so a renamed
    // or repeated column in the schema shows up here.
    testing_support::ProgramFolder folder;
    folder.createDatabase();
    const db::Connection c = folder.open();

    Recordset patients(c, u"SELECT * FROM 患者情報"_s);
    patients.addNew();
    patients.setValue(u"カルテID"_s, 7);
    patients.update();
    Recordset episodes(c, u"SELECT * FROM 入退院情報"_s);
    episodes.addNew();
    episodes.setValue(u"カルテID"_s, 7);
    episodes.update();
    // The generated key ties the examination row to the episode; without that row the inner join
    // below would be empty.
    const QVariant key = episodes.value(u"入退院ID"_s);
    EXPECT_EQ(episodes.value(u"外入の別"_s), QVariant(0LL));
    EXPECT_EQ(episodes.value(u"診療科"_s), QVariant(1LL));
    Recordset exams(c, u"SELECT * FROM 検査情報"_s);
    exams.addNew();
    exams.setValue(u"入退院ID"_s, key);
    exams.update();

    Recordset rs(c, kJoin3, {}, db::CursorType::Dynamic);
    rs.setFilter({{u"入退院情報.入退院ID"_s, Op::Eq, key.toString()}});
    ASSERT_EQ(rs.recordCount(), 1);
    // The only names that may contain a dot. Any other column that came to occur in two of the
    // tables would gain a prefix and fail the loop below.
    const QStringList qualified = {u"患者情報.カルテID"_s, u"入退院情報.カルテID"_s, u"入退院情報.入退院ID"_s,
                                   u"検査情報.入退院ID"_s};
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const db::Field& f = rs.field(i);
        EXPECT_TRUE(f.updatable) << f.name.toStdString();
        EXPECT_EQ(f.name.contains(u'.'), qualified.contains(f.name)) << f.name.toStdString();
        // Looking a name up must lead back to the same field, which proves that no two fields
        // share one.
        EXPECT_EQ(rs.fieldIndex(f.name), i) << f.name.toStdString();
    }
    rs.setValue(u"入院中のＥＳＴ"_s, true);
    rs.setValue(u"検査(CT)0"_s, u"所見"_s);
    rs.setValue(u"介護度"_s, 2);
    rs.moveLast();
    rs.update();
    EXPECT_EQ(c.scalar(u"SELECT 入院中のＥＳＴ FROM 入退院情報 WHERE 入退院ID = ?"_s, {key}).toLongLong(),
              -1);
    EXPECT_EQ(c.scalar(u"SELECT \"検査(CT)0\" FROM 検査情報 WHERE 入退院ID = ?"_s, {key}).toString(),
              u"所見"_s);
    EXPECT_EQ(c.scalar(u"SELECT 介護度 FROM 患者情報 WHERE カルテID = 7"_s).toLongLong(), 2);
}

// analyseSelect() decides whether each result row stands for one row of each table in the FROM
// list, and if so names those tables.
TEST(SelectShape, FindsTheBaseTablesOfTheFromList) {
    // For statements that can be rewritten, each table is listed as its stored name and the name
    // the statement uses for it; without an alias the two are the same.
    struct Case {
        QString sql;
        bool rewritable;
        QStringList tables; // "name/ref"
    };
    // Brackets, quotes, parentheses and a missing AS must not change the tables found, and a FROM
    // inside a string or a comment does not count. A subquery in WHERE is accepted, as it only
    // selects rows; one in the FROM or column list is not. DISTINCT, GROUP BY and UNION are
    // refused because their rows no longer stand for single stored rows.
    const QList<Case> cases = {
        {kJoin3, true, {u"患者情報/患者情報"_s, u"入退院情報/入退院情報"_s, u"検査情報/検査情報"_s}},
        {u"select * from [32条診断書] where カルテID = ?"_s, true, {u"32条診断書/32条診断書"_s}},
        {u"SELECT a.x FROM (入退院情報 AS a LEFT JOIN 患者情報 p ON (a.カルテID = p.カルテID)) "
         "LEFT JOIN \"主治医\" ON a.主治医① = 主治医.主治医ID ORDER BY a.x"_s,
         true,
         {u"入退院情報/a"_s, u"患者情報/p"_s, u"主治医/主治医"_s}},
        {u"SELECT q.n FROM (SELECT count(*) AS n FROM 患者情報) AS q, 病院名"_s, false, {}},
        {u"SELECT (SELECT 氏名 FROM 患者情報 p WHERE p.カルテID = e.カルテID) FROM 入退院情報 e"_s,
         false,
         {}},
        {u"SELECT 氏名 FROM 患者情報 WHERE カルテID IN (SELECT カルテID FROM 入退院情報)"_s,
         true,
         {u"患者情報/患者情報"_s}},
        {u"SELECT 'FROM x', y FROM t -- FROM z\n WHERE y = 'a,b'"_s, true, {u"t/t"_s}},
        {u"SELECT DISTINCT 氏名 FROM 患者情報"_s, false, {}},
        {u"SELECT 性別, count(*) FROM 患者情報 GROUP BY 性別"_s, false, {}},
        {u"SELECT 1 FROM a UNION SELECT 2 FROM b"_s, false, {}},
    };
    for (const Case& k : cases) {
        const db::detail::SelectShape shape = db::detail::analyseSelect(k.sql);
        EXPECT_EQ(shape.rewritable, k.rewritable) << k.sql.toStdString();
        // A refused statement's table list and offset are not looked at.
        if (!k.rewritable)
            continue;
        QStringList got;
        for (const db::detail::FromTable& t : shape.tables)
            got.append(t.name + u'/' + t.ref);
        EXPECT_EQ(got, k.tables) << k.sql.toStdString();
        // The offset has to point at the FROM keyword in the text as given, whatever its case.
        EXPECT_TRUE(k.sql.mid(shape.fromOffset).startsWith(u"FROM"_s, Qt::CaseInsensitive))
            << k.sql.toStdString();
    }
}

} // namespace
