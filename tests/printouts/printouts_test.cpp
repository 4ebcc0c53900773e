// The four ward printouts run from their list windows' menu items, drawn on the recording device
// with today 2024-05-08 09:05:07.

#include "printoutfixture.h"

#include "printedtexts.h"

using namespace printout_tests;
namespace t = printout_tests::printed;

namespace {

// Looks for a part of a line, because lines() joins the cells of one printed line with "|" and a
// name is just one of those cells.
bool mentions(const QStringList& lines, const QString& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

} // namespace

// ---- Header, title, headings and footer -------------------------------------------------------

TEST(WardPrintouts, WeeklyRecordHeaderTitleAndFooter) {
    PrintoutFixture f;
    f.run(Kind::InPts, "mnuReportAdmNew2");
    // A second box would mean the program reported something after its question. The assertion
    // stops the test here because the next check reads boxes[0].
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text,
              u"入退院記録を「通常使うプリンタ」で今すぐ印刷を開始します。印刷しますか？"_qs);
    EXPECT_EQ(f.device->ended(), 1);

    const QStringList all = lines(f.items());
    // The period opens seven days before the fixture's today: 8 May less 7 is 1 May. Nothing is
    // recorded for blank lines, so the title comes directly third.
    EXPECT_EQ(
        all.mid(0, 3),
        (QStringList{u"■"_qs, u"部外秘（あとで回収します）　記録期間: 令和6年5月1日 から 令和6年5月8日"_qs,
                     u"テスト病院 精神科 入退院記録"_qs}));
    const Item* header = findItem(f.items(), all[1]);
    // Positions are in twentieths of a point: a half-width character is 90 units at 9 points and
    // 120 at 12 points. Four of the first and three of the second both give 360, so the header and
    // the title start at the same place.
    EXPECT_EQ(header->at.x(), 4 * 90);
    EXPECT_EQ(header->font, (print::LineFont{t::kGothic, 9, false, false}));
    const Item* title = findItem(f.items(), all[2]);
    EXPECT_EQ(title->font, (print::LineFont{t::kGothic, 12, true, false}));
    EXPECT_EQ(title->at.x(), 3 * 120);

    // Sections with their underlined headings in Mincho; nothing in them today.
    EXPECT_EQ(linesBetween(all, t::kRecordAdmitted, t::kRecordDischarged),
              QStringList{u"入院日|氏名|日数|形態|部屋|年齢|主治医|一時診断名"_qs});
    // With no records a section shrinks to its line of column headings, and this last one runs up
    // to the footer rule.
    EXPECT_EQ(linesBetween(all, t::kRecordCurrentHistory, t::kFooterRule),
              QStringList{u"部屋|氏名|年齢|入院形態|入院日|日数|主治医|一時診断名"_qs});
    // findItem compares the whole text of an item, so this finds the heading of the first section
    // and not 入院形態 further down.
    const Item* heading = findItem(f.items(), u"形態"_qs);
    EXPECT_EQ(heading->font, (print::LineFont{t::kMincho, 9, false, true}));
    EXPECT_EQ(findItem(f.items(), t::kRecordAdmitted)->font, (print::LineFont{t::kMincho, 12, false, false}));

    EXPECT_EQ(all.mid(all.size() - 2),
              (QStringList{u"---"_qs, u"印刷: 令和6年5月8日9時5分7秒 / kovlu v3.1.111"_qs}));
    // The rule and the line below it use different faces: proportional for the rule, fixed pitch
    // for the print time.
    EXPECT_EQ(f.items().at(f.items().size() - 2).font, (print::LineFont{t::kPGothic, 9, false, false}));
    EXPECT_EQ(f.items().last().font, (print::LineFont{t::kGothic, 9, false, false}));
    EXPECT_EQ(f.items().last().at.x(), 4 * 90);
}

TEST(WardPrintouts, AHospitalNameThatCannotBeReadPrintsEmptyAndThePrintoutGoesOn) {
    PrintoutFixture f;
    // The window is opened before the table is dropped, so the missing table is met by the
    // printout and not by the opening. That is why run(), which does both in one go, is not used
    // here.
    ListForm* w = f.open(Kind::InPts);
    f.c.execute(QStringLiteral("DROP TABLE 病院名"));
    w->menuItem(QStringLiteral("mnuReportAdmNew2"))->trigger();
    EXPECT_EQ(f.device->ended(), 1);
    const QStringList all = lines(f.items());
    ASSERT_GE(all.size(), 3);
    // The two leading spaces are the separators that follow the empty hospital name and the empty
    // department.
    EXPECT_EQ(all[2], u"  入退院記録"_qs);
    EXPECT_EQ(all.last(), u"印刷: 令和6年5月8日9時5分7秒 / kovlu v3.1.111"_qs);
    // The list window must still be showing its grid after the failed read.
    EXPECT_TRUE(w->DataGrid1->isVisible());
}

// A hospital's name (40 characters) and department (20) as long as a department's run: the title
// goes on on a second line at its column, broken between its parts, never past the right limit
// (the paper less 20 mm).
TEST(WardPrintouts, ALongHospitalNameAndDepartmentTakeASecondTitleLine) {
    PrintoutFixture f;
    // At 240 units a full-width character, the 40 of the name take 9600 and end at 9960, within
    // the limit of 10772. The 20 of the department would add 4800 and pass it, so the break has to
    // fall between the two.
    const QString name =
        u"社会医療法人社団青葉会　北多摩中央メンタルヘルス総合病院附属こころの医療センター"_qs;
    const QString department = u"精神科・神経科・心療内科・児童思春期外来"_qs;
    f.c.execute(QStringLiteral("UPDATE 病院名 SET 病院名0 = ?, 診療担当科名 = ?"), {name, department});
    f.run(Kind::OutPts, "mnuReportConsultationNew");
    QStringList title;
    double y = -1;
    // The title's font singles out its items, so the header, the headings and the entries are left
    // out of the measuring.
    for (const Item& i : f.items())
        if (i.font == print::LineFont{t::kGothic, 12, true, false}) {
            EXPECT_LE(i.at.x() + print::shapeLineText(i.font, i.text).width, 11906 - 1134)
                << i.text.toStdString();
            EXPECT_EQ(i.at.x(), 3 * 120);
            EXPECT_GT(i.at.y(), y) << "each on a line of its own";
            y = i.at.y();
            title.append(i.text);
        }
    // The space at the break is dropped, while the one between the department and the printout's
    // word stays.
    EXPECT_EQ(title, (QStringList{name, department + u' ' + t::kLiaisonWord}));
}

TEST(WardPrintouts, TheFourMenuItemsAskWithTheirWordsAndPrint) {
    const struct {
        Kind kind;
        const char* item;
        QString word;
        QString firstSection;
    } cases[] = {
        {Kind::InPts, "mnuReportAdmDisPts", u"入退院予定一覧"_qs, t::kPlanReserved},
        {Kind::OutPts, "mnuReportAdmDisPts", u"入退院予定一覧"_qs, t::kPlanReserved},
        {Kind::InPts, "mnuReportAdmNew2", u"入退院記録"_qs, t::kRecordAdmitted},
        {Kind::OutPts, "mnuReportConsultationNew", u"コンサルテーションリエゾンケース記録"_qs,
         t::kCaseStarted},
        {Kind::OutPts, "mnuReportKanwa", u"緩和ケアチームケース記録"_qs, t::kCaseStarted},
    };
    for (const auto& c : cases) {
        // A new fixture for each case gives an empty database, an empty recording and no earlier
        // boxes, so the counts below start from zero.
        PrintoutFixture f;
        f.run(c.kind, c.item);
        ASSERT_EQ(f.boxes.size(), 1) << c.item;
        EXPECT_EQ(f.boxes[0].text,
                  c.word + u"を「通常使うプリンタ」で今すぐ印刷を開始します。印刷しますか？"_qs);
        const QStringList all = lines(f.items());
        ASSERT_GT(all.size(), 4);
        // 19 characters reach through the space after "記録日:" but just to the colon of "記録期間:",
        // which is one character longer. The schedule names a single day, the other printouts a
        // period.
        EXPECT_EQ(all[1].left(19), c.word == u"入退院予定一覧"_qs
                                       ? u"部外秘（あとで回収します）　記録日: "_qs.left(19)
                                       : u"部外秘（あとで回収します）　記録期間: "_qs.left(19));
        EXPECT_EQ(all[2], u"テスト病院 精神科 "_qs + c.word);
        EXPECT_EQ(all[3], c.firstSection);
        EXPECT_EQ(f.device->ended(), 1);
    }
}

// ---- 入退院予定一覧 ---------------------------------------------------------------------------

TEST(ScheduleList, WithoutRecordsHeadingsNotesAndAZeroTotal) {
    PrintoutFixture f;
    f.run(Kind::InPts, "mnuReportAdmDisPts");
    const QStringList all = lines(f.items());
    EXPECT_EQ(all[1], u"部外秘（あとで回収します）　記録日: 令和6年5月8日"_qs);
    // The note closes the section even when there are no entries above it.
    EXPECT_EQ(linesBetween(all, t::kPlanReserved, t::kPlanDischarges),
              (QStringList{u"予約日|氏名|性別|年齢|主治医|緊急性|個室|病名"_qs, t::kPlanReservedNote}));
    EXPECT_EQ(linesBetween(all, t::kPlanDischarges, t::kPlanBeds),
              (QStringList{u"病室|氏名|性別|年齢|主治医|退院日|病名"_qs, t::kPlanDischargesNote}));
    EXPECT_EQ(linesBetween(all, t::kPlanBeds, t::kFooterRule), QStringList{u"総数:|0 人"_qs});
    EXPECT_EQ(findItem(f.items(), t::kPlanReservedNote)->font.face, t::kMincho);
    EXPECT_EQ(findItem(f.items(), u"0 人"_qs)->at.x(), 19 * 90);
}

TEST(ScheduleList, ReservationsWithWishedDatesAndDischargesInRoomKeyOrder) {
    PrintoutFixture f;
    // The number after each insert is the key the new row gets. Key 1 is already taken by a row
    // shown as "-", which is what patient() refers to by its default sex of 1.
    f.insert(u"性別"_qs, {{u"性別"_qs, u"男"_qs}});          // 2
    f.insert(u"主治医"_qs, {{u"主治医"_qs, u"鈴木"_qs}});    // 2
    f.insert(u"病室番号"_qs, {{u"病室番号"_qs, u"B室"_qs}}); // 2
    f.insert(u"病室番号"_qs, {{u"病室番号"_qs, u"A室"_qs}}); // 3
    // Born on 8 May 1944, this patient turns 80 on the fixture's today, so the birthday itself
    // already counts. The other one is 7 and shows the padding of a one-digit age.
    f.patient(1, u"予約一"_qs, u"1944-05-08"_qs, 2);
    f.patient(2, u"予約二"_qs, u"2017-05-08"_qs);
    f.patient(3, u"退院今日"_qs);
    f.patient(4, u"退院昨日"_qs);
    f.patient(5, u"入院中"_qs);
    f.patient(6, u"鍵三"_qs);
    // Longer than the column takes: 54 of the 60 characters are printed, followed by "...".
    const QString wished = QString(60, u'希');
    // Inserted first but reserved later (6 May against 3 May), so the expected order shows sorting
    // by reservation date. The diagnosis of 18 characters is printed whole and still followed by
    // "...".
    f.course(1, {}, {},
             {{u"入院予約する"_qs, -1},
              {u"入院予約日"_qs, day(-2)},
              {u"入院予約緊急"_qs, -1},
              {u"主治医①"_qs, 2},
              {u"一時診断名"_qs, QString(18, u'病')}});
    f.course(2, {}, {},
             {{u"入院予約する"_qs, -1}, {u"入院予約日"_qs, day(-5)}, {u"入院予約予定日"_qs, wished}});
    // A second course of the same patient with the reservation flag off: its date alone must not
    // bring it into the list.
    f.course(2, {}, {}, {{u"入院予約する"_qs, 0}, {u"入院予約日"_qs, day(-9)}});
    f.admission(3, day(-20), day(0),
                {{u"退院予約する"_qs, -1}, {u"病室番号"_qs, 3}, {u"退院予約予定日"_qs, u"本日午前"_qs}});
    // Still flagged for discharge, but the date was yesterday, so it is missing both from the
    // discharges and from the bed counts.
    f.admission(4, day(-20), day(-1), {{u"退院予約する"_qs, -1}, {u"病室番号"_qs, 2}});
    // Has no discharge planned, so it appears in the bed counts alone.
    f.admission(5, day(-20), {}, {{u"病室番号"_qs, 2}});
    // Leaves three days after 退院今日 and is inserted later, yet is listed first because its room key
    // is lower.
    f.admission(6, day(-3), day(3),
                {{u"退院予約する"_qs, -1}, {u"病室番号"_qs, 2}, {u"一時診断名"_qs, QString(23, u'症')}});
    f.run(Kind::OutPts, "mnuReportAdmDisPts");
    const QStringList all = lines(f.items());

    // Each reservation takes a second line for the wished date, and "(希望)" is printed there even
    // when no wish was entered.
    EXPECT_EQ(linesBetween(all, t::kPlanReserved, t::kPlanDischarges),
              (QStringList{u"予約日|氏名|性別|年齢|主治医|緊急性|個室|病名"_qs,
                           u"2024/05/03|予約二|-|  7歳|×|×"_qs, // no doctor: the column stays empty
                           QString(54, u'希') + u"...(希望)"_qs,
                           u"2024/05/06|予約一|男| 80歳|鈴木|○|×|"_qs + QString(18, u'病') + u"..."_qs,
                           u"(希望)"_qs, t::kPlanReservedNote}));
    // Room keys decide: B室 (key 2) before A室 (key 3); a discharge today is still listed.
    EXPECT_EQ(
        linesBetween(all, t::kPlanDischarges, t::kPlanBeds),
        (QStringList{u"病室|氏名|性別|年齢|主治医|退院日|病名"_qs,
                     u"B室|鍵三|-| 44歳|2024/05/11|"_qs + QString(23, u'症') + u"..."_qs, u"(予定)"_qs,
                     u"A室|退院今日|-| 44歳|2024/05/08"_qs, u"本日午前(予定)"_qs, t::kPlanDischargesNote}));
    const QStringList beds = linesBetween(all, t::kPlanBeds, t::kFooterRule);
    ASSERT_FALSE(beds.isEmpty());
    // The three are 退院今日, 入院中 and 鍵三: a patient leaving today still occupies a bed. Two of them
    // are in B室 and one in A室.
    EXPECT_EQ(beds[0], u"総数:|3 人"_qs);
    EXPECT_TRUE(beds.contains(u"-:|3 人"_qs)) << beds.join(u'\n').toStdString();
    EXPECT_TRUE(beds.contains(u"病室: B室|2 人"_qs));
    EXPECT_TRUE(beds.contains(u"病室: A室|1 人"_qs));
    EXPECT_EQ(beds.size(), 4);
}

TEST(ScheduleList, AnAdmissionWithoutARoomRowCountsUnderAnEmptyRoomLabel) {
    PrintoutFixture f;
    // Neither sex 77 nor room 99 has a row in its table. The admission must still be counted, with
    // empty labels, instead of dropping out of the total.
    f.patient(1, u"部屋なし"_qs, {}, 77);
    f.admission(1, day(-1), {}, {{u"病室番号"_qs, 99}});
    f.run(Kind::InPts, "mnuReportAdmDisPts");
    EXPECT_EQ(linesBetween(lines(f.items()), t::kPlanBeds, t::kFooterRule),
              (QStringList{u"総数:|1 人"_qs, u":|1 人"_qs, u"病室: |1 人"_qs}));
}

// ---- 入退院記録 -------------------------------------------------------------------------------

TEST(WeeklyRecord, SevenDaysBackAndThirteenAheadAndTheCurrentInRoomOrder) {
    PrintoutFixture f;
    f.insert(u"入院形態"_qs, {{u"略称"_qs, u"任意"_qs}});      // 2
    // The keys run against the text order: room "2" has key 2 and room "10" key 3, so sorting by
    // key would give a different list from sorting by text.
    f.insert(u"病室番号"_qs, {{u"病室番号"_qs, u"2"_qs}});     // 2
    f.insert(u"病室番号"_qs, {{u"病室番号"_qs, u"10"_qs}});    // 3
    f.insert(u"ベッド番号"_qs, {{u"ベッド番号"_qs, u"1"_qs}}); // 2
    f.insert(u"ベッド番号"_qs, {{u"ベッド番号"_qs, u"2"_qs}}); // 3
    // Days are offsets from today, and an empty `out` is stored as NULL. The pairs -7/-8 and 13/14
    // sit on both sides of each window's edge.
    const struct {
        int chart;
        const char16_t* name;
        int in;
        std::optional<int> out;
        int room;
    } stays[] = {
        {1, u"入七日前", -7, std::nullopt, 2},
        {2, u"入八日前", -8, std::nullopt, 3},
        {3, u"入十三日後", 13, std::nullopt, 2},
        {4, u"入十四日後", 14, std::nullopt, 2},
        {5, u"退七日前", -30, -7, 2},
        {6, u"退八日前", -30, -8, 2},
        {7, u"退十三日後", -30, 13, 2},
        {8, u"退十四日後", -30, 14, 3},
        {9, u"入今日", 0, std::nullopt, 3},
        {10, u"退今日", -30, 0, 2},
    };
    for (const auto& s : stays) {
        // The birthday is tomorrow, so the age is still 43.
        f.patient(s.chart, QString::fromUtf16(s.name), u"1980-05-09"_qs);
        f.admission(s.chart, day(s.in), s.out ? QVariant(day(*s.out)) : QVariant(),
                    {{u"病室番号"_qs, s.room},
                     {u"ベッド番号"_qs, s.chart == 9 ? 3 : 2},
                     {u"入院形態"_qs, 2},
                     {u"現病歴"_qs, s.chart == 9 ? QVariant(u"一行目\r\n二行目"_qs) : QVariant()}});
    }
    f.patient(11, u"外来"_qs);
    // An outpatient course with admission and discharge dates of today: the dates fit the windows,
    // but 外入の別 is -1, so it must stay out.
    f.course(11, day(0), {}, {{u"入院日"_qs, day(0)}, {u"退院日"_qs, day(0)}});
    f.run(Kind::InPts, "mnuReportAdmNew2");
    const QStringList all = lines(f.items());

    const QStringList admitted = linesBetween(all, t::kRecordAdmitted, t::kRecordDischarged);
    // The days count from the admission to today: 7 for a week ago, blank for today and -13 for an
    // admission 13 days ahead.
    EXPECT_EQ(admitted.mid(1), (QStringList{u"2024/05/01|入七日前|    7日|任意|2-1| 43歳"_qs,
                                            u"2024/05/08|入今日|     日|任意|10-2| 43歳"_qs,
                                            u"2024/05/21|入十三日後|  -13日|任意|2-1| 43歳"_qs}));
    const QStringList discharged = linesBetween(all, t::kRecordDischarged, t::kRecordCurrent);
    // Here the date and the order follow the discharge, and the days are the length of the stay:
    // from -30 to -7 is 23, from -30 to 13 is 43.
    EXPECT_EQ(discharged.mid(1), (QStringList{u"2024/05/01|退七日前|   23日|任意|2-1| 43歳"_qs,
                                              u"2024/05/08|退今日|   30日|任意|2-1| 43歳"_qs,
                                              u"2024/05/21|退十三日後|   43日|任意|2-1| 43歳"_qs}));
    // Rooms as texts: "10" before "2"; a discharge today or ahead is still current.
    const QStringList current = linesBetween(all, t::kRecordCurrent, t::kRecordCurrentHistory);
    QStringList names;
    for (const QString& l : current.mid(1))
        names.append(l.section(u'|', 1, 1));
    // Room "10" first (bed 1 before bed 2), then room "2".
    QStringList room10 = names.mid(0, 2);
    // These two share room 10 and bed 1, so their order between themselves is left open; sorting
    // them keeps the check independent of it.
    room10.sort();
    EXPECT_EQ(room10, (QStringList{u"入八日前"_qs, u"退十四日後"_qs}));
    EXPECT_EQ(names.value(2), u"入今日"_qs);
    // Current are those admitted by today and not discharged before today: charts 1, 2, 7, 8, 9
    // and 10. Charts 3 and 4 have yet to come, 5 and 6 have left.
    EXPECT_EQ(names.size(), 6);
    EXPECT_FALSE(mentions(all, u"外来"_qs));

    // The history block under each entry: 記載なし for NULL, lines broken at CR LF.
    const QStringList history = linesBetween(all, t::kRecordCurrentHistory, t::kFooterRule);
    const qsizetype today = history.indexOf(u"10-2|入今日| 43歳|任意|2024/05/08|     日"_qs);
    ASSERT_GE(today, 0) << history.join(u'\n').toStdString();
    // The history is drawn one character per item, so lines() puts a "|" between the characters.
    // The CR LF in the stored text starts the second line.
    EXPECT_EQ(history.mid(today + 1, 2), (QStringList{u"一|行|目"_qs, u"二|行|目"_qs}));
    // Index 0 holds the column headings and index 1 the first entry, a patient in bed 1 of room 10
    // without a history, so its text comes at index 2.
    EXPECT_EQ(history[2], u"記|載|な|し"_qs);
    EXPECT_EQ(findItem(f.items(), u"載"_qs)->font.face, t::kGothic);
    // 567 is half of the 1134 units that make 20 mm, so the history starts 10 mm in.
    EXPECT_EQ(findItem(f.items(), u"記"_qs)->at.x(), 567);
}

// ---- Case records -----------------------------------------------------------------------------

TEST(CaseRecords, FlagsSelectTheCasesOfEachRecordAndAdmissionsNeverCount) {
    PrintoutFixture f;
    f.patient(1, u"両方"_qs);
    f.patient(2, u"入院リエゾン"_qs);
    f.patient(3, u"リエゾンのみ"_qs);
    f.patient(4, u"緩和のみ"_qs);
    f.course(1, day(-1), {}, {{u"リエゾン"_qs, -1}, {u"緩和チェック"_qs, -1}});
    // Carries both flags and even a 初診日, so nothing but 外入の別 0 keeps it out of the two records.
    f.admission(2, day(-1), {}, {{u"リエゾン"_qs, -1}, {u"緩和チェック"_qs, -1}, {u"初診日"_qs, day(-1)}});
    f.course(3, day(-1), {}, {{u"リエゾン"_qs, -1}});
    f.course(4, day(-1), {}, {{u"緩和チェック"_qs, -1}});
    const struct {
        const char* item;
        QStringList listed;
    } cases[] = {
        {"mnuReportConsultationNew", {u"両方"_qs, u"リエゾンのみ"_qs}},
        {"mnuReportKanwa", {u"両方"_qs, u"緩和のみ"_qs}},
    };
    for (const auto& c : cases) {
        // The factory set by the fixture returns whatever `device` holds at that moment, so
        // replacing it gives this job an empty recording. Otherwise the lines of the first record
        // would still be among the items of the second.
        f.device = std::make_shared<print::RecordingLineDevice>();
        f.run(Kind::OutPts, c.item);
        const QStringList all = lines(f.items());
        for (const QString& name : {u"両方"_qs, u"入院リエゾン"_qs, u"リエゾンのみ"_qs, u"緩和のみ"_qs}) {
            // Comparing with contains() checks both directions: a listed name must appear and an
            // unlisted one must not.
            EXPECT_EQ(mentions(linesBetween(all, t::kCaseStarted, t::kCaseFinished), name),
                      c.listed.contains(name))
                << c.item << " " << name.toStdString();
            EXPECT_EQ(mentions(linesBetween(all, t::kCaseOngoing, t::kCaseOngoingHistory), name),
                      c.listed.contains(name));
        }
        list_tests::ListFixture::closeAll();
    }
}

TEST(CaseRecords, WindowsDaysDepartmentOrderAndTheProportionalHistory) {
    PrintoutFixture f;
    // Its 表示順 "10" falls between "1" and "2" when compared as text, which puts this department
    // between the two that are already in the table.
    f.insert(u"診療科"_qs, {{u"診療科"_qs, u"整形外科"_qs}, {u"表示順"_qs, u"10"_qs}}); // 4
    const struct {
        int chart;
        const char16_t* name;
        std::optional<int> start;
        std::optional<int> end;
        int department;
    } cases[] = {
        {1, u"始七日前", -7, std::nullopt, 3},
        {2, u"始八日前", -8, std::nullopt, 4},
        {3, u"始十三日後", 13, std::nullopt, 3},
        {4, u"始十四日後", 14, std::nullopt, 3},
        {5, u"始今日", 0, std::nullopt, 99},
        {6, u"終今日", -30, 0, 2},
        {7, u"終昨日", -30, -1, 3},
        {8, u"開始なし", std::nullopt, -2, 3},
    };
    for (const auto& c : cases) {
        f.patient(c.chart, QString::fromUtf16(c.name), u"1980-05-09"_qs);
        f.course(c.chart, c.start ? QVariant(day(*c.start)) : QVariant(),
                 c.end ? QVariant(day(*c.end)) : QVariant(),
                 {{u"緩和チェック"_qs, -1}, {u"診療科"_qs, c.department}});
    }
    f.run(Kind::OutPts, "mnuReportKanwa");
    const QStringList all = lines(f.items());
    // Ordered by start date. 始今日 has no department row, so that cell is missing from its line and
    // the age follows the days directly.
    EXPECT_EQ(
        linesBetween(all, t::kCaseStarted, t::kCaseFinished).mid(1),
        (QStringList{u"2024/05/01|始七日前|    7日|第1内科| 43歳"_qs, u"2024/05/08|始今日|     日| 43歳"_qs,
                     u"2024/05/21|始十三日後|  -13日|第1内科| 43歳"_qs}));
    // Without a start the days cell is printed as blanks. The others count from start to end: -30
    // to -1 is 29 days, -30 to 0 is 30.
    EXPECT_EQ(linesBetween(all, t::kCaseFinished, t::kCaseOngoing).mid(1),
              (QStringList{u"2024/05/06|開始なし|      |第1内科| 43歳"_qs,
                           u"2024/05/07|終昨日|   29日|第1内科| 43歳"_qs,
                           u"2024/05/08|終今日|   30日|救急センター| 43歳"_qs}));
    // Departments by 表示順 as text ("1", "10", "2"), a case without a department row first.
    EXPECT_EQ(linesBetween(all, t::kCaseOngoing, t::kCaseOngoingHistory).mid(1),
              (QStringList{u"始今日| 43歳|2024/05/08|     日"_qs,
                           u"救急センター|終今日| 43歳|2024/04/08|   30日"_qs,
                           u"整形外科|始八日前| 43歳|2024/04/30|    8日"_qs,
                           u"第1内科|始七日前| 43歳|2024/05/01|    7日"_qs}));
    const Item* history = findItem(f.items(), u"記"_qs);
    ASSERT_NE(history, nullptr);
    // The case records set the history in the proportional face, where the weekly record uses the
    // fixed one; the entry lines stay in fixed pitch.
    EXPECT_EQ(history->font.face, t::kPGothic);
    EXPECT_EQ(findItem(f.items(), u"始八日前"_qs)->font.face, t::kGothic);
}
