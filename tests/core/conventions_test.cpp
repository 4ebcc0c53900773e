/*
 * Checks the era labels, ages, window captions, help addresses and the ways the program ends.
 * Where a message box or the end of the program is involved, a CoreFixture stands in between: its
 * answerer stores the box, and its terminator throws ProgramEnded instead of ending the test
 * process. The fixture's event list is shared with NotingWindow, so that one comparison proves the
 * order of box, closed windows and end. The clock and kovlu.conf are set through the fixture's
 * folder before the function that depends on them is called.
 */
#include "core/conventions.h"
#include "core/corefixture.h"
#include "platform/data/error.h"
#include "platform/forms/dtpicker.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using core_tests::CoreFixture;
using core_tests::ProgramEnded;

// The era changes by the day, not by the year: 7 January 1989 is 昭和64年 (1989 - 1925), and the next
// day is already 平成1年. In the same way 24 December 1926 is 大正15年 and 25 December 昭和1年.
TEST(EraYearLabel, ErasChangeOnTheirFirstDayAndTheFirstYearIsOne) {
    const struct {
        QDate date;
        const char* label;
    } cases[] = {
        {QDate(1989, 1, 7), "(昭和64年)"},   {QDate(1989, 1, 8), "(平成1年)"},
        {QDate(2007, 6, 1), "(平成19年)"},   {QDate(2019, 4, 30), "(平成31年)"},
        {QDate(2019, 5, 1), "(令和1年)"},    {QDate(2020, 1, 1), "(令和2年)"},
        {QDate(1926, 12, 25), "(昭和1年)"},  {QDate(1926, 12, 24), "(大正15年)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::EraYearLabel(c.date), QString::fromUtf8(c.label)) << c.date.toString().toStdString();
    // An invalid date gives an empty label, not the label of some era.
    EXPECT_EQ(core::EraYearLabel(QDate()), QString());
}

// Only the year is counted within the era; month and day stay as they are in the calendar. 8 May
// 2024 becomes 令和6年5月8日, the year being 2024 - 2018.
TEST(EraDate, EraNameYearMonthAndDayWithoutLeadingZeros) {
    EXPECT_EQ(core::EraDate(QDate(2024, 5, 8)), QStringLiteral("令和6年5月8日"));
    EXPECT_EQ(core::EraDate(QDate(2019, 4, 30)), QStringLiteral("平成31年4月30日"));
    EXPECT_EQ(core::EraDate(QDate(2019, 5, 1)), QStringLiteral("令和1年5月1日"));
    EXPECT_EQ(core::EraDate(QDate(2007, 12, 31)), QStringLiteral("平成19年12月31日"));
    EXPECT_EQ(core::EraDate(QDate()), QString());
}

// The age is the difference of the years, less one until the birthday is reached: from 31 December
// 1950 to 1 January 2024 that is 74 - 1 = 73. For a birth on 29 February, the year 2001 counts
// from 1 March, while the leap year 2004 counts from the day itself.
TEST(AgeRule, TurnsOnTheBirthdayAndOnFirstMarchForTwentyNinthFebruary) {
    const struct {
        QDate birth;
        QDate on;
        int age;
    } cases[] = {
        {QDate(2000, 3, 15), QDate(2010, 3, 14), 9},
        {QDate(2000, 3, 15), QDate(2010, 3, 15), 10},
        {QDate(2000, 2, 29), QDate(2001, 2, 28), 0},
        {QDate(2000, 2, 29), QDate(2001, 3, 1), 1},
        {QDate(2000, 2, 29), QDate(2004, 2, 29), 4},
        {QDate(1950, 12, 31), QDate(2024, 1, 1), 73},
        {QDate(2024, 7, 31), QDate(2024, 7, 31), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::AgeRule(c.birth, c.on), c.age) << c.birth.toString().toStdString() << " "
                                                       << c.on.toString().toStdString();
}

TEST(AgeRule, AgeBoxUsesTodayAndIsEmptyWithoutBirthDate) {
    CoreFixture f(false);
    // One minute passes between the two clock settings, yet the age goes from 9 to 10: the date
    // alone counts, and it comes from the folder's clock, not the machine's.
    f.folder.setNow(QDateTime(QDate(2010, 3, 14), QTime(23, 59)));
    EXPECT_EQ(core::ageText(QDate(2000, 3, 15)), QStringLiteral("9"));
    f.folder.setNow(QDateTime(QDate(2010, 3, 15), QTime(0, 0)));
    EXPECT_EQ(core::ageText(QDate(2000, 3, 15)), QStringLiteral("10"));
    EXPECT_EQ(core::ageText(std::nullopt), QString());
}

TEST(EraYearLabel, LabelAndAgeBoxFollowThePicker) {
    CoreFixture f(false);
    f.folder.setNow(QDateTime(QDate(2010, 3, 15), QTime(9, 0)));
    forms::DTPicker picker;
    QLabel label;
    QLineEdit age;
    picker.setValue(QDate(2000, 3, 15));
    core::EraYearLabel(&picker, &label);
    core::showAge(&picker, &age);
    EXPECT_EQ(label.text(), QStringLiteral("(平成12年)"));
    EXPECT_EQ(age.text(), QStringLiteral("10"));
    // An empty QVariant leaves the picker without a date. Both functions then have to clear what
    // they wrote before, or the old year and age would stay on show.
    picker.setValue(QVariant());
    core::EraYearLabel(&picker, &label);
    core::showAge(&picker, &age);
    EXPECT_EQ(label.text(), QString());
    EXPECT_EQ(age.text(), QString());
}

TEST(ProgramVersion, ShowsMajorMinorRevision) {
    EXPECT_EQ(core::ProgramVersion(), QStringLiteral("3.1.111"));
}

// List and editor captions put their second text in full-width brackets after the program's name;
// the certificate's caption leaves that name out.
TEST(WindowCaption, BuildsTheFourKinds) {
    EXPECT_EQ(core::toolCaption(QStringLiteral("初期設定")), QStringLiteral("初期設定 - ソルメア"));
    EXPECT_EQ(core::listCaption(QStringLiteral("県立病院"), QStringLiteral("入院中の患者")),
              QStringLiteral("県立病院 - ソルメア （入院中の患者）"));
    EXPECT_EQ(core::editorCaption(QStringLiteral("山田 太郎"), QStringLiteral("新しい患者")),
              QStringLiteral("山田 太郎 - ソルメア （新しい患者）"));
    EXPECT_EQ(core::certificateCaption(QStringLiteral("山田 太郎"), QStringLiteral("通院医療費公費負担診断書")),
              QStringLiteral("山田 太郎 - 通院医療費公費負担診断書"));
}

namespace {
// A window whose unload handler notes that it ran, and which would save if anything ran later.
class NotingWindow : public QWidget {
public:
    // The list is borrowed and has to outlive the window. The tests declare the fixture or the
    // list before their windows, and locals are destroyed in reverse order.
    NotingWindow(QStringList* events, QString name) : events_(events) { setObjectName(std::move(name)); }

protected:
    void closeEvent(QCloseEvent* e) override {
        events_->append(QStringLiteral("unload ") + objectName());
        e->accept();
    }

private:
    QStringList* events_;
};
} // namespace

TEST(FatalErrorExit, MessageFirstThenTheListedWindowsThenTheEnd) {
    CoreFixture f(false);
    NotingWindow a(&f.events, QStringLiteral("frmInPts"));
    NotingWindow b(&f.events, QStringLiteral("frmOutPts"));
    NotingWindow other(&f.events, QStringLiteral("frmOptions"));
    bool savedAfterwards = false;
    try {
        // The list puts b before a, though a was made first, and holds a null between them:
        // windows close in the list's order, the null is passed over, and `other`, which is not
        // listed, gets no close event.
        core::FatalErrorExit({&b, nullptr, &a});
        savedAfterwards = true; // never reached: nothing runs after the end
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 1);
    }
    // A normal return would have set the flag, so this fails if the call comes back without
    // throwing.
    EXPECT_FALSE(savedAfterwards);
    EXPECT_EQ(f.events, (QStringList{QStringLiteral("box"), QStringLiteral("unload frmOutPts"),
                                     QStringLiteral("unload frmInPts"), QStringLiteral("end")}));
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].title, QStringLiteral("ソルメア"));
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("問題が発生したため、ソルメアを終了します。\nご不便をおかけして申し訳ありません。"));
}

// Ending the program over a refusal the user can mend tells it first, in its own words.
TEST(FatalErrorExit, ARefusalTheUserCanMendIsToldBeforeTheFatalMessage) {
    const QString fatal =
        QStringLiteral("問題が発生したため、ソルメアを終了します。\nご不便をおかけして申し訳ありません。");
    const QString keyRefused =
        QStringLiteral("パスワードファイル /opt/kovlu/kovlu.key は他のユーザーも読めるため使用できません。");
    // A missing password is told in the error's own message, a file that cannot be opened in a
    // fixed sentence that replaces the message, and an unspecified error adds no box before the
    // fatal one.
    const struct {
        db::Error error;
        QStringList texts;
    } cases[] = {
        {db::Error(db::kNoPassword, keyRefused), {keyRefused, fatal}},
        {db::Error(db::kCannotOpenFile, QStringLiteral("最適化の最中です。")),
         {QStringLiteral("保存しようとしているファイルが開かれているため、書き込みできません。"), fatal}},
        {db::Error(db::kUnspecified, QStringLiteral("壊れています。")), {fatal}},
    };
    for (const auto& k : cases) {
        // Each case gets a new fixture, so that the boxes of one are not counted in the next.
        CoreFixture f(false);
        try {
            // FatalErrorExit gets no arguments here, so the exception being handled is what tells
            // it the cause. The call therefore has to stay inside the catch block.
            throw k.error;
        } catch (const db::Error&) {
            EXPECT_THROW(core::FatalErrorExit(), ProgramEnded);
        }
        QStringList texts;
        for (const auto& box : f.boxes) {
            texts << box.text;
            EXPECT_EQ(box.style, 16);
        }
        EXPECT_EQ(texts, k.texts) << k.error.message().toStdString();
    }
}

TEST(FatalErrorExit, LoadedWindowsAreFoundByNameInTheGivenOrder) {
    QStringList events;
    NotingWindow in(&events, QStringLiteral("frmInPts"));
    NotingWindow out(&events, QStringLiteral("frmOutPts"));
    // No window is named frmAllPts: the name is left out of the result, which has two entries and
    // no null for the third.
    const auto found = core::loadedWindows({QStringLiteral("frmInPts"), QStringLiteral("frmAllPts"),
                                            QStringLiteral("frmOutPts")});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].data(), &in);
    EXPECT_EQ(found[1].data(), &out);
}

TEST(UnhandledError, ShowsNumberAndTextUnderTheTitleAndEnds) {
    // A positive number stands alone, while a negative one is followed by its 32-bit pattern in
    // hexadecimal: 0x80004005 is 2147500037 unsigned, and less 2^32 that is -2147467259.
    EXPECT_EQ(core::unhandledErrorText(3021, QStringLiteral("カレント レコードがありません。")),
              QStringLiteral("実行時エラー '3021':\r\rカレント レコードがありません。"));
    EXPECT_EQ(core::unhandledErrorText(db::kUnspecified, QStringLiteral("x")),
              QStringLiteral("実行時エラー '-2147467259 (80004005)':\r\rx"));

    CoreFixture f(false);
    try {
        core::ReportUnhandledError(std::make_exception_ptr(db::Error(3021, QStringLiteral("レコードなし"))));
    } catch (const ProgramEnded&) {
    }
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].title, QStringLiteral("ソルメア"));
    // The fixture stores each carriage return as a line feed, hence \n\n here where the text
    // itself is built with \r\r.
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("実行時エラー '3021':\n\nレコードなし"));
    EXPECT_EQ(f.events.last(), QStringLiteral("end"));
}

namespace {
// Qt calls a URL handler by its method's name through the meta-object, which is why this class
// needs Q_OBJECT, an invokable `open` and the moc file included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    Q_INVOKABLE void open(const QUrl& u) { opened.append(u); }
};
} // namespace

TEST(OnlineHelp, OpensThePageOnTheConfiguredSiteAndNothingWithoutOne) {
    CoreFixture f(false);
    UrlCatcher catcher;
    // Registered before the first call, so that an address reaches the catcher instead of a
    // browser; both schemes, because the table has an http site too.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    core::OpenOnlineHelp(nullptr); // no kovlu.conf
    EXPECT_TRUE(catcher.opened.isEmpty());

    const struct {
        const char* conf;
        const char* help;
        const char* top;
    } cases[] = {
        {"[web]\nsite=https://kovlu.example.jp/\n", "https://kovlu.example.jp/wikka.php?wakka=KovLUHelp",
         "https://kovlu.example.jp/"},
        {"[web]\nsite=kovlu.example.jp\n", "https://kovlu.example.jp/wikka.php?wakka=KovLUHelp",
         "https://kovlu.example.jp/"},
        {"[web]\nsite=http://intra.example/kovlu\n", "http://intra.example/kovlu/wikka.php?wakka=KovLUHelp",
         "http://intra.example/kovlu/"},
        {"[web]\nsite=file:///etc/passwd\n", "", ""},
        {"[web]\nsite=javascript:alert(1)\n", "", ""},
    };
    for (const auto& c : cases) {
        QFile conf(f.folder.file(QStringLiteral("kovlu.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write(c.conf);
        // QFile buffers its writes, so the file is closed before the addresses are asked for. They
        // have to be read anew for each row, or the third would still give the first site.
        conf.close();
        EXPECT_EQ(core::onlineHelpAddress().toString(), QString::fromUtf8(c.help)) << c.conf;
        EXPECT_EQ(core::siteAddress().toString(), QString::fromUtf8(c.top)) << c.conf;
    }
    // Relies on a refused site in the table's last row, since the file written for it is still in
    // place.
    core::OpenOnlineHelp(nullptr); // the last case: refused, nothing opened
    EXPECT_TRUE(catcher.opened.isEmpty());

    QFile conf(f.folder.file(QStringLiteral("kovlu.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("[web]\nsite=https://kovlu.example.jp/\n");
    conf.close();
    core::OpenOnlineHelp(nullptr);
    core::OpenSiteTopPage(nullptr);
    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened[0].toString(), QStringLiteral("https://kovlu.example.jp/wikka.php?wakka=KovLUHelp"));
    EXPECT_EQ(catcher.opened[1].toString(), QStringLiteral("https://kovlu.example.jp/"));
    // The handlers belong to the whole process and point to a local object, so they are taken off
    // before it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

#include "conventions_test.moc"
