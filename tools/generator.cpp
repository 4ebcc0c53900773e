/*
 * Fills a database with invented patients, episodes, examinations and certificates, drawn from one
 * seeded engine and dated relative to a single day. generate() first has addMasters() write the
 * lookup rows and return their IDs, from which the later rows pick their references. Patients come
 * next, because episodes and certificates need their chart IDs, and each episode is followed at
 * once by the examination row that refers to it. The same Random runs through all of these steps,
 * so adding, removing or moving a draw shifts the values that come after it for a given seed. The
 * commit comes last, after all rows.
 */
#include "tools/generator.h"

#include "platform/context/appcontext.h"

#include <QList>
#include <QStringList>

#include <optional>
#include <random>

namespace gen {

namespace {

// Also used as a plain pair of texts: for admission forms and sexes the kana field holds the short
// label, and for departments the display order, so it is not a reading everywhere.
struct Name {
    const char16_t* kanji;
    const char16_t* kana;
};

// Readings include voiced and semi-voiced kana and small kana, as the search and sort meet them.
const Name kSurnames[] = {
    {u"佐藤", u"さとう"},   {u"鈴木", u"すずき"},   {u"高橋", u"たかはし"},   {u"田中", u"たなか"},
    {u"渡辺", u"わたなべ"}, {u"伊藤", u"いとう"},   {u"山本", u"やまもと"},   {u"中村", u"なかむら"},
    {u"小林", u"こばやし"}, {u"加藤", u"かとう"},   {u"吉田", u"よしだ"},     {u"山田", u"やまだ"},
    {u"佐々木", u"ささき"}, {u"後藤", u"ごとう"},   {u"長谷川", u"はせがわ"}, {u"近藤", u"こんどう"},
    {u"馬場", u"ばば"},     {u"坂本", u"さかもと"}, {u"遠藤", u"えんどう"},   {u"藤田", u"ふじた"},
    {u"渋谷", u"しぶや"},   {u"別府", u"べっぷ"},   {u"逸見", u"へんみ"},     {u"一ノ瀬", u"いちのせ"},
    {u"工藤", u"くどう"},   {u"柴田", u"しばた"},   {u"宮崎", u"みやざき"},   {u"谷口", u"たにぐち"},
    {u"大野", u"おおの"},   {u"河野", u"こうの"},   {u"堀", u"ほり"},         {u"本田", u"ほんだ"},
    {u"蛭田", u"ひるた"},   {u"右田", u"みぎた"},   {u"和田", u"わだ"},       {u"土屋", u"つちや"},
};
const Name kMaleNames[] = {
    {u"太郎", u"たろう"}, {u"一郎", u"いちろう"}, {u"大輔", u"だいすけ"}, {u"翔太", u"しょうた"},
    {u"拓也", u"たくや"}, {u"直樹", u"なおき"},   {u"剛", u"ごう"},       {u"茂", u"しげる"},
    {u"勇", u"いさむ"},   {u"譲二", u"じょうじ"}, {u"文平", u"ぶんぺい"}, {u"順", u"じゅん"},
};
const Name kFemaleNames[] = {
    {u"花子", u"はなこ"}, {u"陽子", u"ようこ"},   {u"恵子", u"けいこ"},   {u"美穂", u"みほ"},
    {u"由美", u"ゆみ"},   {u"真由美", u"まゆみ"}, {u"純子", u"じゅんこ"}, {u"葵", u"あおい"},
    {u"千尋", u"ちひろ"}, {u"美咲", u"みさき"},   {u"静香", u"しずか"},   {u"ぴあの", u"ぴあの"},
};

// addMasters() writes the name before the code, to match the column order of the diagnosis table.
// Episodes use the name directly as text, while patients and certificates refer to the table's
// IDs.
struct Diagnosis {
    const char16_t* code;
    const char16_t* name;
};
const Diagnosis kDiagnoses[] = {
    {u"F00", u"アルツハイマー病の認知症"},
    {u"F01", u"血管性認知症"},
    {u"F05", u"せん妄"},
    {u"F10", u"アルコール使用による精神及び行動の障害"},
    {u"F15", u"覚醒剤使用による精神及び行動の障害"},
    {u"F20", u"統合失調症"},
    {u"F22", u"持続性妄想性障害"},
    {u"F25", u"統合失調感情障害"},
    {u"F31", u"双極性感情障害"},
    {u"F32", u"うつ病エピソード"},
    {u"F33", u"反復性うつ病性障害"},
    {u"F40", u"恐怖症性不安障害"},
    {u"F41", u"他の不安障害"},
    {u"F42", u"強迫性障害"},
    {u"F43", u"重度ストレスへの反応及び適応障害"},
    {u"F45", u"身体表現性障害"},
    {u"F50", u"摂食障害"},
    {u"F60", u"特定の人格障害"},
    {u"F70", u"軽度精神遅滞"},
    {u"F84", u"広汎性発達障害"},
    {u"G40", u"てんかん"},
};

// Used in two ways: as master rows that episodes refer to by ID, and as plain text in the doctor
// field of a certificate.
const char16_t* const kDoctors[] = {u"青山", u"石井", u"上野", u"江口", u"小田", u"笠原"};
// Text labels: "10" sorts before "2".
const char16_t* const kRooms[] = {u"1", u"2", u"3", u"5", u"10", u"11", u"12", u"保護室"};
const char16_t* const kBeds[] = {u"A", u"B", u"C", u"D"};
const Name kAdmissionForms[] = {
    {u"任意入院", u"任意"}, {u"医療保護入院", u"医保"}, {u"措置入院", u"措置"}, {u"応急入院", u"応急"}};
const char16_t* const kHandlings[] = {u"国保", u"社保", u"生保", u"自費"};
const char16_t* const kOutcomes[] = {u"治癒", u"軽快", u"不変", u"悪化", u"死亡"};
// The order matters: generate() reads the resulting IDs by position, index 0 for a male patient
// and 1 for a female one.
const Name kSexes[] = {{u"男性", u"男"}, {u"女性", u"女"}};
const Name kDepartments[] = {{u"第2内科", u"3"}, {u"外科", u"4"}, {u"整形外科", u"10"}, {u"産婦人科", u"5"}};
const char16_t* const kNotes[] = {
    u"不眠と食欲低下が続き、家族に付き添われて受診した。",
    u"幻聴が再燃し服薬が途絶えていた。",
    u"術後にせん妄が出現し、依頼科より相談を受けた。",
    u"疼痛の訴えが強く、不安と抑うつ気分を伴う。",
    u"飲酒量が増え、職場で問題となっていた。",
};

// No length is given, so the conversion runs up to the terminating null; string literals have one,
// and any other argument must too.
QString t(const char16_t* s) {
    return QString::fromUtf16(s);
}

// Episode kinds, so that every display mode, printout and report finds rows.
enum Kind {
    // The order carries meaning. generate() treats every value up to FutureAdmission as an
    // admission, so a new admission kind has to be placed before that one and any other kind after
    // it.
    CurrentAdmission,
    PlannedDischarge,
    DischargedAdmission,
    DischargedToday,
    FutureAdmission,
    Outpatient,
    PlannedAdmission,
    OngoingLiaison,
    FinishedLiaison,
    UnstartedLiaison,
    OngoingPalliative,
    FinishedPalliative,
    // Must stay last: it is the number of kinds, used both as the limit for the random choice and
    // as the length of the first round, in which each kind occurs once.
    KindCount
};

// Each method takes exactly one engine output per call. The range given to below() must be
// positive, since zero would make the modulo divide by zero; for the methods built on it this
// means lo <= hi and a list that is not empty.
class Random {
public:
    explicit Random(quint32 seed) : engine_(seed) {}
    // Modulo of the engine's own output: the same numbers on every standard library.
    int below(int n) { return static_cast<int>(engine_() % static_cast<quint32>(n)); }
    // Both ends are included: between(1, 20) is 1 + below(20), which gives 1 to 20.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // chance(30) is true for the draws 0 to 29 of 0 to 99. A draw is used up whatever the answer.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N> const T& pick(const T (&a)[N]) { return a[below(static_cast<int>(N))]; }
    int pick(const QList<int>& ids) { return ids[below(static_cast<int>(ids.size()))]; }

private:
    std::mt19937 engine_;
};

// Returns the keys in ascending order without row 1, the "-" entry. Table and column names cannot
// be bound as parameters, so they are put into the SQL text; the quotes are needed for names with
// parentheses, such as the diagnosis table's. Pass only names fixed in the code.
QList<int> idsOf(const db::Connection& c, const QString& table, const QString& key) {
    QList<int> ids;
    // The ORDER BY keeps the results repeatable: pick() chooses by position, so a different row
    // order would give other references for the same seed.
    db::Statement s = c.prepare(
        QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%1\" <> 1 ORDER BY \"%1\"").arg(key, table));
    while (s.next())
        ids.append(s.value(0).toInt());
    return ids;
}

// Adds master rows and returns the IDs of every row but "-".
QList<int> addMaster(const db::Connection& c, const QString& table, const QString& key,
                     const QStringList& columns, const QList<QStringList>& rows) {
    QStringList marks;
    QStringList quoted;
    for (const QString& col : columns) {
        quoted << QStringLiteral("\"%1\"").arg(col);
        marks << QStringLiteral("?");
    }
    db::Statement s = c.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(table, quoted.join(u", "), marks.join(u", ")));
    for (const QStringList& row : rows) {
        // Parameter positions count from 1, list positions from 0.
        for (int i = 0; i < row.size(); ++i)
            s.bind(i + 1, row[i]);
        // Stepping the statement is what carries out the insert; the reset makes it ready for the
        // next row's values.
        s.next();
        s.reset();
    }
    // The IDs are read back from the table, not collected during the inserts, so rows that were
    // already there are included.
    return idsOf(c, table, key);
}

// IDs that later rows may refer to, in ascending order. Row 1 is left out, so code that wants the
// "-" entry writes the literal 1; outOfHours alone may contain it, as a fallback.
struct Masters {
    QList<int> diagnoses, doctors, rooms, beds, forms, careLevels, grades, handlings, outcomes, sexes,
        outOfHours, departments;
};

Masters addMasters(const db::Connection& c) {
    Masters m;
    QList<QStringList> rows;
    for (const Diagnosis& d : kDiagnoses)
        rows.append({t(d.name), t(d.code)});
    m.diagnoses = addMaster(c, QStringLiteral("診断名(ICD10)"), QStringLiteral("診断ID"),
                            {QStringLiteral("診断名"), QStringLiteral("ICDコード")}, rows);
    // Helper for tables with one text column. The generic parameter keeps the argument an array,
    // so the range loop knows its length.
    auto single = [&](const QString& table, const QString& key, const QString& column, const auto& names) {
        QList<QStringList> r;
        for (const char16_t* n : names)
            r.append({t(n)});
        return addMaster(c, table, key, {column}, r);
    };
    // The counterpart for two columns: kanji goes into the first one named and kana into the
    // second.
    auto pair = [&](const QString& table, const QString& key, const QStringList& columns, const auto& names) {
        QList<QStringList> r;
        for (const Name& n : names)
            r.append({t(n.kanji), t(n.kana)});
        return addMaster(c, table, key, columns, r);
    };
    m.doctors =
        single(QStringLiteral("主治医"), QStringLiteral("主治医ID"), QStringLiteral("主治医"), kDoctors);
    m.rooms =
        single(QStringLiteral("病室番号"), QStringLiteral("病室ID"), QStringLiteral("病室番号"), kRooms);
    m.beds =
        single(QStringLiteral("ベッド番号"), QStringLiteral("ベッドID"), QStringLiteral("ベッド番号"), kBeds);
    m.forms = pair(QStringLiteral("入院形態"), QStringLiteral("入院形態ID"),
                   {QStringLiteral("入院形態"), QStringLiteral("略称")}, kAdmissionForms);
    // Care levels and disability grades come with every new database.
    m.careLevels = idsOf(c, QStringLiteral("介護度"), QStringLiteral("介護度ID"));
    m.grades = idsOf(c, QStringLiteral("障害者等級"), QStringLiteral("障害者等級ID"));
    m.handlings =
        single(QStringLiteral("扱別"), QStringLiteral("扱別ID"), QStringLiteral("扱別"), kHandlings);
    m.outcomes = single(QStringLiteral("転帰"), QStringLiteral("転帰ID"), QStringLiteral("転帰"), kOutcomes);
    m.sexes = pair(QStringLiteral("性別"), QStringLiteral("性別ID"),
                   {QStringLiteral("性別"), QStringLiteral("略称")}, kSexes);
    m.departments = pair(QStringLiteral("診療科"), QStringLiteral("診療科ID"),
                         {QStringLiteral("診療科"), QStringLiteral("表示順")}, kDepartments);
    m.outOfHours = idsOf(c, QStringLiteral("時間外頻度"), QStringLiteral("時間外頻度ID"));
    // With no row besides row 1 the list would be empty, and pick() would divide by zero for every
    // episode. Falling back to 1 makes those episodes refer to the "-" entry.
    if (m.outOfHours.isEmpty())
        m.outOfHours = {1};
    return m;
}

// Year first and zero-padded, so that comparing the texts also compares the dates.
QString day(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A bound insert: the columns named once, the values given per row in the same order.
class Insert {
public:
    Insert(const db::Connection& c, const QString& table, const QStringList& columns) {
        QStringList quoted;
        QStringList marks;
        for (const QString& col : columns) {
            quoted << QStringLiteral("\"%1\"").arg(col);
            marks << QStringLiteral("?");
        }
        // The statement is prepared once and reused for all rows. The optional lets it be created
        // here, after the SQL text has been put together, instead of in an initializer list.
        statement_.emplace(c.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                         .arg(table, quoted.join(u", "), marks.join(u", "))));
        count_ = static_cast<int>(columns.size());
    }
    void row(const QVariantList& values) {
        // Values are matched to columns by position alone. This catches a wrong number of values,
        // in builds with assertions enabled, but not two values that have changed places.
        Q_ASSERT(values.size() == count_);
        statement_->bindAll(values);
        statement_->next();
        statement_->reset();
    }

private:
    std::optional<db::Statement> statement_;
    int count_ = 0;
};

// True is stored as -1, not 1, so code that reads these columns should test for -1 or for a value
// other than 0.
QVariant yesNo(bool b) {
    return b ? -1 : 0;
}

// Ages as a psychiatric department meets them: a few children, most patients of working age or
// old, some very old. Everyone is at least 9, so no admission or first visit the generator places
// (up to about eight years back) lies before a patient's birth.
struct AgeBand {
    int from;  // years, inclusive
    int to;    // years, exclusive
    int share; // per thousand
};
// The shares add up to 1000, and each band starts at the age where the one before it ends. Keep
// both when changing the table: birthDate() walks it with a number from 0 to 999 and relies on
// finding a band.
constexpr AgeBand kAgeBands[] = {
    {9, 18, 60}, {18, 40, 260}, {40, 65, 330}, {65, 80, 220}, {80, 90, 95}, {90, 104, 35},
};

// One draw below 1,000,000 gives the band (its last three digits) and the place within the band.
QDate birthDate(const QDate& today, int draw) {
    int pick = draw % 1000;
    const int within = draw / 1000; // 0..999
    for (const AgeBand& band : kAgeBands) {
        if (pick >= band.share) {
            pick -= band.share;
            continue;
        }
        // The youngest patient in a band has the lower birthday today. The extra day for the
        // oldest keeps the upper age exclusive: that birthday is tomorrow. A within of 0 gives the
        // youngest date and 999 exactly the oldest.
        const qint64 youngest = today.addYears(-band.from).toJulianDay();
        const qint64 oldest = today.addYears(-band.to).addDays(1).toJulianDay();
        return QDate::fromJulianDay(youngest - (youngest - oldest) * within / 999);
    }
    // Reached only if the shares add up to less than 1000.
    return today.addYears(-kAgeBands[0].from);
}

} // namespace

Counts generate(const db::Connection& c, const Options& options) {
    // Read once, so all rows are placed around the same day even if the run passes midnight. When
    // the clock supplies the day, equal seeds give equal dates only on the same day.
    const QDate today = options.today.isValid() ? options.today : app::now().date();
    Random rnd(options.seed);
    Counts counts;

    db::Transaction transaction(c);
    const Masters m = addMasters(c);

    Insert patient(
        c, QStringLiteral("患者情報"),
        {QStringLiteral("カルテID"),       QStringLiteral("氏名"),       QStringLiteral("かな氏名"),
         QStringLiteral("生年月日"),       QStringLiteral("性別"),       QStringLiteral("郵便番号"),
         QStringLiteral("住所"),           QStringLiteral("電話番号"),   QStringLiteral("診断名①"),
         QStringLiteral("診断名②"),        QStringLiteral("32条申請"),   QStringLiteral("通院公費申請日"),
         QStringLiteral("障害者手帳申請"), QStringLiteral("手帳申請日"), QStringLiteral("障害年金申請"),
         QStringLiteral("介護度"),         QStringLiteral("障害者等級"), QStringLiteral("障害年金等級"),
         QStringLiteral("外来初診日"),     QStringLiteral("備考")});
    // In order of creation; the episode loop relies on this, as the patients left without an
    // episode are those at the end.
    QList<int> chartIds;
    for (int i = 0; i < options.patients; ++i) {
        // Each patient has a block of three numbers to itself, so the IDs are unique and ascending
        // but have gaps: the first gets 1000 to 1002, the second 1003 to 1005.
        const int chartId = 1000 + i * 3 + rnd.below(3);
        chartIds.append(chartId);
        const bool male = rnd.chance(50);
        const Name& surname = rnd.pick(kSurnames);
        const Name& given = male ? rnd.pick(kMaleNames) : rnd.pick(kFemaleNames);
        const QDate birth = birthDate(today, rnd.below(1000000));
        // These three are drawn before the row because each fills a flag, and the first two also
        // decide whether an application date is present.
        const bool funding = rnd.chance(40);
        const bool handbook = rnd.chance(25);
        const bool pension = rnd.chance(20);
        // The braces matter: a braced list is evaluated from left to right, while the order of
        // ordinary function arguments is not fixed. That keeps the draws in the same order with
        // every compiler. Where a field may be empty or 1, the second draw happens only if a value
        // is needed.
        patient.row({chartId,
                     t(surname.kanji) + t(given.kanji),
                     t(surname.kana) + t(given.kana),
                     rnd.chance(3) ? QVariant() : QVariant(day(birth)),
                     m.sexes.value(male ? 0 : 1, 1),
                     QStringLiteral("%1-%2")
                         .arg(rnd.between(100, 999))
                         .arg(rnd.between(0, 9999), 4, 10, QLatin1Char('0')),
                     QStringLiteral("東京都架空区本町%1-%2").arg(rnd.between(1, 9)).arg(rnd.between(1, 30)),
                     QStringLiteral("03-%1-%2").arg(rnd.between(1000, 9999)).arg(rnd.between(1000, 9999)),
                     rnd.chance(5) ? QVariant() : QVariant(rnd.pick(m.diagnoses)),
                     rnd.chance(70) ? QVariant() : QVariant(rnd.pick(m.diagnoses)),
                     yesNo(funding),
                     funding ? QVariant(day(today.addDays(-rnd.below(800)))) : QVariant(),
                     yesNo(handbook),
                     handbook ? QVariant(day(today.addDays(-rnd.below(800)))) : QVariant(),
                     yesNo(pension),
                     rnd.chance(80) ? 1 : rnd.pick(m.careLevels),
                     rnd.chance(70) ? 1 : rnd.pick(m.grades),
                     rnd.chance(80) ? 1 : rnd.pick(m.grades),
                     rnd.chance(50) ? QVariant() : QVariant(day(today.addDays(-rnd.below(3000)))),
                     QVariant()});
        ++counts.patients;
    }

    // The values in the loop below follow this order, so a column added or moved here needs the
    // same change there.
    Insert episode(c, QStringLiteral("入退院情報"), {QStringLiteral("カルテID"),
                                                     QStringLiteral("入院日"),
                                                     QStringLiteral("退院日"),
                                                     QStringLiteral("入院形態"),
                                                     QStringLiteral("病室番号"),
                                                     QStringLiteral("ベッド番号"),
                                                     QStringLiteral("主治医①"),
                                                     QStringLiteral("主治医②"),
                                                     QStringLiteral("一時診断名"),
                                                     QStringLiteral("現病歴"),
                                                     QStringLiteral("入院後経過"),
                                                     QStringLiteral("転帰"),
                                                     QStringLiteral("扱別"),
                                                     QStringLiteral("外入の別"),
                                                     QStringLiteral("時間外頻度"),
                                                     QStringLiteral("個別注意事項"),
                                                     QStringLiteral("リエゾン"),
                                                     QStringLiteral("診療科"),
                                                     QStringLiteral("初診日"),
                                                     QStringLiteral("終診日"),
                                                     QStringLiteral("依頼科"),
                                                     QStringLiteral("依頼理由"),
                                                     QStringLiteral("注意患者チェック"),
                                                     QStringLiteral("注意開始日"),
                                                     QStringLiteral("緩和チェック"),
                                                     QStringLiteral("緩和カルテID"),
                                                     QStringLiteral("緩和依頼科入院日"),
                                                     QStringLiteral("緩和治療方針"),
                                                     QStringLiteral("緩和退院あり"),
                                                     QStringLiteral("カウンセリング"),
                                                     QStringLiteral("栄養指導"),
                                                     QStringLiteral("退院予約する"),
                                                     QStringLiteral("退院予約予定日"),
                                                     QStringLiteral("入院予約する"),
                                                     QStringLiteral("入院予約緊急"),
                                                     QStringLiteral("入院予約個室"),
                                                     QStringLiteral("入院予約予定日"),
                                                     QStringLiteral("入院予約日")});
    Insert examination(c, QStringLiteral("検査情報"),
                       {QStringLiteral("入退院ID"), QStringLiteral("検査(血液・生化・尿他)0"),
                        QStringLiteral("検査(脳波)0"), QStringLiteral("検査(CT)0"),
                        QStringLiteral("検査(心理検査)0")});

    // One patient in twenty keeps no episode; the others get one each first, the rest at random.
    const int episodes = options.episodes >= 0 ? options.episodes : options.patients * 2;
    // For 100 patients this leaves 95 with episodes. With 2 to 19 patients the division gives 0
    // and the maximum still keeps one back; a single patient is not held back and gets an episode.
    const int withEpisode = options.patients - std::max(options.patients >= 2 ? 1 : 0, options.patients / 20);
    int palliativeNumber = 0;
    // Without patients the loop is skipped even if episodes were asked for, since there would be
    // no chart to choose and below(0) would divide by zero.
    for (int e = 0; e < episodes && withEpisode > 0; ++e) {
        // With 95 such patients, episodes 0 to 94 go to one patient each, and from 95 on the
        // patient is drawn from the same 95.
        const int chartId = chartIds[e < withEpisode ? e : rnd.below(withEpisode)];
        // The first twelve episodes go through the kinds in order, so a run of at least twelve
        // contains each of them; a shorter run lacks the later ones.
        const Kind kind = static_cast<Kind>(e < KindCount ? e : rnd.below(KindCount));
        const bool admission = kind <= FutureAdmission;
        // Whatever the switch does not set stays a null variant and is bound as an empty field.
        QVariant admitted, discharged, firstVisit, lastVisit;
        switch (kind) {
        case CurrentAdmission:
            admitted = day(today.addDays(-rnd.below(400)));
            break;
        case PlannedDischarge:
            admitted = day(today.addDays(-rnd.between(7, 200)));
            // Only half of these get a discharge date, and it lies in the future; the others are
            // recognizable only by the reservation fields written further down.
            if (rnd.chance(50))
                discharged = day(today.addDays(rnd.between(1, 20)));
            break;
        case DischargedAdmission: {
            // A stay of at least 2 keeps the range for the discharge valid. With 10, the admission
            // was 10 days ago and the discharge 9 to 1 days ago, so it comes after the admission
            // and before today, which has a kind of its own.
            const int stay = rnd.between(2, 1500);
            admitted = day(today.addDays(-stay));
            discharged = day(today.addDays(-stay + rnd.between(1, stay - 1)));
            break;
        }
        case DischargedToday:
            admitted = day(today.addDays(-rnd.between(1, 90)));
            discharged = day(today);
            break;
        case FutureAdmission:
            admitted = day(today.addDays(rnd.between(1, 13)));
            break;
        case OngoingLiaison:
        case OngoingPalliative:
            firstVisit = day(today.addDays(-rnd.below(60)));
            // If a last visit is given, it is today or up to ten days ahead, so the case has not
            // ended before today.
            if (rnd.chance(30))
                lastVisit = day(today.addDays(rnd.between(0, 10)));
            break;
        case FinishedLiaison:
        case FinishedPalliative: {
            const QDate first = today.addDays(-rnd.between(1, 400));
            firstVisit = day(first);
            // The added 1 makes today a possible result: a first visit 5 days ago gives below(6),
            // so the last visit falls 0 to 5 days after the first.
            lastVisit = day(first.addDays(rnd.below(static_cast<int>(first.daysTo(today)) + 1)));
            break;
        }
        // Outpatient courses, planned admissions and liaison cases not yet started have none of
        // the four dates.
        default:
            break;
        }
        const bool liaison = kind == OngoingLiaison || kind == FinishedLiaison || kind == UnstartedLiaison;
        const bool palliative = kind == OngoingPalliative || kind == FinishedPalliative;
        const bool plannedAdmission = kind == PlannedAdmission;
        // Drawn once and used for the note, the flag and the start date, so that the three agree.
        const bool caution = rnd.chance(10);
        const Diagnosis& dx = rnd.pick(kDiagnoses);
        // Again a braced list, drawn from left to right. The && and ?: expressions skip draws that
        // do not apply, so the kind of an episode affects how many are used. An outcome is given
        // only to past discharges, not to today's. Planned admissions count as outpatient here, as
        // they have no admission date yet.
        episode.row({
            chartId,
            admitted,
            discharged,
            admission ? QVariant(rnd.pick(m.forms)) : QVariant(),
            admission && !rnd.chance(5) ? QVariant(rnd.pick(m.rooms)) : QVariant(),
            admission ? QVariant(rnd.pick(m.beds)) : QVariant(),
            rnd.chance(4) ? QVariant() : QVariant(rnd.pick(m.doctors)),
            rnd.chance(60) ? QVariant() : QVariant(rnd.pick(m.doctors)),
            rnd.chance(5) ? QVariant() : QVariant(t(dx.name)),
            rnd.chance(10) ? QVariant() : QVariant(t(rnd.pick(kNotes))),
            rnd.chance(50) ? QVariant() : QVariant(t(rnd.pick(kNotes))),
            kind == DischargedAdmission ? QVariant(rnd.pick(m.outcomes)) : QVariant(),
            rnd.pick(m.handlings),
            yesNo(!admission),
            rnd.pick(m.outOfHours),
            caution ? QVariant(QStringLiteral("夜間の電話が多い")) : QVariant(),
            yesNo(liaison),
            liaison || palliative || rnd.chance(20) ? rnd.pick(m.departments) : 1,
            firstVisit,
            lastVisit,
            liaison ? QVariant(QStringLiteral("第2内科")) : QVariant(),
            liaison ? QVariant(QStringLiteral("不眠、不穏")) : QVariant(),
            yesNo(caution),
            caution ? QVariant(day(today.addDays(-rnd.below(100)))) : QVariant(),
            yesNo(palliative),
            palliative ? QVariant(QStringLiteral("K%1").arg(++palliativeNumber, 4, 10, QLatin1Char('0')))
                       : QVariant(),
            palliative ? QVariant(day(today.addDays(-rnd.below(90)))) : QVariant(),
            palliative ? QVariant(QStringLiteral("疼痛緩和を優先する")) : QVariant(),
            yesNo(palliative && rnd.chance(50)),
            yesNo(rnd.chance(20)),
            yesNo(rnd.chance(20)),
            yesNo(kind == PlannedDischarge),
            kind == PlannedDischarge ? QVariant(QStringLiteral("来月上旬")) : QVariant(),
            yesNo(plannedAdmission),
            yesNo(plannedAdmission && rnd.chance(30)),
            yesNo(plannedAdmission && rnd.chance(30)),
            plannedAdmission ? QVariant(QStringLiteral("できれば週明け")) : QVariant(),
            plannedAdmission ? QVariant(day(today.addDays(-rnd.below(30)))) : QVariant(),
        });
        // Read before the examination row goes in, because that insert changes the last inserted
        // row ID.
        const long long episodeId = c.lastInsertRowId();
        examination.row({episodeId, QStringLiteral("WBC 6500, CRP 0.1"),
                         rnd.chance(30) ? QVariant(QStringLiteral("基礎律動 10Hz")) : QVariant(),
                         rnd.chance(30) ? QVariant(QStringLiteral("特記所見なし")) : QVariant(),
                         rnd.chance(20) ? QVariant(QStringLiteral("HDS-R 24点")) : QVariant()});
        ++counts.episodes;
    }

    Insert certificate(c, QStringLiteral("32条診断書"),
                       {QStringLiteral("カルテID"), QStringLiteral("推定発病時期"),
                        QStringLiteral("○抑うつ状態"), QStringLiteral("憂うつ気分"),
                        QStringLiteral("○幻覚妄想状態"), QStringLiteral("幻覚"), QStringLiteral("主精神障害"),
                        QStringLiteral("従精神障害"), QStringLiteral("投薬内容"), QStringLiteral("医師氏名0"),
                        QStringLiteral("程度2")});
    // Runs over all charts, including those without episodes; about 35 in 100 get a certificate.
    for (int i = 0; i < chartIds.size(); ++i) {
        if (!rnd.chance(35))
            continue;
        // Each certificate shows one of two states, depressive or hallucinatory. The depressed
        // mood flag always goes with the first, the hallucination flag with about 70 in 100 of the
        // second.
        const bool depressive = rnd.chance(50);
        // The onset year is drawn from 1980 up to the year of today, so today must not lie before
        // 1980. The main diagnosis is an ID, with 1 often standing for no second one, while the
        // doctor is written as text.
        certificate.row({chartIds[i], QStringLiteral("%1年頃").arg(rnd.between(1980, today.year())),
                         yesNo(depressive), yesNo(depressive), yesNo(!depressive),
                         yesNo(!depressive && rnd.chance(70)), rnd.pick(m.diagnoses),
                         rnd.chance(70) ? 1 : rnd.pick(m.diagnoses), QStringLiteral("処方は別紙のとおり"),
                         t(rnd.pick(kDoctors)), yesNo(rnd.chance(50))});
        ++counts.certificates;
    }

    // The counts are returned only after the commit, so a caller that receives them can rely on
    // the rows being stored.
    transaction.commit();
    return counts;
}

} // namespace gen
