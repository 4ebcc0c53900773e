/*
 * Runs the Jet-style SQL functions inside SELECT statements on a fresh database and compares what
 * comes back, as text, with what each expression must give. Tables of expression and expected text
 * go through check(), which hands each expression to eval(); cases that bind values or step
 * through several rows prepare their own statements. The fixture's folder also sets the
 * application clock, here to noon on 31 July 2024, and Now() and Date() read that clock, so
 * expectations that depend on today hold until a test moves it. One test forks a child with a
 * bounded address space to make allocations fail, and the last calls the C++ functions directly,
 * without a database.
 */
#include "platform/data/jetfunctions.h"
#include "support/programfolder.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That query sits in
// an #if of its own because a preprocessor without __has_feature could not parse the call even
// behind a defined() test.
#define KOVLU_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOVLU_TEST_ASAN 1
#endif
#endif

namespace {

using testing_support::ProgramFolder;

// One table row: an expression without its SELECT, and the text its value must convert to. The
// literals are UTF-16, so Japanese text reaches QString unchanged.
struct Case {
    const char16_t* expression;
    const char16_t* expected; // nullptr: the result is NULL
};

class JetFunctions : public ::testing::Test {
protected:
    // The database must exist before open() is called; each test gets its own, so no case sees
    // another's clock or rows.
    void SetUp() override {
        folder.createDatabase();
        c = folder.open();
    }
    // Returns the single value of the expression. A db::Error raised while preparing or running it
    // passes to the caller, which BadArgumentsRaiseErrors relies on.
    QVariant eval(const char16_t* expression) const {
        return c.scalar(QStringLiteral("SELECT ") + QString::fromUtf16(expression));
    }
    // Compares text only: the integer 1 and the text '1' both satisfy u"1". NULL has its own
    // branch because a null QVariant converts to an empty string, which would compare equal to an
    // expected u"". The expectations are not fatal, so one failing row does not hide the rows
    // after it.
    void check(const std::vector<Case>& cases) const {
        for (const Case& k : cases) {
            const QVariant v = eval(k.expression);
            const QString e = QString::fromUtf16(k.expression);
            if (k.expected == nullptr)
                EXPECT_TRUE(v.isNull()) << e.toStdString() << " gave " << v.toString().toStdString();
            else
                EXPECT_EQ(v.toString(), QString::fromUtf16(k.expected)) << e.toStdString();
        }
    }
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its folder goes.
    ProgramFolder folder{QDate(2024, 7, 31)};
    db::Connection c;
};

// Counts the day, month or year boundaries between two moments, not the elapsed time. Two minutes
// across midnight are 1 day, while 00:01 to 23:59 on one day is 0; 31 January to 1 April is 3
// months though barely two have passed. A second date before the first gives a negative count. The
// last row also takes a date with slashes and a one-digit month: 1 July to the clock's 31 July is
// 30.
TEST_F(JetFunctions, DateDiffCountsCalendarBoundaries) {
    check({
        {u"DateDiff('d', '2024-01-31', '2024-02-01')", u"1"},
        {u"DateDiff('d', '2024-08-01', '2024-07-31')", u"-1"},
        {u"DateDiff('d', '2024-07-31 23:59:00', '2024-08-01 00:01:00')", u"1"},
        {u"DateDiff('d', '2024-07-31 00:01:00', '2024-07-31 23:59:00')", u"0"},
        {u"DateDiff('d', '2023-12-31', '2024-12-31')", u"366"},
        {u"DateDiff('m', '2024-01-31', '2024-02-01')", u"1"},
        {u"DateDiff('m', '2024-01-31', '2024-04-01')", u"3"},
        {u"DateDiff('m', '2024-02-01', '2024-04-30')", u"2"},
        {u"DateDiff('m', '2023-12-01', '2024-01-31')", u"1"},
        {u"DateDiff('yyyy', '2023-12-31', '2024-01-01')", u"1"},
        {u"DateDiff('yyyy', '2024-01-01', '2024-12-31')", u"0"},
        {u"DateDiff('yyyy', '2024-01-01', '2020-12-31')", u"-4"},
        {u"DateDiff('d', '2024/7/1', Now())", u"30"},
    });
}

// A day the target month lacks becomes that month's last day: 31 May 2026 less three months would
// be 31 February and gives the 28th. In the nested case the years go first, 2022-05-31 to
// 2024-05-31, so the step back lands in a leap February. The last row finds a month's end by going
// from the 1st to the next 1st and back one day. The time is written only where the input had one.
TEST_F(JetFunctions, DateAddClampsToTheMonthsEnd) {
    check({
        {u"DateAdd('m', 1, '2024-01-31')", u"2024-02-29"},
        {u"DateAdd('m', 1, '2023-01-31')", u"2023-02-28"},
        {u"DateAdd('m', -3, '2026-05-31')", u"2026-02-28"},
        {u"DateAdd('m', -3, DateAdd('yyyy', 2, '2022-05-31'))", u"2024-02-29"},
        {u"DateAdd('yyyy', 1, '2024-02-29')", u"2025-02-28"},
        {u"DateAdd('d', -1, '2024-03-01')", u"2024-02-29"},
        {u"DateAdd('d', 1, '2024-12-31')", u"2025-01-01"},
        {u"DateAdd('d', 1, '2024-07-31 10:30:00')", u"2024-08-01 10:30:00"},
        {u"DateAdd('d', -1, DateAdd('m', 1, CDate('2025/05' || '/01')))", u"2025-05-31"},
    });
}

// The meaning of mm depends on its place: the month in 'yyyy/mm', but minutes after hh, so
// 'hh:mm:ss' gives 09:08:07; nn is always minutes. In number patterns # writes nothing for a zero,
// hence '日' for 0, while 0 pads, hence 03.14. Quoted text and a character after a backslash are
// copied as they stand. Text that is no date comes back unchanged, and 'y' is the day of the year:
// 182 days to the end of June 2024 plus 5 is 187.
TEST_F(JetFunctions, FormatWritesMonthsForMmAndNumbersByPattern) {
    check({
        {u"Format('2024-07-05', 'yyyy/mm/dd')", u"2024/07/05"},
        {u"Format('2024-07-05 09:08:07', 'yyyy/mm/dd')", u"2024/07/05"},
        {u"Format('2024-07-05', 'yyyy年mm月dd日')", u"2024年07月05日"},
        {u"Format('2024-07-05', 'yyyy年m月d日')", u"2024年7月5日"},
        {u"Format('2024-07-05', 'yyyy/mm') || '/01'", u"2024/07/01"},
        {u"Format('2024-07-05 09:08:07', 'hh:mm:ss')", u"09:08:07"},
        {u"Format('2024-07-05 09:08:07', 'yy/m/d h:nn')", u"24/7/5 9:08"},
        {u"Format(5, '#歳')", u"5歳"},
        {u"Format(0, '#日')", u"日"},
        {u"Format(-5, '#日')", u"-5日"},
        {u"Format(3.14159, '00.00')", u"03.14"},
        {u"Format(1234567, '#,##0')", u"1,234,567"},
        {u"Format(45.255, '\"平均年齢:\" 00.00 歳')", u"平均年齢: 45.26 歳"},
        {u"Format('abc', 'yyyy')", u"abc"},
        {u"Format('2024-07-05', 'm/d(ddd)')", u"7/5(金)"},
        {u"Format('2024-07-05', 'dddd\"の\"\\y')", u"金曜日のy"},
        {u"Format('2024-07-05', 'mmm')", u"07月"},
        {u"Format('2024-07-05', 'y')", u"187"},
    });
    // A pattern that changes from row to row is read for each row.
    db::Statement s = c.prepare(QStringLiteral("SELECT Format(d, p) FROM (SELECT '2024-07-05' AS d, 'yyyy' "
                                               "AS p UNION ALL SELECT '2024-07-06', 'mm/dd')"));
    QStringList out;
    while (s.next())
        out << s.value(0).toString();
    // The pattern is a column here. Keeping the first row's 'yyyy' for the second would give 2024
    // twice.
    EXPECT_EQ(out, QStringList({QStringLiteral("2024"), QStringLiteral("07/06")}));
}

// The condition is numeric: any value but zero is true, so Jet's True, -1, takes the first branch,
// and NULL counts as false. NULL > 1 is itself NULL and so ends in the same branch. A NULL in the
// chosen branch is returned, not replaced. In the last row Date() equals the given day, so the
// difference is 0 and 0 <= 0 holds.
TEST_F(JetFunctions, IIfTakesTheFalseBranchOnNull) {
    check({
        {u"IIf(NULL, 'a', 'b')", u"b"},
        {u"IIf(NULL > 1, 'a', 'b')", u"b"},
        {u"IIf(1 = 1, 'a', 'b')", u"a"},
        {u"IIf(-1, 'a', 'b')", u"a"},
        {u"IIf(0, 'a', 'b')", u"b"},
        {u"IIf(1, NULL, 'b')", nullptr},
        {u"IIf(0 <= Int(DateDiff('d', '2024-07-31', Date())), '更新間近', '')", u"更新間近"},
    });
}

// Str keeps a place for the sign, so positive numbers start with a space, and it drops the zero
// before the point. CDate therefore has to accept leading spaces, or Str(Year(Now())) || '/07/31'
// would be no date. CLng rounds halves to the even neighbour, 2.5 to 2 and 3.5 to 4; Int goes
// down, -3.2 to -4. Positions and lengths count characters, not UTF-8 bytes: Len('あいう') is 3, not
// 9. Val skips spaces between digits, so ' 1 2ab' is 12.
TEST_F(JetFunctions, TextFunctionsFollowJet) {
    check({
        {u"Str(5)", u" 5"},
        {u"Str(-5)", u"-5"},
        {u"Str(1.5)", u" 1.5"},
        {u"Str(0.5)", u" .5"},
        {u"Str(-0.25)", u"-.25"},
        {u"Str(0)", u" 0"},
        {u"Str(Year(Now())) || '/07/31'", u" 2024/07/31"},
        {u"CDate(Str(Year(Now())) || '/07/31')", u"2024-07-31"},
        {u"CDate(' 2024/7/1 9:05 ')", u"2024-07-01 09:05:00"},
        {u"CDate('2024-07-01T09:05:30')", u"2024-07-01 09:05:30"},
        {u"CDate('2024-07-01 00:00:00')", u"2024-07-01"},
        {u"Mid('abcdef', 2, 3)", u"bcd"},
        {u"mid$('abcdef', 3)", u"cdef"},
        {u"Mid('abc', 5, 2)", u""},
        {u"Mid('abc', 2)", u"bc"},
        {u"Mid('あいう', 2)", u"いう"},
        {u"JetRight('abc', 0)", u""},
        {u"JetRight(Format('2000-08-01', 'yyyy/mm/dd'), 5)", u"08/01"},
        {u"JetLeft('あいう', 2)", u"あい"},
        {u"JetRight('あいう', 9)", u"あいう"},
        {u"Len('あいう')", u"3"},
        {u"Trim('  a b  ')", u"a b"},
        {u"Val(' 1 2ab')", u"12"},
        {u"Val('1.5')", u"1.5"},
        {u"Val('x')", u"0"},
        {u"CStr(12)", u"12"},
        {u"CLng(2.5)", u"2"},
        {u"CLng(3.5)", u"4"},
        {u"CLng('12')", u"12"},
        {u"Int(3.7)", u"3"},
        {u"Int(-3.2)", u"-4"},
        {u"Int('2.5')", u"2"},
        {u"Year('2024-07-31')", u"2024"},
        {u"Month('2024-07-31')", u"7"},
        {u"Day('2024-07-31 10:00:00')", u"31"},
        {u"Nz(NULL, 'x')", u"x"},
        {u"Nz(NULL)", u""},
        {u"Nz('a', 'x')", u"a"},
    });
}

// A NULL argument makes these functions return NULL instead of raising an error, and that includes
// a NULL interval or count. IIf and Nz, which give NULL a meaning of their own, are covered above.
TEST_F(JetFunctions, ConcatenationAndNullPropagation) {
    check({
        // Jet's & treats NULL as empty; its string + (||) propagates NULL.
        {u"ifnull(NULL, '') || ' ' || ifnull('F32', '')", u" F32"},
        {u"NULL || '/07/31'", nullptr},
        {u"Format(NULL, 'yyyy/mm/dd')", nullptr},
        {u"DateDiff('d', NULL, Now())", nullptr},
        {u"DateDiff(NULL, '2024-01-01', Now())", nullptr},
        {u"DateAdd('d', 1, NULL)", nullptr},
        {u"DateAdd('d', NULL, '2024-01-01')", nullptr},
        {u"Mid(NULL, 1, 2)", nullptr},
        {u"mid$(NULL, 1, 2)", nullptr},
        {u"JetLeft(NULL, 1)", nullptr},
        {u"JetRight(NULL, 1)", nullptr},
        {u"Int(NULL)", nullptr},
        {u"CDate(NULL)", nullptr},
        {u"Str(NULL)", nullptr},
        {u"Year(NULL)", nullptr},
        {u"Month(NULL)", nullptr},
        {u"Day(NULL)", nullptr},
        {u"Len(NULL)", nullptr},
        {u"Val(NULL)", nullptr},
        {u"CStr(NULL)", nullptr},
        {u"CLng(NULL)", nullptr},
    });
}

// The mm/dd parts are compared as text of equal width. For 2000-08-01, '08/01' > '07/31' holds, so
// the 24 year boundaries lose one and give 23; on the birthday itself the texts are equal and
// nothing is taken off. A NULL birth date makes the comparison NULL, IIf takes the other branch,
// and DateDiff there returns NULL.
TEST_F(JetFunctions, AgeRuleCountsTheBirthdayItself) {
    const QString age =
        QStringLiteral("IIf(JetRight(Format(?, 'yyyy/mm/dd'), 5) > Mid(Format(Now(), 'yyyy/mm/dd'), 6, 5), "
                       "DateDiff('yyyy', ?, Now()) - 1, DateDiff('yyyy', ?, Now()))");
    // The expression names the birth date in three separate placeholders, so it is bound three
    // times.
    auto ageOf = [&](const QVariant& birth) {
        return c.scalar(QStringLiteral("SELECT ") + age, {birth, birth, birth});
    };
    EXPECT_EQ(ageOf(QStringLiteral("2000-07-31")).toInt(), 24);
    EXPECT_EQ(ageOf(QStringLiteral("2000-08-01")).toInt(), 23);
    EXPECT_TRUE(ageOf(QVariant()).isNull());
    folder.setNow(QDateTime(QDate(2023, 3, 1), QTime(0, 0)));
    // '02/29' > '03/01' is false, so the full 2023 - 2004 = 19 stands.
    EXPECT_EQ(ageOf(QStringLiteral("2004-02-29")).toInt(), 19) << "a leap-day birthday turns on 1 March";
}

TEST_F(JetFunctions, NowAndDateReadTheApplicationClock) {
    EXPECT_EQ(eval(u"Now()").toString(), QStringLiteral("2024-07-31 12:00:00"));
    EXPECT_EQ(eval(u"Date()").toString(), QStringLiteral("2024-07-31"));
    // The connection stays open across the change: the functions read the clock as they run, not
    // when the connection was made.
    folder.setNow(QDateTime(QDate(2025, 1, 2), QTime(23, 59, 58)));
    EXPECT_EQ(eval(u"Now()").toString(), QStringLiteral("2025-01-02 23:59:58"));
    EXPECT_EQ(eval(u"Date()").toString(), QStringLiteral("2025-01-02"));
    folder.setNow(QDateTime(QDate(2025, 1, 3), QTime(0, 0)));
    // Unlike CDate, which writes a midnight as the date alone.
    EXPECT_EQ(eval(u"Now()").toString(), QStringLiteral("2025-01-03 00:00:00"))
        << "Now() keeps its time at midnight";
    // Only the form without arguments is tied to the application clock; SQLite tells functions of
    // one name apart by their number of arguments.
    EXPECT_EQ(eval(u"date('2024-01-01', '+1 day')").toString(), QStringLiteral("2024-01-02"))
        << "SQLite's own date() with arguments stays";
}

// One read is one instant: the clock is read once per execution of a statement, whatever the rows
// and calls, even when it moves on meanwhile (here a second at each reading, across midnight).
TEST_F(JetFunctions, NowIsOneInstantPerStatement) {
    // Both the clock and the count: the first reading gives 23:59:58, the second 23:59:59, the
    // third midnight of 1 August. Any extra reading therefore shows up in the values below as well
    // as in the counter.
    int readings = 0;
    app::Context ticking = app::context();
    ticking.clock = [&readings] {
        return QDateTime(QDate(2024, 7, 31), QTime(23, 59, 58)).addSecs(readings++);
    };
    app::setContext(ticking);
    // Five rows with no table behind them.
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) ");
    db::Statement s =
        c.prepare(rows + QStringLiteral("SELECT Now(), Date(), DateDiff('d', '2024-07-31', Now()), "
                                        "Format(Now(), 'hh:nn:ss') FROM n"));
    int count = 0;
    while (s.next()) {
        EXPECT_EQ(s.value(0).toString(), QStringLiteral("2024-07-31 23:59:58"));
        EXPECT_EQ(s.value(1).toString(), QStringLiteral("2024-07-31"));
        EXPECT_EQ(s.value(2).toInt(), 0);
        EXPECT_EQ(s.value(3).toString(), QStringLiteral("23:59:58"));
        ++count;
    }
    EXPECT_EQ(count, 5);
    // Four calls on each of five rows, and still one reading.
    EXPECT_EQ(readings, 1);

    s.reset(); // the next execution is the next instant
    ASSERT_TRUE(s.next());
    // The second reading, one second on.
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("2024-07-31 23:59:59"));
    // Ends this execution before the next statement starts. Left on its first row, it would still
    // be running, and the outer statement would share its 23:59:59.
    s.reset();

    // A statement run while another is being read shares its instant.
    db::Statement outer = c.prepare(rows + QStringLiteral("SELECT Now() FROM n"));
    // The third reading crosses midnight.
    ASSERT_TRUE(outer.next());
    const QString instant = outer.value(0).toString();
    EXPECT_EQ(instant, QStringLiteral("2024-08-01 00:00:00"));
    EXPECT_EQ(eval(u"Now()").toString(), instant);
    // The inner statement has ended by now, and its end must not discard the instant the outer one
    // still uses.
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toString(), instant);
    outer.reset();
    // With nothing running any more, this is the fourth reading: 23:59:58 plus 3 seconds.
    EXPECT_EQ(eval(u"Now()").toString(), QStringLiteral("2024-08-01 00:00:01"));
}

// These fail the statement instead of giving NULL: positions start at 1, lengths are not negative,
// the intervals 'q' and 'w' are not taken, a date must exist in the calendar and have nothing
// after it, a plain number is no date, and CLng holds 32 bits, so 3000000000 does not fit.
TEST_F(JetFunctions, BadArgumentsRaiseErrors) {
    for (const char16_t* e :
         {u"Mid('abc', 0, 1)", u"JetLeft('abc', -1)", u"DateDiff('q', '2024-01-01', Now())",
          u"DateAdd('w', 1, '2024-01-01')", u"CDate('abc')", u"CDate('2024/02/30')",
          u"CDate('2024-07-01 24:00')", u"CDate('2024-07-01x')", u"Year(20240701)", u"Int('abc')",
          u"IIf('abc', 1, 2)", u"CLng(3000000000)"}) {
        EXPECT_THROW(eval(e), db::Error) << QString::fromUtf16(e).toStdString();
    }
}

// A function that runs out of memory converting its text fails its statement with SQLite's
// out-of-memory error; the program goes on (a C++ exception through SQLite's C frames would end
// it). Run in a child process whose allocations past a few megabytes fail: its address space
// bounded just above what it has (under AddressSanitizer, which reserves its shadow there, by the
// largest allocation the test's options allow).
TEST_F(JetFunctions, AnAllocationThatFailsInAFunctionFailsOnlyItsStatement) {
    // Every call names its text ?1, so one bind at index 1 serves whichever expression is being
    // prepared.
    const char16_t* calls[] = {u"Format(?1)",     u"Format(?1, 'yyyy')", u"Mid(?1, 2)",
                               u"JetLeft(?1, 2)", u"JetRight(?1, 2)",    u"Len(?1)",
                               u"Val(?1)",        u"CStr(?1)",           u"Int(?1)",
                               u"Str(?1)",        u"CLng(?1)",           u"IIf(?1, 1, 2)"};
    // 12 MB of UTF-8, which Qt's conversion asks 24 MB of UTF-16 for, bound without a copy
    // (zero-ended, SQLite reads it where it lies).
    std::string text;
    // Reserved at once, 12,582,912 bytes and the ending zero, so the loop below, adding three
    // bytes 4,194,304 times, never has to grow the string.
    text.reserve((12 << 20) + 1);
    for (int i = 0; i < (4 << 20); ++i)
        text += "\u3042";
    int results[2];
    // Made before the fork so that both processes hold it. An expectation that fails in the child
    // would be unknown to the parent, so the child sends its outcomes as text and the parent
    // judges them.
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit: returning would run the fixture's destructors and the
    // rest of the tests a second time.
    if (child == 0) {
        // Prepared and bound before the bound: only the calls' own work is left.
        std::vector<db::Statement> statements;
        for (const char16_t* call : calls) {
            statements.push_back(c.prepare(QStringLiteral("SELECT ") + QString::fromUtf16(call)));
            // SQLITE_STATIC leaves the bytes with the caller, so the text must stay unchanged for
            // as long as the statements may read it.
            sqlite3_bind_text(statements.back().handle(), 1, text.c_str(), -1, SQLITE_STATIC); // as it stands
        }
#ifndef KOVLU_TEST_ASAN
        // The first number in statm is the size of the address space in pages, hence the
        // multiplication by the page size.
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const rlim_t mapped = statm.readAll().split(' ').value(0).toULongLong() * ::sysconf(_SC_PAGESIZE);
        // 16 MB above what is mapped: room for small allocations such as the report's, but not for
        // the 24 MB conversion.
        const rlimit bound = {mapped + (16 << 20), mapped + (16 << 20)};
        if (::setrlimit(RLIMIT_AS, &bound) != 0)
            ::_exit(2);
#endif
        std::string report;
        for (std::size_t i = 0; i < statements.size(); ++i) {
            std::string outcome = "gave a value";
            // Set when an exception other than db::Error arrives; the loop then stops, because
            // later calls would wait on the locked connection.
            bool through = false;
            try {
                statements[i].next();
            } catch (const db::Error& e) {
                outcome = e.message().contains(QStringLiteral("out of memory")) ? "failed" : e.what();
            } catch (const std::exception& e) {
                // Out of SQLite's frames without their ends: its connection is left locked.
                outcome = std::string("an exception passed through SQLite: ") + e.what();
                through = true;
            }
            report += QString::fromUtf16(calls[i]).toStdString() + ": " + outcome + "\n";
            if (through)
                break;
        }
        if (::write(results[1], report.data(), report.size()) < 0)
            ::_exit(3);
        ::_exit(0);
    }
    ::close(results[1]);
    // The parent's write end is closed by now. Were it open, read() would never report the end of
    // the pipe and the loop would wait for ever.
    std::string report;
    char buffer[4096];
    // Read to the end before waitpid(): a child blocked on a full pipe could not exit while the
    // parent waited for it.
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(n));
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status) << " after:\n"
                                   << report;
    ASSERT_EQ(WEXITSTATUS(status), 0) << "its address space could not be bounded";
    std::string expected;
    for (const char16_t* call : calls)
        expected += QString::fromUtf16(call).toStdString() + ": failed\n";
    // One comparison covers the order, the number of calls and each outcome; a call that gave a
    // value or another error shows its own line.
    EXPECT_EQ(report, expected);
}

// The same rules without a connection, on Qt values instead of SQL text: mm after h is minutes
// again, a null value formats to null, and DateDiff counts the year boundary between two moments
// two hours apart.
TEST(JetFormat, ServesCallersOutsideSql) {
    EXPECT_EQ(db::jetFormat(QDate(2024, 7, 5), QStringLiteral("yyyy/mm/dd")), QStringLiteral("2024/07/05"));
    EXPECT_EQ(db::jetFormat(QDateTime(QDate(2024, 7, 5), QTime(13, 4)), QStringLiteral("yyyy年m月d日 h:mm")),
              QStringLiteral("2024年7月5日 13:04"));
    EXPECT_EQ(db::jetFormat(7, QStringLiteral("#歳")), QStringLiteral("7歳"));
    EXPECT_TRUE(db::jetFormat(QVariant(), QStringLiteral("#歳")).isNull());
    EXPECT_EQ(db::jetDateAdd(QStringLiteral("m"), 1, QDateTime(QDate(2024, 1, 31), QTime(0, 0)))->date(),
              QDate(2024, 2, 29));
    EXPECT_EQ(*db::jetDateDiff(QStringLiteral("yyyy"), QDateTime(QDate(2023, 12, 31), QTime(23, 0)),
                               QDateTime(QDate(2024, 1, 1), QTime(1, 0))),
              1);
    // The interval that raises an error in SQL gives an empty optional here, so callers have to
    // test the result before using it.
    EXPECT_FALSE(db::jetDateDiff(QStringLiteral("q"), QDateTime(), QDateTime()).has_value());
}

} // namespace
