// Runs inside the program's own application class, as the program does.
#include "core/application.h"
#include "platform/context/appcontext.h"
#include "platform/data/error.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The box as text on stderr, then the production end (std::_Exit) from the context's default.
void reportBoxesOnStderr() {
    app::Context c;
    // The callback stands in for the message box: it answers at once, so no window waits for a
    // click in the child process.
    c.messageAnswerer = [](const QString& text, const QString& title, int style) {
        // Each CR and each LF becomes one slash, which keeps the report on a single line. The two
        // slashes after '3021': in the expected text are two such characters.
        std::fprintf(stderr, "[%s|%d|%s]\n", title.toUtf8().constData(), style,
                     QString(text).replace(u'\r', u'/').replace(u'\n', u'/').toUtf8().constData());
        return 1;
    };
    app::setContext(c);
}

void throwFromAnEventHandler() {
    reportBoxesOnStderr();
    // A zero timer fires only once exec() runs the loop, so the throw starts inside event delivery
    // and not in this function's own call.
    QTimer::singleShot(0, [] { throw db::Error(3021, QStringLiteral("カレント レコードがありません。")); });
    QTimer::singleShot(1000, [] { std::_Exit(0); }); // reached only if the error vanished
    QCoreApplication::exec();
}
} // namespace

// The statement runs in a child process, so neither the replaced context nor the exit touches the
// other tests. An error that was swallowed would exit with 0 through the second timer and fail
// here instead of hanging.
TEST(ApplicationDeathTest, AnErrorNoHandlerCaughtIsReportedAndEndsTheProgram) {
    EXPECT_EXIT(throwFromAnEventHandler(), ::testing::ExitedWithCode(1),
                "\\[ソルメア\\|16\\|実行時エラー '3021'://カレント レコードがありません。\\]");
}

// English words in what Qt itself shows: any run of two or more Latin letters, leaving out the
// mnemonic marks, the key after a tab ("\tCtrl+Z") and "OK", which Japanese shows as it is.
std::string english(const QStringList& texts) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList out;
    for (QString t : texts) {
        // "元に戻す(&U)\tCtrl+Z" becomes "元に戻す(U)", whose lone U is too short to match.
        t = t.section(u'\t', 0, 0).remove(u'&');
        if (t != QStringLiteral("OK") && t.contains(word))
            out << t;
    }
    // With nothing found this is the empty string; otherwise a failed comparison prints the
    // offending texts.
    return out.join(QStringLiteral(" | ")).toStdString();
}

TEST(Japanese, QtsOwnTextsAreJapanese) {
    QLineEdit box;
    // The caller owns this menu. Declared after the box, it is destroyed before it.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList items;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    // An empty list would pass the language check without testing anything.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(english(items), "") << "text box menu";

    QMessageBox question(QMessageBox::Question, QStringLiteral("ソルメア"), QStringLiteral("?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    QStringList buttons;
    for (const QAbstractButton* b : question.buttons())
        buttons << b->text();
    EXPECT_EQ(english(buttons), "") << "message box buttons";

    QFileDialog files(nullptr, {}, QDir::tempPath(), QStringLiteral("CSV (*.csv)"));
    // A native dialog would have no Qt labels or buttons for findChildren to read.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QStringList dialog;
    for (const QLabel* l : files.findChildren<QLabel*>())
        dialog << l->text();
    for (const QAbstractButton* b : files.findChildren<QAbstractButton*>())
        dialog << b->text() << b->toolTip();
    ASSERT_GT(dialog.size(), 5);
    EXPECT_EQ(english(dialog), "") << "file dialog";

    // The type and date columns of a file dialog's list.
    const QAbstractFileIconProvider types;
    QTemporaryDir folder;
    EXPECT_EQ(english({types.type(QFileInfo(folder.path()))}), "") << "type of a folder";
    // A morning time shows up an English locale by its "AM"; the digits alone would not.
    EXPECT_EQ(english({QLocale::system().toString(QDateTime(QDate(2026, 12, 1), QTime(9, 5)),
                                                  QLocale::ShortFormat)}),
              "")
        << "date of a file";
    // Zero is given in the word for bytes, while a unit such as "kB" would itself count as
    // English.
    EXPECT_EQ(english({QLocale::system().formattedDataSize(0)}), "") << "size of a file";
}

TEST(Japanese, CalendarsAreJapaneseWithWeeksFromSunday) {
    QDateEdit date;
    date.setCalendarPopup(true);
    // Null unless the calendar popup is switched on first.
    const QCalendarWidget* calendar = date.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(calendar->locale().monthName(12), QStringLiteral("12月"));
    // Qt numbers weekdays from Monday as 1, so 7 is Sunday.
    EXPECT_EQ(calendar->locale().dayName(7, QLocale::ShortFormat), QStringLiteral("日"));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
}

int main(int argc, char** argv) {
    // Built before any test because widgets need an application object. A threadsafe death test
    // starts the program again, so its child passes through here too.
    core::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
