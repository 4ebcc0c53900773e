// The new-record command of the three list windows: the chart ID typed, the rows it writes on the
// list's connection, and the new-record editor it opens on exactly that episode.

#include "lists/listfixture.h"

#include "core/texts.h"
#include "editors/frmnewpt.h"
#include "editors/launch.h"
#include "lists/launch.h"
#include "lists/newrecord.h"
#include "platform/data/fileuse.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <memory>

using namespace list_tests;

namespace {

using lists::ChartIdConversion;
using R = ChartIdConversion::Result;

TEST(ChartIdConversion, ReadsTheTypedTextAsA32BitWholeNumber) {
    struct Case {
        const char16_t* typed;
        R result;
        qint32 value;
    };
    const Case cases[] = {
        {u"12", R::Number, 12},
        {u"  12 ", R::Number, 12},
        {u"\t12", R::Number, 12},
        {u"+7", R::Number, 7},
        {u"-3", R::Number, -3},
        {u"007", R::Number, 7},
        {u"12.", R::Number, 12},
        {u"12.4", R::Number, 12},
        {u"12.5", R::Number, 12},
        {u"13.5", R::Number, 14},
        {u"12.50001", R::Number, 13},
        {u"-12.5", R::Number, -12},
        {u"-13.5", R::Number, -14},
        {u".5", R::Number, 0},
        {u"2147483647", R::Number, 2147483647},
        {u"-2147483648", R::Number, -2147483647 - 1},
        {u"2147483648", R::OutOfRange, 0},
        {u"-2147483649", R::OutOfRange, 0},
        {u"2147483647.5", R::OutOfRange, 0},
        {u"99999999999999999999", R::OutOfRange, 0},
        {u"abc", R::NotANumber, 0},
        {u" ", R::NotANumber, 0},
        {u"12abc", R::NotANumber, 0},
        {u"1 2", R::NotANumber, 0},
        {u"-", R::NotANumber, 0},
        {u".", R::NotANumber, 0},
        {u"１２", R::NotANumber, 0}, // full-width digits
        {u"12\u3000", R::NotANumber, 0},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        const ChartIdConversion got = lists::ConvertChartId(typed);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.value, c.value);
    }
}

// Answers the chart-ID box with `typed`, records its prompt and caption, and closes the editor the
// command opens (by 閉じる(Esc)), noting the episode it was bound to and the name it showed.
struct Run {
    QStringList prompts;
    QStringList captions;
    qlonglong boundEpisode = 0;
    QString shownName;
    int editors = 0;
};

// Given a name, it is typed in and saved and closed (保存して閉じる).
std::shared_ptr<Run> answerWith(const QString& typed, const QString& name = {}) {
    auto run = std::make_shared<Run>();
    forms::setInputAnswerer([run, typed, name](const QString& prompt, const QString& title, const QString&) {
        run->prompts.append(prompt);
        run->captions.append(title);
        if (!typed.isEmpty())
            QTimer::singleShot(0, [run, name] {
                if (auto* e = dynamic_cast<editors::frmNewPt*>(QApplication::activeModalWidget())) {
                    ++run->editors;
                    run->boundEpisode = e->Text1->value().toLongLong();
                    run->shownName = e->Text2->text();
                    if (name.isEmpty()) {
                        e->Command1->click();
                    } else {
                        e->Text2->setText(name);
                        e->Command2->click();
                    }
                }
            });
        return typed;
    });
    return run;
}

class NewRecordTest : public ::testing::Test {
protected:
    NewRecordTest() : c(f.folder.open()) { lists::registerCommands(); }
    ~NewRecordTest() override { forms::setInputAnswerer({}); }

    int count(const QString& table) {
        return c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
    }
    QString boxes() const {
        QStringList t;
        for (const core_tests::Box& b : f.boxes)
            t.append(QStringLiteral("%1|%2|%3").arg(b.text, b.title).arg(b.style));
        return t.join(u'\n');
    }

    ListFixture f;
    db::Connection c;
};

TEST_F(NewRecordTest, EachWindowAsksWithItsOwnPromptAndACancelWritesNothing) {
    const QString inPts = QStringLiteral("新規登録したい診療情報のカルテIDを数字のみで入力してください｡");
    const QString others = QStringLiteral("新規登録したい診療情報のカルテIDを数字のみで入力してください。");
    const std::pair<Kind, QString> windows[] = {
        {Kind::InPts, inPts}, {Kind::OutPts, others}, {Kind::AllPts, others}};
    for (const auto& [kind, prompt] : windows) {
        ListForm* w = f.open(kind);
        QAction* item = w->menuItem(QStringLiteral("mnuFileNew"));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        const auto run = answerWith(QString());
        item->trigger();
        EXPECT_EQ(run->prompts, QStringList{prompt});
        EXPECT_EQ(run->captions, QStringList{QStringLiteral("ソルメア")});
        EXPECT_EQ(run->editors, 0);
        EXPECT_FALSE(forms::isBusy());
        ListFixture::closeAll();
    }
    EXPECT_EQ(count(QStringLiteral("患者情報")), 4);
    EXPECT_EQ(count(QStringLiteral("入退院情報")), 12);
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(NewRecordTest, TextThatIsNoNumberIsRefusedWithItsMessageAndWritesNothing) {
    ListForm* w = f.open(Kind::AllPts);
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral(" "), QStringLiteral("１２ａ")}) {
        f.boxes.clear();
        const auto run = answerWith(typed);
        w->menuItem(QStringLiteral("mnuFileNew"))->trigger();
        EXPECT_EQ(boxes(), QStringLiteral("半角数字で入力してください。|ソルメア|48"));
        EXPECT_EQ(run->editors, 0);
        EXPECT_FALSE(forms::isBusy());
    }
    EXPECT_EQ(count(QStringLiteral("患者情報")), 4);
    EXPECT_EQ(count(QStringLiteral("入退院情報")), 12);
}

// Another PC reading the file: the write is refused at once with the busy message, which says
// that the input is kept — and the chart-ID box comes back holding the ID typed. Cancelled there,
// nothing is written and the list stays; sent again once the file is free, the record is made
// once and its editor opens.
TEST_F(NewRecordTest, ANewRecordThatMeetsAnotherPcsReadAsksAgainWithTheChartIdTyped) {
    db::setBusyTimeout(std::chrono::milliseconds(0)); // the list's connection refuses at once
    ListForm* w = f.open(Kind::AllPts);
    db::setBusyTimeout(db::kBusyTimeout);
    for (const bool sendAgain : {false, true}) {
        SCOPED_TRACE(sendAgain ? "sent again" : "cancelled");
        f.boxes.clear();
        db::Connection reader = f.folder.open();
        reader.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM 患者情報"));
        QStringList shownWith; // the text each box held when it came
        int editors = 0;
        forms::setInputAnswerer([&](const QString&, const QString&, const QString& defaultText) {
            shownWith.append(defaultText);
            if (shownWith.size() == 1)
                return QStringLiteral("5000");
            reader.executeScript(QStringLiteral("COMMIT")); // the other PC is done
            if (!sendAgain)
                return QString();
            QTimer::singleShot(0, [&editors] {
                if (auto* e = dynamic_cast<editors::frmNewPt*>(QApplication::activeModalWidget())) {
                    ++editors;
                    e->Command1->click();
                }
            });
            return defaultText;
        });
        lists::CreateNewRecord(*w);
        EXPECT_EQ(shownWith, (QStringList{QString(), QStringLiteral("5000")}));
        EXPECT_EQ(boxes(),
                  QString(core::texts::kFileBusy).replace(u'\r', u'\n') + QStringLiteral("|ソルメア|48"));
        EXPECT_EQ(editors, sendAgain ? 1 : 0);
        EXPECT_FALSE(forms::isBusy());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(count(QStringLiteral("患者情報")), 4 + (sendAgain ? 1 : 0));
        EXPECT_EQ(count(QStringLiteral("入退院情報")), 12 + (sendAgain ? 1 : 0));
    }
}

// The new-record editor adds its episode's examination row as it loads: meeting another PC's read,
// it opens no editor and says so, and that the record is in the list (not to be made again); the
// episode stays, and gets its row when opened.
TEST_F(NewRecordTest, TheNewRecordEditorsRowMeetingAnotherPcsReadOpensNoEditor) {
    db::Connection setup = f.folder.open();
    setup.execute(QStringLiteral("INSERT INTO 入退院情報 (入退院ID, カルテID, 外入の別) VALUES (50, 1, 0)"));
    db::Connection reader = f.folder.open();
    reader.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM 患者情報"));
    db::setBusyTimeout(std::chrono::milliseconds(0)); // the editor's connection refuses at once
    editors::OpenNewRecordEditor(50, nullptr);        // would block in a modal editor if shown
    db::setBusyTimeout(db::kBusyTimeout);
    EXPECT_EQ(boxes(),
              QString(core::texts::kFileBusyNewRecordNotOpened).replace(u'\r', u'\n') + QStringLiteral("|ソルメア|48"));
    EXPECT_FALSE(forms::isBusy());
    reader.executeScript(QStringLiteral("COMMIT"));
    EXPECT_EQ(count(QStringLiteral("入退院情報")), 13);
    EXPECT_EQ(count(QStringLiteral("検査情報")), 12);
}

TEST_F(NewRecordTest, AChartIdBeyond32BitsEndsTheProgramWithNothingWritten) {
    ListForm* w = f.open(Kind::InPts);
    answerWith(QStringLiteral("2147483648"));
    EXPECT_THROW(lists::CreateNewRecord(*w), ProgramEnded);
    EXPECT_EQ(boxes(), QStringLiteral("問題が発生したため、ソルメアを終了します。") + u'\n' +
                           QStringLiteral("ご不便をおかけして申し訳ありません。") +
                           QStringLiteral("|ソルメア|16"));
    EXPECT_EQ(count(QStringLiteral("患者情報")), 4);
    EXPECT_EQ(count(QStringLiteral("入退院情報")), 12);
}

// Typed with the input method on (or pasted), a chart ID in full-width digits is that number.
TEST_F(NewRecordTest, AnExistingChartIdAddsOnlyAnEpisodeAndTheEditorShowsThePatient) {
    ListForm* w = f.open(Kind::OutPts);
    const auto run = answerWith(QStringLiteral("１２.5")); // chart 12
    w->menuItem(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(run->editors, 1);
    EXPECT_EQ(run->shownName, QStringLiteral("山田花子"));
    EXPECT_EQ(count(QStringLiteral("患者情報")), 4);
    EXPECT_EQ(count(QStringLiteral("入退院情報")), 13);
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT カルテID FROM 入退院情報 WHERE 入退院ID = ?"), {run->boundEpisode})
            .toInt(),
        12);
    EXPECT_EQ(run->boundEpisode, 13);
    EXPECT_FALSE(forms::isBusy());
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST_F(NewRecordTest, TwoCommandsFromTwoConnectionsEachBindTheirOwnEpisodeWithOneExaminationRow) {
    // The same new chart ID from two lists: one patient, two episodes.
    ListForm* inPts = f.open(Kind::InPts);
    auto first = answerWith(QStringLiteral("-3"));
    inPts->menuItem(QStringLiteral("mnuFileNew"))->trigger();
    ListForm* allPts = f.open(Kind::AllPts);
    ASSERT_NE(&inPts->connection(), &allPts->connection());
    auto second = answerWith(QStringLiteral("-3"), QStringLiteral("佐々木"));
    allPts->menuItem(QStringLiteral("mnuFileNew"))->trigger();

    EXPECT_EQ(first->editors, 1);
    EXPECT_EQ(second->editors, 1);
    const QVariantList episodes = [&] {
        QVariantList keys;
        db::Statement s = c.prepare(
            QStringLiteral("SELECT 入退院ID FROM 入退院情報 WHERE カルテID = -3 ORDER BY 入退院ID"));
        while (s.next())
            keys.append(s.value(0));
        return keys;
    }();
    ASSERT_EQ(episodes.size(), 2);
    EXPECT_EQ(first->boundEpisode, episodes.at(0).toLongLong());
    EXPECT_EQ(second->boundEpisode, episodes.at(1).toLongLong());
    for (const QVariant& key : episodes)
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM 検査情報 WHERE 入退院ID = ?"), {key}).toInt(),
                  1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM 患者情報 WHERE カルテID = -3")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 氏名 FROM 患者情報 WHERE カルテID = -3")).toString(),
              QStringLiteral("佐々木"));
    EXPECT_TRUE(f.boxes.isEmpty());

    // The all-patients list, active again, lists both episodes, the newest first.
    allPts->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(allPts));
    EXPECT_EQ(shownEpisodes(allPts).mid(0, 2),
              (QList<int>{int(second->boundEpisode), int(first->boundEpisode)}));
}

} // namespace
