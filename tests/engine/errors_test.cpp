// Error codes: their texts, the last error of the job, and the boxes shown at once.

#include "enginefixture.h"

#include "engine/outputtexts.h"
#include "engine/wmfwriter.h"
#include "support/layoutcheck.h"
#include "support/smalldisk.h"

#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <cerrno>
#include <cstring>

using namespace enginetest;

namespace {

TEST(ErrorTexts, EveryCodeHasItsTextAndOthersAreEmpty) {
    struct Case {
        std::int32_t code;
        QString text;
    };
    const Case cases[] = {
        {0, QStringLiteral("正常に終了しました.")},
        {1, QStringLiteral("印刷が開始されていません.")},
        {2, QStringLiteral("空ページです.")},
        {3, QStringLiteral("空プロジェクトです.")},
        {4, QStringLiteral("現在は印刷中です.")},
        {11, QStringLiteral("これ以上同時に印刷できません.")},
        {12, QStringLiteral("プリンタが使用できません.")},
        {13, QStringLiteral("プリンタドライバが読み込めません.")},
        {14, QStringLiteral("対応していないプリンタドライバです.")},
        {15, QStringLiteral("プリンタディバスコンテキストの作成に失敗しました.")},
        {17, QStringLiteral("すでにプレビューウィンドウが表示されています.")},
        {18, QStringLiteral("レポートファイルが開けません.")},
        {19, QStringLiteral("レポートファイルの読み込みに失敗しました.")},
        {20, QStringLiteral("メモリが足りません.")},
        {21, QStringLiteral("レポートファイルが読み込まれていません.")},
        {22, QStringLiteral("指定されたオブジェクトがありません.")},
        {23, QStringLiteral("オブジェクトの種類が違います.")},
        {24, QStringLiteral("ビットマップ・メタファイルが開けません.")},
        {25, QStringLiteral("ビットマップ・メタファイルの読み込みに失敗しました.")},
        {26, QStringLiteral("ファイルの作成に失敗しました.")},
        {5, QString()}, {16, QString()}, {29, QString()}, {30, QString()}, {-1, QString()}, {65538, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QByteArray expected = tavrin::toCp932(c.text);
        EXPECT_EQ(QByteArray(TV_GetErrMsgC(c.code)), expected);
        if (c.code >= -32768 && c.code <= 32767) {
            tv_string s = TV_GetErrMsg(std::int16_t(c.code));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(tv_string_length(s), std::uint32_t(expected.size()));
            EXPECT_EQ(QByteArray(s, int(tv_string_length(s))), expected);
            EXPECT_EQ(s[expected.size()], '\0');
            TV_FreeString(s);
        }
    }
}

TEST(ErrorTexts, TheOleStringTakesTheLowSixteenBitsOfTheCode) {
    const std::int32_t wide = 65538;
    tv_string s = TV_GetErrMsg(static_cast<std::int16_t>(wide & 0xFFFF));
    EXPECT_STREQ(s, TV_GetErrMsgC(2));
    TV_FreeString(s);
}

class Errors : public EngineTest {};

TEST_F(Errors, LastErrorIsOneWithoutAJob) {
    EXPECT_EQ(TV_LastError(), 1);
    ASSERT_EQ(TV_Start(nullptr, "doc", "", kRecord, 0, 0), 0);
    EXPECT_EQ(TV_LastError(), 0);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 2);
    TV_EndDoc();
    EXPECT_EQ(TV_LastError(), 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Errors, EndingWithoutAJobShowsOneUnownedBoxForCodeOne) {
    for (void (*end)() : {&TV_EndDoc, &TV_AbortDoc}) {
        boxes_.clear();
        end();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].owner, nullptr);
        EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR1 - Tavrine Reports"));
        EXPECT_EQ(boxes_[0].text, QStringLiteral("印刷が開始されていません."));
    }
    // Pages and other calls without a job neither show nor store anything.
    boxes_.clear();
    TV_EndPage();
    TV_AbortPage();
    TV_SetMetaFileName("x.wmf");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(TV_LastError(), 1);
}

TEST_F(Errors, BoxesOfAJobAreOwnedByItsWindowAndHeldBackWhenMessagesAreOff) {
    QWidget owner;
    ASSERT_EQ(TV_StartMetaFile(&owner, 100, 100), 0);
    tavrin::openPage(0);
    TV_EndPage(); // no file name: 26
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].owner, &owner);
    EXPECT_EQ(boxes_[0].caption, QStringLiteral("ERROR26 - Tavrine Reports"));
    EXPECT_EQ(boxes_[0].text, QStringLiteral("ファイルの作成に失敗しました."));

    job().messagesOn = 0;
    tavrin::openPage(0);
    TV_EndPage();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(TV_LastError(), 26);
}

// A page file that cannot be written is lost with the file's name and the reason (here a full
// disk) below the error's text, in the engine's words, not the system's English.
TEST_F(Errors, APageFileThatCannotBeWrittenIsReportedWithItsReason) {
    testing_support::SmallDisk disk(64 * 1024);
    disk.fillLeaving(0);
    tavrin::setMetaFileWriter(&tavrin::writePlaceableMetaFile);
    ASSERT_EQ(TV_StartMetaFile(nullptr, 2100, 2970), 0);
    const QString file = disk.file(QStringLiteral("1ページ.wmf"));
    TV_SetMetaFileName(tavrin::toCp932(file).constData());
    draw(1);
    TV_EndPage();
    EXPECT_EQ(TV_LastError(), 26);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("ファイルの作成に失敗しました.\n") + file +
                                  QStringLiteral(": ディスクに空きがありません。"));
    EXPECT_FALSE(QFile::exists(file));
}

// The box shows its whole text within the screen: a queue's reason, a long file name and the
// system's reason take further lines rather than being cut at the box's edge; a short text keeps
// the box as wide as its caption.
// A stopped queue's reason as the engine words it: the reason it was stopped with, else its state
// in Japanese; never the print server's English word for a queue stopped without a reason.
TEST(ErrorTexts, AStoppedQueuesReasonIsJapanese) {
    const struct {
        QString message;
        QStringList keywords;
        QString reason;
    } cases[] = {
        {QStringLiteral("Paused"), {QStringLiteral("paused")}, QStringLiteral("一時停止")},
        {QString(),
         {QStringLiteral("media-empty-error"), QStringLiteral("paused")},
         QStringLiteral("用紙切れ、一時停止")},
        {QStringLiteral("用紙切れ"), {QStringLiteral("paused")}, QStringLiteral("用紙切れ")},
        {QString(), {QStringLiteral("none")}, QString()},
        {QString(), {QStringLiteral("com.example-unknown-state")}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.keywords.join(u' ').toStdString());
        EXPECT_EQ(tavrin::outputtext::stopReason(c.message, c.keywords), c.reason);
    }
}

TEST(ErrorBox, ShowsItsWholeTextWithinTheScreen) {
    tavrin::ensureApplication();
    const QString longFolder = QStringLiteral("/srv/共有/精神科病棟/書類/") + QString(60, u'x');
    const struct {
        const char* name;
        std::int16_t code;
        QString reason;
    } cases[] = {
        {"refused", 12, QStringLiteral("kq: 宛先 \"kq\" はジョブを受け付けていません。")},
        {"stopped", 12,
         tavrin::outputtext::queueStopped(
             QStringLiteral("第二病棟ナースステーション複合機"),
             QStringLiteral("トナーが少なくなっています。交換するまで印刷できません。"))},
        {"disk", 26, longFolder + QStringLiteral(": ディスクに空きがありません。")},
        {"nojob", 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = tavrin::fromCp932(TV_GetErrMsgC(c.code));
        if (!c.reason.isEmpty())
            text += u'\n' + c.reason;
        const auto box =
            tavrin::makeErrorBox(nullptr, QStringLiteral("ERROR%1 - Tavrine Reports").arg(c.code), text);
        box->show();
        testing_support::expectLaidOut(box.get(),
                                       QStringLiteral("engine/errorbox_%1").arg(QString::fromLatin1(c.name)));
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()))
            << box->frameGeometry().width() << "x" << box->frameGeometry().height();
        EXPECT_EQ(box->text().remove(u'\n'), QString(text).remove(u'\n')) << "only broken into lines";
        box->close();
    }
}

} // namespace
