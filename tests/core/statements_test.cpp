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

struct Folder {
    const char* name;
    db::StatementList (*statements)();
};

const Folder kFolders[] = {
    {"core", core::sql::allStatements},           {"lists", lists::sql::allStatements},
    {"editors", editors::sql::allStatements},     {"certificates", certificates::sql::allStatements},
    {"printouts", printouts::sql::allStatements}, {"reports", reports::sql::allStatements},
    {"upgrade", upgrade::sql::allStatements},
};

// Values for the statements that take some: two days for the statistics period, else a key.
QVariantList sampleValues(const db::NamedStatement& s) {
    if (s.name == u"statAdmissions")
        return {QDate(2024, 4, 1), QDate(2024, 8, 1)};
    QVariantList v;
    for (int i = 0; i < s.parameterCount; ++i)
        v.append(1000);
    return v;
}

class Statements : public ::testing::Test {
protected:
    void SetUp() override {
        folder.createDatabase();
        c = folder.open();
        if (!c.hasTable(QStringLiteral("患者情報")))
            GTEST_SKIP() << "the database schema of the current version is not built yet";
    }
    ProgramFolder folder{QDate(2024, 7, 31)};
    db::Connection c;
};

TEST_F(Statements, EveryTextPreparesAsOneStatementWithItsValues) {
    int count = 0;
    for (const Folder& f : kFolders) {
        std::set<QString> names;
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            EXPECT_TRUE(names.insert(s.name).second) << where << " is listed twice";
            const QByteArray text = s.text.toUtf8();
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(c.handle(), text.constData(), static_cast<int>(text.size()), &raw, &tail);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
            ASSERT_EQ(rc, SQLITE_OK) << where << ": " << sqlite3_errmsg(c.handle()) << "\n" << text.constData();
            EXPECT_TRUE(QByteArray(tail).trimmed().isEmpty()) << where << " holds more than one statement";
            EXPECT_EQ(sqlite3_bind_parameter_count(raw), s.parameterCount) << where;
            ++count;
        }
    }
    EXPECT_GT(count, 100);
}

TEST_F(Statements, EveryTextRunsOverGeneratedRecords) {
    gen::Options o;
    o.patients = 80;
    o.seed = 3;
    o.today = QDate(2024, 7, 31);
    gen::generate(c, o);
    for (const Folder& f : kFolders) {
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            try {
                db::Transaction rolledBack(c); // the upgrade steps' updates change nothing here
                db::Statement st = c.prepare(s.text);
                st.bindAll(sampleValues(s));
                while (st.next()) {
                }
            } catch (const db::Error& e) {
                ADD_FAILURE() << where << ": " << e.message().toStdString();
            }
        }
    }
}

// A ward on 31 July 2024: one episode per patient, カルテID = 入退院ID, each at a boundary of the
// conditions the statements encode.
class Translations : public Statements {
protected:
    void SetUp() override {
        Statements::SetUp();
        if (IsSkipped())
            return;
        c.execute(QStringLiteral("INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"));
        const long long dx = c.lastInsertRowId();
        struct Row {
            int key;
            const char* birth;
            int outpatient, liaison, palliative, plannedDischarge, plannedAdmission;
            const char *admitted, *discharged, *first, *last;
        };
        const Row rows[] = {
            {1, "2000-08-01", 0, 0, 0, 0, 0, "2024-07-31", nullptr, nullptr, nullptr},      // admitted today
            {2, "2000-07-31", 0, 0, 0, 0, 0, "2024-07-01", "2024-07-31", nullptr, nullptr}, // discharged today
            {3, nullptr, 0, 0, 0, 0, 0, "2024-08-01", nullptr, nullptr, nullptr},           // admitted tomorrow
            {4, nullptr, 0, 0, 0, -1, 0, "2024-07-01", "2024-08-05", nullptr, nullptr},     // discharge planned
            {5, nullptr, -1, -1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr},              // liaison not started
            {6, nullptr, -1, -1, 0, 0, 0, nullptr, nullptr, "2024-07-01", "2024-07-31"},    // liaison ends today
            {7, nullptr, -1, 0, -1, 0, 0, nullptr, nullptr, "2024-07-20", nullptr},         // palliative case
            {8, nullptr, -1, 0, 0, 0, -1, nullptr, nullptr, nullptr, nullptr},              // admission reserved
            {9, nullptr, 0, 0, 0, 0, 0, "2024-07-24", nullptr, nullptr, nullptr},           // 7 days ago
            {10, nullptr, 0, 0, 0, 0, 0, "2024-07-23", nullptr, nullptr, nullptr},          // 8 days ago
            {11, nullptr, 0, 0, 0, 0, 0, "2024-08-13", nullptr, nullptr, nullptr},          // 13 days ahead
            {12, nullptr, 0, 0, 0, 0, 0, "2024-08-14", nullptr, nullptr, nullptr},          // 14 days ahead
            {13, nullptr, 0, 0, 0, 0, 0, "2024-04-30", nullptr, nullptr, nullptr},          // three months
        };
        auto v = [](const char* text) { return text ? QVariant(QString::fromLatin1(text)) : QVariant(); };
        for (const Row& r : rows) {
            c.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID, 氏名, 生年月日, 診断名①) VALUES (?, ?, ?, ?)"),
                      {r.key, QStringLiteral("患者%1").arg(r.key), v(r.birth), dx});
            c.execute(QStringLiteral("INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別, リエゾン, 緩和チェック, "
                                     "退院予約する, 入院予約する, 入院日, 退院日, 初診日, 終診日) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.key, r.key, r.outpatient, r.liaison, r.palliative, r.plannedDischarge, r.plannedAdmission,
                       v(r.admitted), v(r.discharged), v(r.first), v(r.last)});
            c.execute(QStringLiteral("INSERT INTO 検査情報 (入退院ID) VALUES (?)"), {r.key});
        }
    }
    // The values of one column over the rows of a statement.
    QList<QVariant> column(const QString& sql, const QString& name, const QVariantList& values = {}) {
        db::Statement s = c.prepare(sql);
        s.bindAll(values);
        QList<QVariant> out;
        while (s.next())
            for (int i = 0; i < s.columnCount(); ++i)
                if (s.columnName(i) == name)
                    out.append(s.value(i));
        return out;
    }
    std::set<int> keys(const QString& sql, const QString& name = QStringLiteral("入退院ID")) {
        std::set<int> out;
        for (const QVariant& k : column(sql, name))
            out.insert(k.toInt());
        return out;
    }
};

TEST_F(Translations, DisplayModesSelectByEpisodeState) {
    using namespace lists::sql;
    const QString episode = QStringLiteral("入退院ID");
    const QString chart = QStringLiteral("カルテID"); // the exports carry no episode key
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
    EXPECT_EQ(column(inPtsCurrent(), QStringLiteral("年齢")).mid(4), (QList<QVariant>{24, 23}))
        << "born 31 July: a year older today; born 1 August: not yet";
    const QList<QVariant> admission = column(allPtsAll(), QStringLiteral("入院"));
    const QList<QVariant> liaison = column(allPtsAll(), QStringLiteral("リエゾン1"));
    const QList<QVariant> order = column(allPtsAll(), QStringLiteral("入退院ID"));
    ASSERT_EQ(order.size(), 13);
    auto at = [&](const QList<QVariant>& l, int key) { return l[order.indexOf(QVariant(key))].toString(); };
    EXPECT_EQ(at(admission, 1), QStringLiteral("在院"));
    EXPECT_EQ(at(admission, 2), QStringLiteral("退院"));
    EXPECT_EQ(at(admission, 5), QString());
    EXPECT_EQ(at(liaison, 5), QStringLiteral("未治"));
    EXPECT_EQ(at(liaison, 6), QStringLiteral("終了"));
    EXPECT_EQ(column(inPtsDischargedAverages(), QStringLiteral("平均入院日数")), (QList<QVariant>{30.0}));
    EXPECT_EQ(column(inPtsDischargedAverages(), QStringLiteral("平均年齢")), (QList<QVariant>{24.0}));
    EXPECT_EQ(column(exportDischargedCsv(), QStringLiteral("入院日")), (QList<QVariant>{QStringLiteral("2024/07/01")}));
}

TEST_F(Translations, WeeklyRecordsAndLengthGroupsKeepTheirBounds) {
    EXPECT_EQ(keys(printouts::sql::recordAdmissions(), QStringLiteral("カルテID")), (std::set<int>{1, 3, 9, 11}));
    EXPECT_EQ(keys(printouts::sql::recordDischarges(), QStringLiteral("カルテID")), (std::set<int>{2, 4}));
    EXPECT_EQ(keys(printouts::sql::liaisonFinished(), QStringLiteral("カルテID")), (std::set<int>{6}));
    EXPECT_EQ(keys(printouts::sql::palliativeStarted(), QStringLiteral("カルテID")), (std::set<int>{}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedUnderFourWeeks)), (std::set<int>{1, 3, 9, 10, 11, 12}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedFourWeeks), QStringLiteral("カルテID")), (std::set<int>{2, 4}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kAdmittedThreeMonths)), (std::set<int>{13}));
    EXPECT_EQ(keys(db::sqlText(reports::sql::kTreatment), QStringLiteral("カルテID")), (std::set<int>{1, 2, 4, 9, 10, 13}));
    EXPECT_EQ(column(printouts::sql::planTotal(), QStringLiteral("入院総数")), (QList<QVariant>{6}));
    EXPECT_EQ(column(reports::sql::statAdmissions(), QStringLiteral("簡易診断集計"),
                     {QDate(2024, 7, 1), QDate(2024, 7, 31)}),
              (QList<QVariant>{4}))
        << "from the first day, up to the second";
}

TEST_F(Translations, DeadlineListsComputeTheirDates) {
    c.execute(QStringLiteral("UPDATE 患者情報 SET \"32条申請\" = -1, 通院公費申請日 = '2022-05-31' WHERE カルテID = 1"));
    c.execute(QStringLiteral("UPDATE 患者情報 SET \"32条申請\" = -1, 通院公費申請日 = '2022-09-15' WHERE カルテID = 2"));
    EXPECT_EQ(column(db::sqlText(reports::sql::kFundingAlert), QStringLiteral("更新可能日")),
              (QList<QVariant>{QStringLiteral("2024-02-29"), QStringLiteral("2024-06-15")}));
    EXPECT_EQ(column(db::sqlText(reports::sql::kFundingAlert), QStringLiteral("更新間近")),
              (QList<QVariant>{QString(), QStringLiteral("更新間近")}));

    c.execute(QStringLiteral("UPDATE 患者情報 SET 障害年金申請 = -1, 生年月日 = '2005-01-10' WHERE カルテID = 3"));
    c.execute(QStringLiteral("UPDATE 患者情報 SET 障害年金申請 = -1, 生年月日 = '1970-05-15' WHERE カルテID = 4"));
    EXPECT_EQ(column(db::sqlText(reports::sql::kStatusReportAlert), QStringLiteral("現況届日")),
              (QList<QVariant>{QStringLiteral("2025-05-31"), QStringLiteral("2025-07-31")}))
        << "19 on 31 July: next year's 31 July; 54: the end of the birth month after the next birthday";
    folder.setNow(QDateTime(QDate(2024, 7, 30), QTime(9, 0)));
    EXPECT_EQ(column(db::sqlText(reports::sql::kStatusReportAlert), QStringLiteral("現況届日")).value(0),
              QVariant(QStringLiteral("2024-07-31")));
}

} // namespace
