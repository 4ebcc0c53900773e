// Runs inside the program's own application class, as the program does.
#include "core/application.h"
#include "platform/context/appcontext.h"
#include "platform/data/error.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The box as text on stderr, then the production end (std::_Exit) from the context's default.
void reportBoxesOnStderr() {
    app::Context c;
    c.messageAnswerer = [](const QString& text, const QString& title, int style) {
        std::fprintf(stderr, "[%s|%d|%s]\n", title.toUtf8().constData(), style,
                     QString(text).replace(u'\r', u'/').replace(u'\n', u'/').toUtf8().constData());
        return 1;
    };
    app::setContext(c);
}

void throwFromAnEventHandler() {
    reportBoxesOnStderr();
    QTimer::singleShot(0, [] { throw db::Error(3021, QStringLiteral("カレント レコードがありません。")); });
    QTimer::singleShot(1000, [] { std::_Exit(0); }); // reached only if the error vanished
    QCoreApplication::exec();
}
} // namespace

TEST(ApplicationDeathTest, AnErrorNoHandlerCaughtIsReportedAndEndsTheProgram) {
    EXPECT_EXIT(throwFromAnEventHandler(), ::testing::ExitedWithCode(1),
                "\\[ソルメア\\|16\\|実行時エラー '3021'://カレント レコードがありません。\\]");
}

int main(int argc, char** argv) {
    core::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}
