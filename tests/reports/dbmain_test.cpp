// dbMain and the list reports over its commands, laid out and recorded as they print: the
// status-report and renewal dates, the admission-length groups, the caution blocks.

#include "reports/reportsfixture.h"

#include "core/launch.h"
#include "core/maintenance.h"
#include "platform/data/fileuse.h"
#include "reports/dbmain.h"
#include "support/uselock.h"

#include <QFile>

#include <fcntl.h>

#include <algorithm>

namespace reports_tests {
namespace {

using namespace Qt::StringLiterals;
using reports::ReportId;

// Nothing here connects until a command is opened: dbMain() alone leaves isConnected() false, and
// open() turns it true. The two calls are compared by address, so a second environment would fail
// even if it behaved the same.
TEST_F(ReportsTest, TheDataEnvironmentIsMadeAtItsFirstUseAndConnectsAtItsFirstCommand) {
    print::DataEnvironment& env = reports::dbMain();
    EXPECT_FALSE(env.isConnected());
    EXPECT_EQ(&reports::dbMain(), &env) << "one per process";
    env.open(reports::command::kCaution);
    EXPECT_TRUE(env.isConnected());
    env.close(reports::command::kCaution);

    // The unload has to come first. While the environment exists, dbMain() hands back that same
    // object, so removing the ini file would go unnoticed; after the unload, the next call must
    // make a new one and throws for want of the file.
    reports::unloadDbMain();
    QFile::remove(folder.file(u"kovlu.ini"_s));
    EXPECT_THROW(reports::dbMain(), db::Error) << "kovlu.ini is read when it is made";
}

// A copy that has printed a report ends with the reports' connection still made: the program's
// end tears it down after the other statics and must end cleanly, not abort on freed memory.
TEST_F(ReportsTest, TheProgramEndsCleanlyWithTheReportsConnectionMade) {
    // In the threadsafe style the child process runs this test again from its start, fixture
    // included, instead of carrying on from a fork in the middle of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    patient(1, u"山田太郎"_s, u"やまだたろう"_s);
    c.close();
    // std::exit runs the destructors of statics, which is the teardown under test. An abort there
    // ends the child by a signal instead of code 0, and the expectation fails.
    EXPECT_EXIT(
        {
            reports::dbMain().open(reports::command::kCaution);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whether a copy's use of the database is registered in its lock file.
bool useRegistered(const QString& database) {
    // Any lock type other than F_UNLCK counts as a registered use, whether it is a read or a write
    // lock.
    return testing_support::useLockHeld(database) != F_UNLCK;
}

// The reports' connection is a use of the file like every window's, so another PC's maintenance
// is refused while it is open. Maintenance on this copy closes it with the rows read through it,
// and the next report reads the file as it is then, never the file that was replaced.
TEST_F(ReportsTest, TheReportsConnectionIsAUseClosedForMaintenanceAndOpenedAfresh) {
    const QString database = folder.file(u"kovlu.mdb"_s);
    const QString password = QString::fromUtf16(testing_support::kTestPassword);
    patient(1081, u"復元後の名前"_s, u"ふくげんご"_s);
    episode(1081, u"注意患者チェック = -1"_s);
    const QString backup = folder.file(u"kovlu240701.MDB"_s);
    // The backup is taken before the rename below, so the two files differ in the name of patient
    // 1081. The name a report prints therefore tells which file it was read from.
    core::backupDatabase(database, password, backup);
    c.execute(u"UPDATE 患者情報 SET 氏名 = '大野剛' WHERE カルテID = 1081"_s);
    c.close(); // the test's own use: only the reports' remains

    EXPECT_EQ(column(ReportId::RptPtCaution, u"氏名"_s), QStringList{u"大野剛"_s});
    EXPECT_TRUE(reports::dbMain().isConnected());
    EXPECT_TRUE(useRegistered(database)) << "the reports' connection is recorded in the lock file";

    // The close must come before the restore: it releases the lock and drops the rows already
    // read, so the file can be replaced with no use of this copy left on it.
    core::CloseAllForMaintenance();
    EXPECT_FALSE(reports::dbMain().isConnected());
    EXPECT_FALSE(useRegistered(database)) << "nothing of this copy holds the file";
    core::restoreDatabase(database, password, backup, folder.file(u"kovlu240731.MDB"_s));

    // Rows or a connection kept from before the restore would still give 大野剛 here.
    EXPECT_EQ(column(ReportId::RptPtCaution, u"氏名"_s), QStringList{u"復元後の名前"_s});
    EXPECT_TRUE(useRegistered(database));
}

// The key is typed text but selects as a number: surrounding spaces are ignored, and "12a" finds
// no row rather than being cut to 12.
TEST_F(ReportsTest, PrmNoIsTheChartIdAsAWholeNumber) {
    patient(12, u"山田太郎"_s, u"やまだたろう"_s);
    // The table name begins with a digit, so SQL needs it in double quotes.
    c.execute(u"INSERT INTO \"32条診断書\" (カルテID) VALUES (12)"_s);
    print::DataEnvironment& env = reports::dbMain();
    const struct {
        QString key;
        int rows;
    } cases[] = {{u"12"_s, 1}, {u" 12 "_s, 1}, {u"13"_s, 0}, {u"12a"_s, 0}};
    for (const auto& [key, rows] : cases) {
        reports::SetPrmNo(key);
        EXPECT_EQ(env.open(reports::command::kCertificate).recordCount(), rows) << key.toStdString();
        // Closing the command lets the next open run it again with the next key.
        env.close(reports::command::kCertificate);
    }
    reports::SetPrmNo(u"12"_s);
    EXPECT_EQ(env.parameter(reports::command::kCertificate, reports::command::kPrmNo), QVariant(12LL));
}

// The patient aged 19 is due at the end of July, the one aged 54 at the end of the birthday month.
// Patient 3 has no application and patient 4 no birth date, so neither is listed.
TEST_F(ReportsTest, StatusReportDatesFollowAgeAndBirthday) {
    patient(1, u"若井"_s, u"わかい"_s, u"障害年金申請 = -1, 生年月日 = '2005-01-10'"_s);
    patient(2, u"五月"_s, u"さつき"_s, u"障害年金申請 = -1, 生年月日 = '1970-05-15'"_s);
    patient(3, u"無申請"_s, u"むしんせい"_s, u"生年月日 = '1970-05-15'"_s);
    patient(4, u"生年不明"_s, u"せいねんふめい"_s, u"障害年金申請 = -1"_s);
    // The year rolls over at different points. On 20 May 2024 the birthday of 15 May has passed,
    // so that patient already shows 2025/05/31 although 31 May is still ahead. The July date stays
    // in 2024 through 30 July and moves to 2025 on 31 July itself, which also puts that patient
    // second, as rows follow the due date.
    const struct {
        QDate today;
        QStringList dates;
    } cases[] = {
        {{2024, 5, 20}, {u"2024/07/31 を末日とする1ヶ月間"_s, u"2025/05/31 を末日とする1ヶ月間"_s}},
        {{2024, 7, 30}, {u"2024/07/31 を末日とする1ヶ月間"_s, u"2025/05/31 を末日とする1ヶ月間"_s}},
        {{2024, 7, 31}, {u"2025/05/31 を末日とする1ヶ月間"_s, u"2025/07/31 を末日とする1ヶ月間"_s}},
    };
    for (const auto& [today, dates] : cases) {
        setToday(today);
        EXPECT_EQ(column(ReportId::RptGenkyoAlert, u"現況届日"_s), dates) << today.toString().toStdString();
    }
    setToday({2024, 7, 30});
    EXPECT_EQ(column(ReportId::RptGenkyoAlert, u"年齢"_s), (QStringList{u"19 歳"_s, u"54 歳"_s}));
    // Birth dates print in era years: 2005 is 平成17 and 1970 is 昭和45.
    EXPECT_EQ(column(ReportId::RptGenkyoAlert, u"生年月日"_s),
              (QStringList{u"平成17年01月10日"_s, u"昭和45年05月15日"_s}));
}

TEST_F(ReportsTest, TheRenewalMarkShowsFromTheRenewalDayUntilTheDayBeforeExpiry) {
    patient(1, u"公費一"_s, u"こうひいち"_s, u"\"32条申請\" = -1, 通院公費申請日 = '2022-05-31'"_s);
    patient(2, u"日付無し"_s, u"ひづけなし"_s, u"\"32条申請\" = -1"_s);
    // An application of 2022-05-31 expires two years on, at 2024-05-31. Renewal opens three months
    // before that; February has no 31st, so the day falls back to 29 February 2024. Both edges are
    // tried from either side.
    const struct {
        QDate today;
        QString mark;
    } cases[] = {
        {{2024, 2, 28}, {}},
        {{2024, 2, 29}, u"更新間近"_s},
        {{2024, 5, 30}, u"更新間近"_s},
        {{2024, 5, 31}, {}},
        {{2024, 9, 1}, {}},
    };
    for (const auto& [today, mark] : cases) {
        setToday(today);
        // A list holding one empty string means the row is still printed with its mark blank; an
        // empty list would mean no row at all.
        EXPECT_EQ(column(ReportId::Rpt32Alert, u"更新間近"_s), QStringList{mark})
            << today.toString().toStdString();
    }
    // Today is still 1 September from the last case, three months past expiry.
    EXPECT_EQ(column(ReportId::Rpt32Alert, u"氏名"_s), QStringList{u"公費一"_s})
        << "listed after expiry, never without a date";
    EXPECT_EQ(column(ReportId::Rpt32Alert, u"通院公費申請日"_s), QStringList{u"2022/05/31"_s});
    EXPECT_EQ(column(ReportId::Rpt32Alert, u"更新可能日"_s), QStringList{u"2024/02/29 から"_s});
    EXPECT_EQ(column(ReportId::Rpt32Alert, u"期限が切れる日"_s), QStringList{u" 2024/05/31 まで"_s});

    c.execute(u"UPDATE 患者情報 SET 障害者手帳申請 = -1, 手帳申請日 = '2022-05-31' WHERE カルテID = 1"_s);
    setToday({2024, 3, 1});
    EXPECT_EQ(column(ReportId::RptWelfareAlert, u"更新間近"_s), QStringList{u"更新間近"_s});
    EXPECT_EQ(column(ReportId::RptWelfareAlert, u"手帳申請日"_s), QStringList{u"2022/05/31"_s})
        << "no format: the short date";
}

TEST_F(ReportsTest, AdmissionsFallIntoOneLengthGroup) {
    // Seen from 1 April 2024, admission on 4 March is 28 days ago and on 5 March 27, which parts
    // the first two groups. A discharge today still counts as a stay, one yesterday does not.
    const struct {
        int id;
        QString name;
        QString admitted;
        QString discharged;
    } episodes[] = {
        {1, u"二十八日"_s, u"2024-03-04"_s, {}},
        {2, u"二十七日"_s, u"2024-03-05"_s, {}},
        {3, u"一月末"_s, u"2024-01-31"_s, {}},
        {4, u"予定"_s, u"2024-04-10"_s, {}},
        {5, u"本日退院"_s, u"2024-03-20"_s, u"2024-04-01"_s},
        {6, u"昨日退院"_s, u"2024-03-20"_s, u"2024-03-31"_s},
    };
    for (const auto& e : episodes) {
        patient(e.id, e.name, e.name);
        // NULL has to reach the SQL bare while a date needs its quotes, so the quotes are added
        // with the value and not in the pattern.
        episode(e.id, u"入院日 = '%1', 退院日 = %2"_s.arg(
                          e.admitted, e.discharged.isEmpty() ? u"NULL"_s : u"'"_s + e.discharged + u"'"_s));
    }
    setToday({2024, 4, 1});
    // The planned admission of 10 April is listed in the first group, though the treatment sheet
    // below leaves it out.
    EXPECT_EQ(column(ReportId::RptAdmPsy1, u"氏名"_s),
              (QStringList{u"二十七日"_s, u"本日退院"_s, u"予定"_s}));
    EXPECT_EQ(column(ReportId::RptAdmPsy2, u"氏名"_s), QStringList{u"二十八日"_s});
    EXPECT_EQ(column(ReportId::RptAdmPsy3, u"氏名"_s), QStringList{u"一月末"_s});
    EXPECT_EQ(column(ReportId::RptAdmPsy3, u"入院日"_s), QStringList{u"24/01/31"_s});
    const QStringList inpatients = column(ReportId::RptTreatment, u"氏名"_s);
    // The four are patients 1, 2, 3 and 5.
    EXPECT_EQ(inpatients.size(), 4);
    EXPECT_FALSE(inpatients.contains(u"予定"_s)) << "admitted in the future: not yet an inpatient";
    EXPECT_FALSE(inpatients.contains(u"昨日退院"_s));

    // The third group goes by calendar months, not days: 31 January to 1 April is only 61 days but
    // spans three month changes, while 1 February to 30 April is 89 days and spans two.
    c.execute(u"UPDATE 入退院情報 SET 入院日 = '2024-02-01' WHERE カルテID = 3"_s);
    setToday({2024, 4, 30});
    EXPECT_TRUE(column(ReportId::RptAdmPsy2, u"氏名"_s).contains(u"一月末"_s))
        << "1 Feb to 30 Apr: two months";
    EXPECT_TRUE(column(ReportId::RptAdmPsy3, u"氏名"_s).isEmpty());
}

TEST_F(ReportsTest, TheTreatmentSheetListsByRoomAndPrintsItsHeadingsWithoutRows) {
    setToday({2024, 4, 1});
    const print_tests::RecordingCanvas empty = run(ReportId::RptTreatment);
    EXPECT_EQ(empty.pages, 1);
    EXPECT_TRUE(empty.texts(reports::kPageHeader).contains(u"2024年4月1日 現在"_s));
    EXPECT_TRUE(empty.texts(reports::kPageHeader).contains(u"処置の内容"_s));
    EXPECT_TRUE(empty.texts(reports::kDetail).isEmpty());

    // Room 305 is inserted first, and its patient has the lower chart ID, the earlier admission
    // and the earlier reading. Only ordering by room number puts 二階 first.
    c.execute(u"INSERT INTO 病室番号 (病室番号) VALUES ('305'), ('201')"_s);
    const qlonglong room305 = c.scalar(u"SELECT 病室ID FROM 病室番号 WHERE 病室番号 = '305'"_s).toLongLong();
    const qlonglong room201 = c.scalar(u"SELECT 病室ID FROM 病室番号 WHERE 病室番号 = '201'"_s).toLongLong();
    patient(7, u"三階"_s, u"さんかい"_s);
    // The episode stores the room's ID, not its number, hence the lookups above; the report prints
    // the number.
    episode(7, u"入院日 = '2024-03-01', 病室番号 = %1"_s.arg(room305));
    patient(8, u"二階"_s, u"にかい"_s);
    episode(8, u"入院日 = '2024-03-10', 病室番号 = %1"_s.arg(room201));
    EXPECT_EQ(column(ReportId::RptTreatment, u"氏名"_s), (QStringList{u"二階"_s, u"三階"_s}));
    EXPECT_EQ(column(ReportId::RptTreatment, u"病室番号"_s), (QStringList{u"201"_s, u"305"_s}));
    EXPECT_EQ(column(ReportId::RptTreatment, u"カルテID"_s), (QStringList{u"8"_s, u"7"_s}));
}

TEST_F(ReportsTest, CautionBlocksGrowWithTheirNoteAndAreNeverSplit) {
    const QString longNote = (u"夜間に興奮して来院することがある。"_s).repeated(12);
    patient(1, u"安藤"_s, u"あんどう"_s);
    episode(1, u"注意患者チェック = -1, 注意開始日 = '2023-04-01', 個別注意事項 = '短い注意'"_s);
    episode(1, u"注意患者チェック = -1, 注意開始日 = '2024-01-15', 個別注意事項 = '"_s + longNote + u"'"_s);
    // An unmarked episode of the same patient, which must not add a block.
    episode(1, u"注意患者チェック = 0"_s);
    for (int i = 2; i <= 30; ++i) {
        // The readings start with ん, the last kana, so 安藤 stays at the head of the list; the zero
        // padding keeps 2 to 9 ahead of 10.
        patient(i, u"患者%1"_s.arg(i), u"ん%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        episode(i, u"注意患者チェック = -1, 個別注意事項 = '"_s + longNote + u"'"_s);
    }
    const print_tests::RecordingCanvas canvas = run(ReportId::RptPtCaution);
    // With a single page the check against split blocks would prove nothing.
    ASSERT_GT(canvas.pages, 1);
    const QStringList names = column(ReportId::RptPtCaution, u"氏名"_s);
    // Two marked episodes of patient 1 and one each for patients 2 to 30 make 31.
    ASSERT_EQ(names.size(), 31);
    EXPECT_EQ(names.mid(0, 2), (QStringList{u"安藤"_s, u"安藤"_s})) << "two marked episodes, listed twice";
    EXPECT_EQ(column(ReportId::RptPtCaution, u"カルテID"_s).first(), u"( 1 )"_s);
    QStringList starts = column(ReportId::RptPtCaution, u"注意開始日"_s).mid(0, 2);
    // The order of one patient's two blocks is not fixed by this test, so the dates are sorted
    // before they are compared.
    starts.sort();
    EXPECT_EQ(starts, (QStringList{u"2023年4月1日"_s, u"2024年1月15日"_s}));

    // A block's items lie on one page, between the header and the footer; a long note's block is
    // taller than the short one's.
    const int bodyTop = 700 + 300;
    // Detail items must lie between 1000 and 15808.
    const int bodyBottom = 16838 - 700 - 330;
    QList<int> heights;
    int blockTop = -1;
    for (const print_tests::Drawn& d : canvas.drawn) {
        if (d.item.band != reports::kDetail)
            continue;
        EXPECT_GE(d.item.rect.top(), bodyTop);
        EXPECT_LE(d.item.rect.top() + d.item.rect.height(), bodyBottom) << "a block reaches into the footer";
        // The line opens a block and must be drawn before the block's fields, since heights are
        // measured down from it.
        if (d.item.kind == print::ControlKind::Line)
            blockTop = d.item.rect.top();
        // The left edge of 1635 picks out one field per block, which the count of 31 below
        // confirms.
        if (d.item.kind == print::ControlKind::Field && d.item.rect.left() == 720 + 915)
            heights.append(d.item.rect.bottom() - blockTop);
    }
    // This must stop the test on a wrong count, as the next check dereferences the largest and
    // smallest elements and an empty list has none.
    ASSERT_EQ(heights.size(), 31);
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()),
              *std::min_element(heights.begin(), heights.end()) + 240);
}

} // namespace
} // namespace reports_tests
