/*
 * Runs the row generator on new databases and checks the result through SQL and the program's own
 * list statements. The tests ask that a seed fixes the rows, that each display mode has something
 * to show, and that ages and dates fit the day given as today. The day is passed both to the
 * ProgramFolder and to the generator's options, so neither depends on the real date.
 */
#include "tools/generator.h"

#include "core/schema.h"
#include "lists/statements.h"
#include "support/programfolder.h"

#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using testing_support::ProgramFolder;

// Every row of the generated tables, in key order, as one text.
QString dump(const db::Connection& c) {
    QString out;
    for (const char* table :
         {"患者情報", "入退院情報", "検査情報", "32条診断書", "主治医", "診断名(ICD10)"}) {
        // Quoted because one name begins with a digit and another contains parentheses. The fixed
        // order keeps the comparison of two dumps from depending on how the rows are visited.
        db::Statement s =
            c.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QString::fromUtf8(table)));
        while (s.next()) {
            for (int i = 0; i < s.columnCount(); ++i)
                out += s.value(i).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}

// SetUp() builds the database that folder.open() connects to; newDatabase() adds separate files
// beside it for a test that compares several.
class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        folder.createDatabase();
    }
    db::Connection newDatabase(const QString& name) {
        return schema::createFile(folder.file(name), QString::fromUtf16(testing_support::kTestPassword),
                                  schema::currentVersion());
    }
    static gen::Options options(quint32 seed) {
        gen::Options o;
        o.patients = 40;
        o.episodes = 90;
        o.seed = seed;
        // The same day as the folder's clock below and as the literal in the query for an
        // admission still ahead; change them together.
        o.today = QDate(2024, 7, 31);
        return o;
    }
    ProgramFolder folder{QDate(2024, 7, 31)};
};

TEST_F(Generator, SameSeedGivesTheSameRows) {
    db::Connection a = newDatabase(QStringLiteral("a.mdb"));
    db::Connection b = newDatabase(QStringLiteral("b.mdb"));
    db::Connection other = newDatabase(QStringLiteral("c.mdb"));
    const gen::Counts n = gen::generate(a, options(7));
    gen::generate(b, options(7));
    gen::generate(other, options(8));
    EXPECT_EQ(n.patients, 40);
    EXPECT_EQ(n.episodes, 90);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM 検査情報")).toInt(), 90)
        << "one examination row each";
    // The options set no number of certificates, so the rows are held against the count the
    // generator returned.
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT count(*) FROM \"32条診断書\"")).toInt(), n.certificates);
    EXPECT_EQ(dump(a), dump(b));
    // Without this, a generator that ignored its seed, or a dump that came out empty, would pass
    // the comparison above.
    EXPECT_NE(dump(a), dump(other));
}

TEST_F(Generator, EveryDisplayModeFindsRows) {
    db::Connection c = folder.open();
    gen::Options o = options(1);
    o.patients = 20;
    o.episodes = -1;
    gen::generate(c, o);

    const std::pair<const char*, QString> modes[] = {
        {"入院中の患者", lists::sql::inPtsCurrent()},
        {"退院済みの患者", lists::sql::inPtsDischarged()},
        {"退院予定の患者", lists::sql::inPtsPlannedDischarge()},
        {"通院（他科入院）中の患者", lists::sql::outPtsOutpatient()},
        {"入院予定の患者", lists::sql::outPtsPlannedAdmission()},
        {"進行中のコンサルテーションリエゾンケース", lists::sql::outPtsOngoingLiaison()},
        {"終了済みのコンサルテーションリエゾンケース", lists::sql::outPtsFinishedLiaison()},
        {"通院・診断書作成などの患者", lists::sql::outPtsOther()},
        {"進行中の緩和ケアケース", lists::sql::outPtsOngoingPalliative()},
        {"終了済みの緩和ケアケース", lists::sql::outPtsFinishedPalliative()},
    };
    // The labels only name the mode in a failure. EXPECT lets the loop go on, so one run reports
    // every empty mode.
    for (const auto& [label, statement] : modes) {
        db::Statement s = c.prepare(statement);
        EXPECT_TRUE(s.next()) << label << " has no rows";
    }
    // Yes/no columns hold -1 for true and 0 for false.
    EXPECT_GT(
        c.scalar(QStringLiteral("SELECT count(*) FROM 入退院情報 WHERE リエゾン = -1 AND 初診日 IS NULL"))
            .toInt(),
        0)
        << "a liaison case not yet started";
    EXPECT_GT(c.scalar(QStringLiteral("SELECT count(*) FROM 入退院情報 WHERE 外入の別 = 0 AND 入院日 > ?"),
                       {QDate(2024, 7, 31)})
                  .toInt(),
              0)
        << "an admission still ahead";
    // NOT IN is never true once the subquery yields a NULL, so this also fails if an episode lacks
    // its カルテID.
    EXPECT_GT(
        c.scalar(QStringLiteral(
                     "SELECT count(*) FROM 患者情報 WHERE カルテID NOT IN (SELECT カルテID FROM 入退院情報)"))
            .toInt(),
        0)
        << "a patient without episodes";

    QStringList readings;
    db::Statement s = c.prepare(QStringLiteral("SELECT かな氏名 FROM 患者情報"));
    while (s.next())
        readings << s.value(0).toString();
    // The plus sign makes an empty or NULL reading fail, and the range leaves out spaces, katakana
    // and the long vowel mark.
    const QRegularExpression hiragana(QStringLiteral("^[\\x{3041}-\\x{3096}]+$"));
    const QRegularExpression voiced(QStringLiteral("[がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ]"));
    for (const QString& r : readings)
        EXPECT_TRUE(hiragana.match(r).hasMatch()) << r.toStdString();
    // One voiced or half-voiced kana anywhere in the joined readings is enough; a single name need
    // not have one.
    EXPECT_TRUE(readings.join(QString()).contains(voiced));
}

// The list shows every patient's age as of the day the rows were placed around: nobody is born
// after it, the ages run from children to the very old, and nobody's episode or first visit lies
// before the patient's birth.
TEST(GeneratorAges, NobodyIsBornAfterTodayAndAgesSpreadAsInADepartment) {
    const QDate today(2007, 4, 9);
    // Declared before the connection, so that the connection is closed before the folder is
    // removed.
    ProgramFolder folder(today);
    folder.createDatabase();
    db::Connection c = folder.open();
    gen::Options o;
    o.patients = 600;
    o.today = today;
    gen::generate(c, o);

    QList<int> ages;
    db::Statement list = c.prepare(lists::sql::allPtsAll());
    // Found by name, so the list's columns may be reordered without breaking the test.
    int ageColumn = -1;
    for (int i = 0; i < list.columnCount(); ++i)
        if (list.columnName(i) == u"年齢")
            ageColumn = i;
    ASSERT_GE(ageColumn, 0) << "the all-patients list shows no age";
    while (list.next())
        if (!list.value(ageColumn).isNull())
            ages.append(list.value(ageColumn).toInt());
    // Stops here on an empty list, since the code below dereferences min_element's result and
    // divides by the size.
    ASSERT_FALSE(ages.isEmpty());
    EXPECT_GE(*std::min_element(ages.begin(), ages.end()), 0);
    EXPECT_LT(*std::min_element(ages.begin(), ages.end()), 18) << "no child";
    EXPECT_GE(*std::max_element(ages.begin(), ages.end()), 90) << "nobody very old";
    // The percentage of ages from `from` up to but not including `to`, rounded down: 239 of 600
    // give 39 and fail a bound of 40, 240 pass. The 200 below serves as no upper limit.
    const auto share = [&](int from, int to) {
        return std::count_if(ages.begin(), ages.end(), [&](int a) { return a >= from && a < to; }) * 100 /
               ages.size();
    };
    EXPECT_GE(share(18, 65), 40) << "most patients are of working age";
    EXPECT_GE(share(65, 200), 20) << "many are old";

    // Asked of the table itself, because the loop above skips rows whose age is NULL.
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM 患者情報 WHERE 生年月日 > ?"_s, {today}).toInt(), 0);
    // A comparison with a NULL date is not true, so missing dates do not count. The inner join
    // leaves out patients without episodes.
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM 患者情報 INNER JOIN 入退院情報 ON 患者情報.カルテID = "
                       u"入退院情報.カルテID WHERE 入退院情報.入院日 < 患者情報.生年月日 OR "
                       u"入退院情報.初診日 < 患者情報.生年月日 OR 患者情報.外来初診日 < 患者情報.生年月日"_s)
                  .toInt(),
              0);
}

} // namespace
