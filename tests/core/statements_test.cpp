// Every statement text of the program, prepared and run against the real engine and schema, so
// that a translation SQLite refuses, or a Jet function it calls wrongly, fails here.

#include "certificates/statements.h"
#include "core/statements.h"
#include "editors/statements.h"
#include "lists/statements.h"
#include "printouts/statements.h"
#include "reports/statements.h"
#include "support/programfolder.h"
#include "tools/generator.h"
#include "upgrade/statements.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::ProgramFolder;

// One source folder's statements for the sweeps. The three tests that loop over kFolders call the
// function anew and put the name in front of the statement's own in each failure message, because
// a statement's name need only be unique within its folder.
struct Folder {
    const char* name;
    db::StatementList (*statements)();
};

// The sweeps cover just the lists named here. The statements of a new folder have to be added, or
// no test in this file prepares, runs or plans them as a group.
const Folder kFolders[] = {
    {"core", core::sql::allStatements},           {"lists", lists::sql::allStatements},
    {"editors", editors::sql::allStatements},     {"certificates", certificates::sql::allStatements},
    {"printouts", printouts::sql::allStatements}, {"reports", reports::sql::allStatements},
    {"upgrade", upgrade::sql::allStatements},
};

// Values for the statements that take some: two days for the statistics period, else a key.
QVariantList sampleValues(const db::NamedStatement& s) {
    // The match is by name. A new statement that takes dates needs a case of its own here, else it
    // is bound to the number 1000 in each place and runs without its period meaning anything.
    if (s.name == u"statAdmissions")
        return {QDate(2024, 4, 1), QDate(2024, 8, 1)};
    QVariantList v;
    for (int i = 0; i < s.parameterCount; ++i)
        v.append(1000);
    // The list has exactly parameterCount values, so a statement without parameters gets an empty
    // list.
    return v;
}

class Statements : public ::testing::Test {
protected:
    // The database has to exist before it is opened. The derived fixture calls this first and then
    // inserts its own rows through c.
    void SetUp() override {
        folder.createDatabase();
        c = folder.open();
    }
    // Generated records of 80 patients around the fixture's day.
    void generateRecords() const {
        gen::Options o;
        o.patients = 80;
        o.seed = 3;
        // The same day as the one given to folder below, so that the records lie around the date
        // on which the statements are evaluated.
        o.today = QDate(2024, 7, 31);
        gen::generate(c, o);
    }
    // Declared before c on purpose of order: members are destroyed in reverse, so the connection
    // object goes before the folder that holds its database.
    ProgramFolder folder{QDate(2024, 7, 31)};
    db::Connection c;
};

TEST_F(Statements, EveryTextPreparesAsOneStatementWithItsValues) {
    int count = 0;
    for (const Folder& f : kFolders) {
        // A fresh set for each folder: core and editors may both have a statement of one name, but
        // one list may not hold it twice.
        std::set<QString> names;
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            EXPECT_TRUE(names.insert(s.name).second) << where << " is listed twice";
            // Kept in a variable because tail points into these bytes after the prepare; a
            // temporary would be gone by the time tail is read.
            const QByteArray text = s.text.toUtf8();
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc =
                sqlite3_prepare_v2(c.handle(), text.constData(), static_cast<int>(text.size()), &raw, &tail);
            // Takes ownership before the first assertion, which may leave the function early.
            // After a failed prepare raw is null and there is nothing to finalize.
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
            // An assertion rather than an expectation: the first text SQLite refuses ends the
            // whole test, while the other checks here report and go on.
            ASSERT_EQ(rc, SQLITE_OK) << where << ": " << sqlite3_errmsg(c.handle()) << "\n"
                                     << text.constData();
            // SQLite compiles only the first statement of a text and leaves tail at what follows
            // it. White space may follow; anything else, even a comment, fails.
            EXPECT_TRUE(QByteArray(tail).trimmed().isEmpty()) << where << " holds more than one statement";
            // The declared count is what sampleValues goes by in the other sweeps, so it is
            // checked here against SQLite's own.
            EXPECT_EQ(sqlite3_bind_parameter_count(raw), s.parameterCount) << where;
            ++count;
        }
    }
    // Empty lists would let the loops above pass without checking a thing; this makes that a
    // failure.
    EXPECT_GT(count, 100);
}

TEST_F(Statements, EveryTextRunsOverGeneratedRecords) {
    generateRecords();
    for (const Folder& f : kFolders) {
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            // The try stands inside the loop, so that one failing statement is reported by name
            // and the rest still run.
            try {
                db::Transaction rolledBack(c); // the upgrade steps' updates change nothing here
                // Declared after the transaction, so the statement is destroyed first and is no
                // longer open when the transaction ends.
                db::Statement st = c.prepare(s.text);
                st.bindAll(sampleValues(s));
                // SQLite computes rows as they are fetched, so an error raised by a function on a
                // late row shows only if the statement is stepped to its end.
                while (st.next()) {
                }
            } catch (const db::Error& e) {
                ADD_FAILURE() << where << ": " << e.message().toStdString();
            }
        }
    }
}

// Every join finds the rows of its second table through an index: no statement scans a table in
// full once per row of another (a scan inside a join, or in a subquery run for each row), nor has
// SQLite build a throw-away index at each run. Over a generated database, as the program runs
// them (no statistics gathered).
TEST_F(Statements, NoJoinScansASecondTableInFull) {
    generateRecords();
    for (const Folder& f : kFolders) {
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            // Only the plan is asked for, so the statement itself does not run and an update needs
            // no transaction here.
            db::Statement plan = c.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + s.text);
            plan.bindAll(sampleValues(s));
            std::set<int> perRow; // subqueries run once per row of their outer query
            QStringList scans;
            // One line of the plan, as the code reads it: the number of the select it belongs to,
            // the position of its loop within that select (0 is the outermost), and the text. The
            // third column of the plan is left out.
            struct Step {
                int select, order;
                QString detail;
            };
            // All lines are gathered before any is judged, so that the check does not depend on
            // whether a subquery's own lines come before or after the line that marks it as
            // correlated.
            QList<Step> steps;
            while (plan.next())
                steps.append({plan.value(0).toInt(), plan.value(1).toInt(), plan.value(3).toString()});
            // The last word of such a line is taken as the subquery's select number: a text ending
            // in "SUBQUERY 2" puts 2 into perRow.
            for (const Step& step : steps)
                if (step.detail.contains(u"CORRELATED"))
                    perRow.insert(step.detail.section(u' ', -1).toInt());
            for (const Step& step : steps) {
                // A scan in the outermost loop is allowed, as it runs once: select 0, order 0
                // passes, while select 0, order 1 is repeated for each outer row and fails. In a
                // select listed in perRow even order 0 fails. An automatic index fails wherever it
                // stands.
                const bool scan = step.detail.startsWith(u"SCAN TABLE");
                if (step.detail.contains(u"AUTOMATIC") ||
                    (scan && (step.order > 0 || perRow.count(step.select))))
                    scans << step.detail;
            }
            EXPECT_TRUE(scans.isEmpty()) << where << ": " << scans.join(u"; ").toStdString();
        }
    }
}

// A ward on 31 July 2024: one episode per patient, カルテID = 入退院ID, each at a boundary of the
// conditions the statements encode.
class Translations : public Statements {
protected:
    void SetUp() override {
        Statements::SetUp();
        // A skip or return in the base set-up leaves only that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        c.execute(
            QStringLiteral("INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"));
        // Read straight after the insert, before another insert changes it. Every patient below
        // gets this one diagnosis, which is why the admission statistics come out as a single row.
        const long long dx = c.lastInsertRowId();
        // The flags hold Jet's truth values, -1 for yes and 0 for no. A null pointer stands for a
        // date that is not set.
        struct Row {
            int key;
            const char* birth;
            int outpatient, liaison, palliative, plannedDischarge, plannedAdmission;
            const char *admitted, *discharged, *first, *last;
        };
        // The expected sets in the tests below are worked out from these rows, so changing a date
        // or adding a row means going through all of them. Only the first two have a birth date;
        // the two lie a day apart, on either side of a birthday on the fixture's day.
        const Row rows[] = {
            {1, "2000-08-01", 0, 0, 0, 0, 0, "2024-07-31", nullptr, nullptr, nullptr}, // admitted today
            {2, "2000-07-31", 0, 0, 0, 0, 0, "2024-07-01", "2024-07-31", nullptr,
             nullptr},                                                                  // discharged today
            {3, nullptr, 0, 0, 0, 0, 0, "2024-08-01", nullptr, nullptr, nullptr},       // admitted tomorrow
            {4, nullptr, 0, 0, 0, -1, 0, "2024-07-01", "2024-08-05", nullptr, nullptr}, // discharge planned
            {5, nullptr, -1, -1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},          // liaison not started
            {6, nullptr, -1, -1, 0, 0, 0, nullptr, nullptr, "2024-07-01", "2024-07-31"}, // liaison ends today
            {7, nullptr, -1, 0, -1, 0, 0, nullptr, nullptr, "2024-07-20", nullptr},      // palliative case
            {8, nullptr, -1, 0, 0, 0, -1, nullptr, nullptr, nullptr, nullptr},           // admission reserved
            {9, nullptr, 0, 0, 0, 0, 0, "2024-07-24", nullptr, nullptr, nullptr},        // 7 days ago
            {10, nullptr, 0, 0, 0, 0, 0, "2024-07-23", nullptr, nullptr, nullptr},       // 8 days ago
            {11, nullptr, 0, 0, 0, 0, 0, "2024-08-13", nullptr, nullptr, nullptr},       // 13 days ahead
            {12, nullptr, 0, 0, 0, 0, 0, "2024-08-14", nullptr, nullptr, nullptr},       // 14 days ahead
            {13, nullptr, 0, 0, 0, 0, 0, "2024-04-30", nullptr, nullptr, nullptr},       // three months
        };
        // Turns a null pointer into an invalid QVariant rather than an empty string, so that a
        // missing date is not stored as text.
        auto v = [](const char* text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
        for (const Row& r : rows) {
            c.execute(QStringLiteral(
                          "INSERT INTO 患者情報 (カルテID, 氏名, 生年月日, 診断名①) VALUES (?, ?, ?, ?)"),
                      {r.key, QStringLiteral("患者%1").arg(r.key), v(r.birth), dx});
            // r.key goes in as both the episode and the patient key, so a statement that returns
            // only カルテID can be held against the same numbers as one that returns 入退院ID.
            c.execute(QStringLiteral(
                          "INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別, リエゾン, 緩和チェック, "
                          "退院予約する, 入院予約する, 入院日, 退院日, 初診日, 終診日) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.key, r.key, r.outpatient, r.liaison, r.palliative, r.plannedDischarge,
                       r.plannedAdmission, v(r.admitted), v(r.discharged), v(r.first), v(r.last)});
            c.execute(QStringLiteral("INSERT INTO 検査情報 (入退院ID) VALUES (?)"), {r.key});
        }
    }
    // The values of one column over the rows of a statement.
    QList<QVariant> column(const QString& sql, const QString& name, const QVariantList& values = {}) {
        db::Statement s = c.prepare(sql);
        s.bindAll(values);
        QList<QVariant> out;
        // Values come in row order, repeats and nulls included. A name that is not among the
        // columns gives an empty list, not an error.
        while (s.next())
            for (int i = 0; i < s.columnCount(); ++i)
                if (s.columnName(i) == name)
                    out.append(s.value(i));
        return out;
    }
    // Order and repeats are lost in the set, so these comparisons say which episodes a statement
    // selects, not how it sorts them or how often it returns one.
    std::set<int> keys(const QString& sql, const QString& name = QStringLiteral("入退院ID")) {
        std::set<int> out;
        for (const QVariant& k : column(sql, name))
            out.insert(k.toInt());
        return out;
    }
};

// Grids, reports and exports bind these field names, in this order.
TEST_F(Statements, ResultColumnsAreTheNamesTheirReadersBind) {
    // Names are read from the prepared statement without fetching a row, so the database needs no
    // records. They are joined with single spaces, which is what lets the counts further down
    // split them again.
    auto names = [&](const QString& sql) {
        db::Statement s = c.prepare(sql);
        QStringList out;
        for (int i = 0; i < s.columnCount(); ++i)
            out << s.columnName(i);
        return out.join(u' ');
    };
    // The pieces are glued into longer lists, so their spaces matter: this one has none at either
    // end, while head ends with one.
    const QString exams =
        QStringLiteral("検査(血液・生化・尿他)0 検査(脳波)0 検査(レントゲン)0 検査(CT)0 検査(MRI)0 "
                       "検査(SPECT)0 検査(画像その他)0 検査(心理検査)0 検査(その他)0");
    const QString head = QStringLiteral("カルテID かな氏名 氏名 性別 生年月日 年齢 確定診断① 確定診断② ");
    const QString out =
        head + QStringLiteral("主治医① 主治医② 一時診断名 現病歴 治療経過 リエゾン 診療科 初診日 終診日 ") +
        exams + QStringLiteral(" 転帰 扱別");
    const std::pair<QString, QString> cases[] = {
        {lists::sql::inPtsCurrent(),
         QStringLiteral("病室番号 氏名 かな氏名 入院日 退院日 一時診断名 入退院ID カルテID 年齢 主治医")},
        {lists::sql::outPtsOther(),
         QStringLiteral("氏名 かな氏名 カルテID 入退院ID 一時診断名 年齢 診療科 主治医 緩和チェック")},
        {lists::sql::outPtsOngoingPalliative(),
         QStringLiteral(
             "氏名 かな氏名 カルテID 入退院ID 一時診断名 年齢 診療科 主治医 緩和チェック 緩和カルテID")},
        {lists::sql::allPtsAll(),
         QStringLiteral("氏名 かな氏名 カルテID 入退院ID 一時診断名 外入の別 主治医 年齢 リエゾン "
                        "緩和チェック 入院 リエゾン1 緩和1")},
        {lists::sql::inPtsCurrentAverages(), QStringLiteral("平均年齢 平均入院日数")},
        {lists::sql::exportInPtsCsv(),
         head +
             QStringLiteral("入院形態 入院日 退院日 主治医① 主治医② 病室番号 ベッド番号 "
                            "一時診断名 現病歴 入院後経過 ") +
             exams + QStringLiteral(" 転帰 扱別")},
        {lists::sql::exportAllPtsCsv(),
         head +
             QStringLiteral("入院形態 入院日 退院日 主治医① 主治医② 病室番号 ベッド番号 "
                            "一時診断名 現病歴 入院後経過 外入の別 リエゾン 診療科 初診日 終診日 ") +
             exams + QStringLiteral(" 介護度 障害者等級 転帰 扱別 時間外頻度 障害年金等級")},
        {lists::sql::exportOutPtsCsv(), out},
        {lists::sql::exportKanwaNowKeitaiCsv(),
         QStringLiteral("入院科 患者名 年齢 入院日 開始日 診断名 治療方針 疼痛症状 もとの鎮痛薬 現在の鎮痛薬 "
                        "精神症状 精神的治療 "
                        "下剤・整腸剤 退院予定 心理士 栄養指導 特記事項（治療経過）")},
        {printouts::sql::planReservedAdmissions(),
         QStringLiteral("カルテ 氏名 年齢 主治医 緊急 個室 病名 希望日 予約日 性別")},
        {printouts::sql::planDischarges(),
         QStringLiteral("カルテ 氏名 年齢 主治医 病名 性別 病室番号 退院日 予定日")},
        {printouts::sql::recordDischarges(),
         QStringLiteral("ベッド番号 病室番号 カルテID 氏名 生年月日 年齢 入院形態 退院日 "
                        "入院日数 一時診断名 現病歴 主治医")},
        {printouts::sql::liaisonStarted(),
         QStringLiteral("氏名 かな氏名 カルテID 入退院ID 一時診断名 年齢 診療科 主治医 "
                        "緩和チェック 初診日 日数 現病歴 終診日")},
        {db::sqlText(reports::sql::kTreatment),
         QStringLiteral("ベッド番号 病室番号 カルテID 氏名 生年月日 年齢 入院形態 入院日 "
                        "入院日数 一時診断名 現病歴 主治医 確定診断① 確定診断②")},
        {db::sqlText(reports::sql::kHandbookAlert),
         QStringLiteral("カルテID 氏名 障害者手帳申請 手帳申請日 期限が切れる日 更新可能日 更新間近")},
        {reports::sql::statOutpatients(), QStringLiteral("コード 簡易診断集計")},
        {db::sqlText(editors::sql::kDiagnoses), QStringLiteral("診断ID 診断名 ICDコード 診断")},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(names(sql), expected) << sql.toStdString();
    // For these two wide exports only the number of columns is held in full; the start of the
    // first is compared below with the columns of the outpatient export.
    EXPECT_EQ(names(lists::sql::exportKanwaNowCsv()).split(u' ').size(), 50);
    EXPECT_EQ(names(lists::sql::exportResearchConsultCsv()).split(u' ').size(), 50);
    EXPECT_TRUE(names(lists::sql::exportKanwaNowCsv()).startsWith(out + QStringLiteral(" 緩和チェック")));
}

// Where a statement sorts text it asks for Japanese order: katakana and hiragana of one sound sort
// together (byte order would put every hiragana first), and digits still sort as text.
TEST_F(Statements, TextSortsInJapaneseOrder) {
    // The rows tell the orders apart. By bytes アオキ would come after both hiragana names; by sound
    // it precedes あべ, as オ comes before べ. The departments' 表示順 runs against their names: イ科 has ア
    // and あ科 has い, so イ科 must come first.
    c.executeScript(
        QStringLiteral("INSERT INTO 主治医 (主治医) VALUES ('あべ'), ('いとう'), ('アオキ');"
                       "INSERT INTO 病室番号 (病室番号) VALUES ('2'), ('10');"
                       "INSERT INTO 診療科 (診療科, 表示順) VALUES ('あ科', 'い'), ('イ科', 'ア');"));
    auto sorted = [&](const char16_t* sql, const QString& field) {
        db::Statement s = c.prepare(db::sqlText(sql));
        // The column is looked up by name, since the core and editors statements need not have it
        // at the same position.
        int at = 0;
        while (at < s.columnCount() && s.columnName(at) != field)
            ++at;
        QStringList out;
        while (s.next())
            out << s.value(at).toString();
        return out;
    };
    // The "-" entry is not inserted above: it is already in the database the fixture creates, as
    // are the first three departments in the next list.
    const QStringList doctors = {u"-"_qs, u"アオキ"_qs, u"あべ"_qs, u"いとう"_qs};
    const QStringList departments = {u"-"_qs, u"救急センター"_qs, u"第1内科"_qs, u"イ科"_qs, u"あ科"_qs};
    EXPECT_EQ(sorted(core::sql::kDoctors, u"主治医"_qs), doctors);
    EXPECT_EQ(sorted(editors::sql::kDoctors, u"主治医"_qs), doctors);
    // As text "10" comes before "2", because its first character is the smaller.
    EXPECT_EQ(sorted(core::sql::kRooms, u"病室番号"_qs), QStringList({u"-"_qs, u"10"_qs, u"2"_qs}));
    EXPECT_EQ(sorted(core::sql::kDepartments, u"診療科"_qs), departments);
    EXPECT_EQ(sorted(editors::sql::kDepartments, u"診療科"_qs), departments);
}

TEST_F(Translations, DisplayModesSelectByEpisodeState) {
    using namespace lists::sql;
    const QString episode = QStringLiteral("入退院ID");
    const QString chart = QStringLiteral("カルテID"); // the exports carry no episode key
    // The boundaries that matter: patient 2, discharged today, is both a current inpatient and a
    // discharged one; 4, whose discharge lies ahead, is still current; 3, 11 and 12, admitted
    // later than today, are not yet. Liaison case 6 ends today and counts as ongoing and finished,
    // while 5, with no first date, is neither. Palliative case 7 has no last date, so the finished
    // list is empty.
    const std::tuple<QString, QString, std::set<int>> cases[] = {
        {inPtsCurrent(), episode, {1, 2, 4, 9, 10, 13}},
        {inPtsDischarged(), episode, {2}},
        {inPtsPlannedDischarge(), episode, {4}},
        {outPtsOutpatient(), episode, {5, 6, 7, 8}},
        {outPtsPlannedAdmission(), episode, {8}},
        {outPtsOngoingLiaison(), episode, {6}},
        {outPtsFinishedLiaison(), episode, {6}},
        {outPtsOther(), episode, {8}},
        {outPtsOngoingPalliative(), episode, {7}},
        {outPtsFinishedPalliative(), episode, {}},
        {exportInPtsCsv(), chart, {1, 2, 4, 9, 10, 13}},
        {exportDischargedCsv(), chart, {2}},
        {exportLiaisonNowCsv(), chart, {6}},
        {exportKanwaAllCsv(), chart, {7}},
    };
    for (const auto& [sql, key, expected] : cases)
        EXPECT_EQ(keys(sql, key), expected) << sql.toStdString();
}

TEST_F(Translations, ListColumnsComputeAgeAndStatus) {
    using namespace lists::sql;
    // Six patients are listed and four have no birth date. Those four come first, and mid(4) drops
    // them, leaving the ages of patients 2 and 1.
    EXPECT_EQ(column(inPtsCurrent(), QStringLiteral("年齢")).mid(4), (QList<QVariant>{24, 23}))
        << "born 31 July: a year older today; born 1 August: not yet";
    // Three separate runs of one statement are matched up by position, which relies on each run
    // returning its rows in the same order.
    const QList<QVariant> admission = column(allPtsAll(), QStringLiteral("入院"));
    const QList<QVariant> liaison = column(allPtsAll(), QStringLiteral("リエゾン1"));
    const QList<QVariant> order = column(allPtsAll(), QStringLiteral("入退院ID"));
    // Has to stop the test on failure: at() indexes with the position it finds, and a missing key
    // would give -1.
    ASSERT_EQ(order.size(), 13);
    auto at = [&](const QList<QVariant>& l, int key) { return l[order.indexOf(QVariant(key))].toString(); };
    // Patient 2 already reads as discharged on the day of discharge, although the current list
    // still has it. Patient 5 was never admitted and gets an empty text.
    EXPECT_EQ(at(admission, 1), QStringLiteral("在院"));
    EXPECT_EQ(at(admission, 2), QStringLiteral("退院"));
    EXPECT_EQ(at(admission, 5), QString());
    EXPECT_EQ(at(liaison, 5), QStringLiteral("未治"));
    EXPECT_EQ(at(liaison, 6), QStringLiteral("終了"));
    // Patient 2 is the only one discharged: 1 July to 31 July makes 30 days, so the first and last
    // day are not both counted.
    EXPECT_EQ(column(inPtsDischargedAverages(), QStringLiteral("平均入院日数")), (QList<QVariant>{30.0}));
    EXPECT_EQ(column(inPtsDischargedAverages(), QStringLiteral("平均年齢")), (QList<QVariant>{24.0}));
    EXPECT_EQ(column(exportDischargedCsv(), QStringLiteral("入院日")),
              (QList<QVariant>{QStringLiteral("2024/07/01")}));
}

TEST_F(Translations, WeeklyRecordsAndLengthGroupsKeepTheirBounds) {
    // Admitted on 24 July, 7 days back, is in and 23 July is out; 13 August, 13 days ahead, is in
    // and 14 August is out.
    EXPECT_EQ(keys(printouts::sql::recordAdmissions(), QStringLiteral("カルテID")),
              (std::set<int>{1, 3, 9, 11}));
    EXPECT_EQ(keys(printouts::sql::recordDischarges(), QStringLiteral("カルテID")), (std::set<int>{2, 4}));
    EXPECT_EQ(keys(printouts::sql::liaisonFinished(), QStringLiteral("カルテID")), (std::set<int>{6}));
    // The one palliative case began on 20 July, 11 days before the fixture's day, and is not
    // listed.
    EXPECT_EQ(keys(printouts::sql::palliativeStarted(), QStringLiteral("カルテID")), (std::set<int>{}));
    // Admissions still ahead (3, 11 and 12) belong to the shortest group. Patients 2 and 4,
    // admitted on 1 July and so 30 days in, fall into the four-week group, and 13, admitted on 30
    // April, into the three-month one.
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedUnderFourWeeks)), (std::set<int>{1, 3, 9, 10, 11, 12}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedFourWeeks), QStringLiteral("カルテID")),
              (std::set<int>{2, 4}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedThreeMonths)), (std::set<int>{13}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kTreatment), QStringLiteral("カルテID")),
              (std::set<int>{1, 2, 4, 9, 10, 13}));
    // The same six as in the treatment list above.
    EXPECT_EQ(column(printouts::sql::planTotal(), QStringLiteral("入院総数")), (QList<QVariant>{6}));
    // Patients 2, 4, 9 and 10 are counted; patient 1, admitted on 31 July, is not, because the
    // second date is excluded.
    EXPECT_EQ(column(reports::sql::statAdmissions(), QStringLiteral("簡易診断集計"),
                     {QDate(2024, 7, 1), QDate(2024, 7, 31)}),
              (QList<QVariant>{4}))
        << "from the first day, up to the second";
}

TEST_F(Translations, DeadlineListsComputeTheirDates) {
    c.execute(QStringLiteral(
        "UPDATE 患者情報 SET \"32条申請\" = -1, 通院公費申請日 = '2022-05-31' WHERE カルテID = 1"));
    c.execute(QStringLiteral(
        "UPDATE 患者情報 SET \"32条申請\" = -1, 通院公費申請日 = '2022-09-15' WHERE カルテID = 2"));
    // Both dates lie 21 months after the application. For 31 May 2022 that would be 31 February
    // 2024, which has to become the 29th, the month's last day, and not run over into March.
    EXPECT_EQ(column(db::sqlText(reports::sql::kFundingAlert), QStringLiteral("更新可能日")),
              (QList<QVariant>{QStringLiteral("2024-02-29"), QStringLiteral("2024-06-15")}));
    // Two years from the first application ended on 31 May 2024, before the fixture's day, so its
    // row has no mark; for the second they run to 15 September 2024, and today lies between that
    // and 15 June.
    EXPECT_EQ(column(db::sqlText(reports::sql::kFundingAlert), QStringLiteral("更新間近")),
              (QList<QVariant>{QString(), QStringLiteral("更新間近")}));

    c.execute(
        QStringLiteral("UPDATE 患者情報 SET 障害年金申請 = -1, 生年月日 = '2005-01-10' WHERE カルテID = 3"));
    c.execute(
        QStringLiteral("UPDATE 患者情報 SET 障害年金申請 = -1, 生年月日 = '1970-05-15' WHERE カルテID = 4"));
    // The earlier date comes first, although it belongs to patient 4. Born on 15 May 1970, this
    // patient next has a birthday on 15 May 2025, which gives 31 May 2025.
    EXPECT_EQ(column(db::sqlText(reports::sql::kStatusReportAlert), QStringLiteral("現況届日")),
              (QList<QVariant>{QStringLiteral("2025-05-31"), QStringLiteral("2025-07-31")}))
        << "19 on 31 July: next year's 31 July; 54: the end of the birth month after the next birthday";
    // Moves the clock back a day while c stays open, so the statement has to take the new day on
    // the same connection. On 30 July this year's 31 July is still ahead for patient 3; on the day
    // itself, as above, the date has already moved to next year. value(0) gives an invalid value
    // for an empty result, so that would fail the comparison rather than crash.
    folder.setNow(QDateTime(QDate(2024, 7, 30), QTime(9, 0)));
    EXPECT_EQ(column(db::sqlText(reports::sql::kStatusReportAlert), QStringLiteral("現況届日")).value(0),
              QVariant(QStringLiteral("2024-07-31")));
}

} // namespace
