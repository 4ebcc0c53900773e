// The list windows' frame, display modes, search and sort over a small fixed set of episodes.

#include "listfixture.h"

#include "core/frmoptions.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QAction>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace list_tests;

namespace {

// One expected display mode: how to reach it and what the window must then show. The two tests
// that call expectModes share these rows, so a change here alters both.
struct ModeCase {
    Kind kind;
    const char* item; // the menu item that chooses the mode; nullptr: the default mode
    // Checked in two places: alone as the frame's title, and in full-width parentheses after the
    // program name in the window title.
    QString label;
    // Top to bottom as displayed. The lists are compared element by element, so the order counts,
    // and their length is also the expected case count.
    QList<int> episodes;
};

const QList<ModeCase>& modeCases() {
    static const QList<ModeCase> cases = {
        {Kind::InPts, nullptr, QStringLiteral("入院中の患者"), {5, 2, 1}},
        {Kind::InPts, "mnuMoveAdmWithDis", QStringLiteral("退院済みの患者"), {4, 2}},
        {Kind::InPts, "mnuMoveDisPlan", QStringLiteral("退院予定の患者"), {5}},
        {Kind::OutPts, nullptr, QStringLiteral("通院（他科入院）中の患者"), {11, 10, 9, 8, 7, 6}},
        {Kind::OutPts, "mnuMoveAdmPlan", QStringLiteral("入院予定の患者"), {11}},
        {Kind::OutPts, "mnuSelectCon", QStringLiteral("進行中のコンサルテーションリエゾンケース"), {7}},
        {Kind::OutPts, "mnuSelectCon2", QStringLiteral("終了済みのコンサルテーションリエゾンケース"), {8}},
        {Kind::OutPts, "mnuSelectEtc", QStringLiteral("通院・診断書作成などの患者"), {11}},
        {Kind::OutPts,
         "mnuSelectKanwa",
         QStringLiteral("進行中の緩和ケアケース"),
         {10, 9}}, // by case number K1, K2
        {Kind::OutPts, "mnuSelectKanwa2", QStringLiteral("終了済みの緩和ケアケース"), {10}},
        {Kind::AllPts, nullptr, QStringLiteral("すべての患者"), {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    return cases;
}

// Opens a new window for each case and closes it at the end, so a mode chosen in one case cannot
// carry over into the next. The caller prepares the fixture, its clock included, before the call.
void expectModes(ListFixture& f) {
    for (const ModeCase& c : modeCases()) {
        const QString where = c.label;
        ListForm* w = f.open(c.kind);
        // Without an item nothing is triggered, and the checks below see the mode the window opens
        // in.
        if (c.item != nullptr)
            w->menuItem(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(shownEpisodes(w), c.episodes) << where.toStdString();
        EXPECT_EQ(w->windowTitle(),
                  kHospital + QStringLiteral(" - ソルメア （") + c.label + QStringLiteral("）"));
        EXPECT_EQ(w->Frame1->title(), c.label);
        // The expected count comes from the list itself: {5, 2, 1} gives "症例数: 3 件".
        EXPECT_EQ(w->Label1->text(), QStringLiteral("症例数: %1 件").arg(c.episodes.size()));
        // A change of mode hides the grid and may show the busy state while it works; both must be
        // undone by the time the trigger returns.
        EXPECT_FALSE(forms::isBusy());
        EXPECT_TRUE(w->DataGrid1->isVisible());
        ListFixture::closeAll();
    }
}

} // namespace

TEST(ListModes, EachModeListsItsEpisodesInItsOrder) {
    ListFixture f;
    expectModes(f);
}

TEST(ListModes, DaysAreLocalCalendarDaysEarlyInTheMorning) {
    ListFixture f;
    // The clock has to be set before expectModes opens a window. A day taken from UTC would be 30
    // July here and would move the modes that compare dates with today; the expected lists are the
    // same as in the test above.
    f.folder.setNow(QDateTime(QDate(2024, 7, 31), QTime(8, 30))); // still 07-30 in UTC
    expectModes(f);
}

TEST(ListModes, AllPatientsStatusTextsLookOnlyAtWhetherDatesAreSet) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    // Rows are newest first: row r shows episode 12 - r.
    const auto status = [w](int episode, const char* field) {
        // The row formula holds only while all twelve episodes are listed without a gap: episode
        // 12 is row 0, episode 2 is row 10.
        return cellText(w, 12 - episode, QString::fromUtf8(field));
    };
    // The inpatient window still lists episode 2 in its default mode, {5, 2, 1}, yet here it reads
    // as discharged, because a discharge date that is set is enough.
    EXPECT_EQ(status(2, "入院"), QStringLiteral("退院"));
    EXPECT_EQ(status(1, "入院"), QStringLiteral("在院"));
    // The reverse case: the inpatient window's default mode leaves episode 3 out, but this column
    // does not compare its admission date with today.
    EXPECT_EQ(status(3, "入院"), QStringLiteral("在院")); // admitted tomorrow
    EXPECT_EQ(status(12, "入院"), QStringLiteral("未治"));
    // Episode 7 is listed by the outpatient window, so its admission status is empty and not 未治,
    // which episode 12 gets.
    EXPECT_EQ(status(7, "入院"), QString());
    EXPECT_EQ(status(6, "リエゾン1"), QStringLiteral("未治")); // a liaison case without 初診日
    EXPECT_EQ(status(7, "リエゾン1"), QStringLiteral("進行"));
    EXPECT_EQ(status(8, "リエゾン1"), QStringLiteral("終了"));
    EXPECT_EQ(status(9, "緩和1"), QStringLiteral("進行"));
    EXPECT_EQ(status(10, "緩和1"), QStringLiteral("終了"));
    EXPECT_EQ(status(11, "緩和1"), QString());
}

TEST(ListFrame, ColumnsAveragesAndAnEpisodeWithoutItsDoctor) {
    ListFixture f;
    ListForm* w = f.open(Kind::InPts);
    // 病室, カルテID, 氏名, 年齢, 入院日, (かな氏名), 主治医, 一時診断名, (入退院ID)
    QStringList captions;
    // Seven buttons stand for nine columns: the hidden reading of the name and the hidden episode
    // number have none, so a button's index is not always its column's index.
    for (QPushButton* b : w->headerButtons)
        captions.append(b->text());
    EXPECT_EQ(captions, (QStringList{u"病室"_qs, u"カルテID"_qs, u"氏名"_qs, u"年齢"_qs, u"入院日"_qs,
                                     u"主治医"_qs, u"一時診断名"_qs}));
    // The last button, 一時診断名, offers no sort and says so in its tooltip.
    EXPECT_EQ(w->headerButtons.last()->toolTip(), QStringLiteral("並べ替えを適用できません"));
    EXPECT_TRUE(w->DataGrid1->isColumnHidden(5));
    EXPECT_TRUE(w->DataGrid1->isColumnHidden(8));
    EXPECT_EQ(w->DataGrid1->columnWidth(1), w->DataGrid1->pixels(1215));
    // The buttons are separate widgets above the grid, so each must take its column's width to
    // stay over it.
    EXPECT_EQ(w->headerButtons.at(1)->width(), w->DataGrid1->columnWidth(1));
    EXPECT_EQ(cellText(w, 0, u"入院日"_qs), QStringLiteral("24/07/10"));
    // Row 2 is episode 1, the last of {5, 2, 1}. A doctor number without a master row must leave
    // the cell empty and keep the episode in the list.
    EXPECT_EQ(cellText(w, 2, u"主治医"_qs), QString()); // episode 1: 主治医① 99 has no master row
    EXPECT_EQ(cellText(w, 0, u"年齢"_qs), QStringLiteral("53"));
    // The episode number is read from a hidden column. Its value, 5, also shows that the first row
    // is the current one after loading.
    EXPECT_EQ(w->currentText(u"入退院ID"_qs), QStringLiteral("5"));

    // Ages 53, 44, 53; days 21, 60, 30.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("平均年齢: 50.00 歳"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("平均在院日数: 37.00 日"));
    w->menuItem(u"mnuMoveAdmWithDis"_qs)->trigger();
    // Ages 44, 24; stays 60 and 80 days up to the discharge.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("平均年齢: 34.00 歳"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("平均在院日数: 70.00 日"));
    // Disabled although the discharged mode does list episodes, so the item depends on more than
    // an empty grid.
    EXPECT_FALSE(w->menuItem(u"mnuFileOpen"_qs)->isEnabled());
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(ListFrame, TheHeaderButtonsKeepTheirRowWhileTheGridIsHidden) {
    ListFixture f;
    for (Kind kind : {Kind::InPts, Kind::AllPts, Kind::OutPts}) {
        ListForm* w = f.open(kind);
        QList<QPoint> row;
        for (QPushButton* b : w->headerButtons)
            row.append(b->pos());
        const QRect grid = w->DataGrid1->geometry();
        // As a CSV export or a change of mode hides it while it works.
        w->DataGrid1->hide();
        // activate() applies the layout at once. Otherwise it would wait for an event that is not
        // processed here, and the positions read next would still be the old ones.
        w->Frame1->layout()->activate();
        QList<QPoint> hidden;
        for (QPushButton* b : w->headerButtons)
            hidden.append(b->pos());
        EXPECT_EQ(hidden, row) << w->objectName().toStdString();
        w->DataGrid1->show();
        w->Frame1->layout()->activate();
        // Showing the grid again must give it back the same rectangle, so hiding it leaves no
        // lasting shift.
        EXPECT_EQ(w->DataGrid1->geometry(), grid);
        ListFixture::closeAll();
    }
}

TEST(ListFrame, AnEmptyModeCountsZeroWithEmptyAverages) {
    ListFixture f(false);
    ListForm* w = f.open(Kind::InPts);
    // The count of an empty list is a real value and is shown as 0; an average over no rows has
    // none, so the two labels below stay empty and do not read 0.00.
    EXPECT_EQ(w->Label1->text(), QStringLiteral("症例数: 0 件"));
    EXPECT_EQ(w->Label2->text(), QString());
    EXPECT_EQ(w->Label3->text(), QString());
    EXPECT_EQ(w->DataGrid1->model()->rowCount(), 0);
    EXPECT_FALSE(w->menuItem(u"mnuFileOpen"_qs)->isEnabled());
}

TEST(ListFrame, F5ReloadsTheDefaultModeFromTheSearchBoxAndTheGridAndEscCloses) {
    ListFixture f;
    ListForm* w = f.open(Kind::InPts);
    // F5 has to work whichever of the two widgets has the focus. Each pass first leaves the
    // default mode, so that the return to it can be seen.
    for (QWidget* focus : {static_cast<QWidget*>(w->Text1), static_cast<QWidget*>(w->DataGrid1)}) {
        w->menuItem(u"mnuMoveAdmWithDis"_qs)->trigger();
        ASSERT_EQ(w->Frame1->title(), QStringLiteral("退院済みの患者"));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F5);
        EXPECT_EQ(w->Frame1->title(), QStringLiteral("入院中の患者"));
        EXPECT_EQ(w->windowTitle(), kHospital + QStringLiteral(" - ソルメア （入院中の患者）"));
        EXPECT_EQ(shownEpisodes(w), (QList<int>{5, 2, 1}));
    }
    QPointer<ListForm> alive = w;
    w->Text1->setFocus();
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    // A window closed with deferred deletion is destroyed only when that event is delivered. No
    // event loop runs in the test, so it is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// The caption's hospital name is read on the window's own connection, without loading the settings
// window; while that window is loaded, its box is read. A reload keeps the window's connection.
TEST(ListFrame, TheCaptionReadsTheHospitalNameWithoutTheSettingsWindowAndF5KeepsTheConnection) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    EXPECT_EQ(core::loadedSettingsWindow(), nullptr);
    EXPECT_EQ(w->windowTitle(), kHospital + QStringLiteral(" - ソルメア （すべての患者）"));
    const sqlite3* connection = w->connection().handle();
    // This call loads the settings window. The new name is only typed into its box, so the caption
    // after F5 shows that the box is preferred to the stored name.
    core::settingsWindow()->Text1->setText(QStringLiteral("県立北病院"));
    QTest::keyClick(w->DataGrid1, Qt::Key_F5);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("県立北病院 - ソルメア （すべての患者）"));
    EXPECT_EQ(w->connection().handle(), connection);
    EXPECT_EQ(shownEpisodes(w).size(), 12);
}

TEST(ListFrame, OutPtsLoadFailureEndsTheProgramWithTheFatalMessage) {
    ListFixture f;
    // Dropped before the window is opened, so that its loading fails on the missing table.
    f.folder.open().executeScript(QStringLiteral("DROP TABLE 診療科"));
    EXPECT_THROW(f.open(Kind::OutPts), ProgramEnded);
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].style, 16);
    EXPECT_TRUE(f.boxes[0].text.startsWith(QStringLiteral("問題が発生したため")));
}

// ---- Search ---------------------------------------------------------------------------------

namespace {

struct SearchCase {
    Kind kind;
    // True searches by chart ID through Option1, false by kana name through Option2.
    bool chartId;
    QString text;
    // A refused search keeps the mode's full list, while a search that finds nobody usually leaves
    // it empty.
    QList<int> episodes; // shown afterwards
    QString message;     // empty: none
    int style = 0;
};

} // namespace

TEST(ListSearch, ByKanaPrefixWildcardAndWholeChartId) {
    const QList<int> all = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Chart IDs are compared as whole numbers: 0012 finds the same episodes as 12, and 13 finds
    // none. A kana text matches from the start of the name, and a leading * lets it match further
    // in. た*は reports no result but keeps all twelve rows, unlike an ordinary search without a
    // match.
    const QList<SearchCase> cases = {
        {Kind::InPts, false, u"た"_qs, {5, 1}, {}},
        {Kind::InPts, false, u"ん"_qs, {}, QStringLiteral("該当する患者氏名はありません"), 48},
        {Kind::InPts,
         false,
         {},
         {5, 2, 1},
         QStringLiteral("検索したい氏名をひらかなで1文字以上入力してください。"),
         64},
        {Kind::InPts, true, {}, {5, 2, 1}, QStringLiteral("検索したいカルテIDを全て入力してください。"), 64},
        {Kind::AllPts, true, {}, all, QStringLiteral("検索したいカルテIDをすべて入力してください。"), 64},
        {Kind::AllPts, true, u"12"_qs, {10, 6, 2}, {}},
        {Kind::AllPts, true, u"0012"_qs, {10, 6, 2}, {}},
        {Kind::AllPts, true, u"13"_qs, {}, QStringLiteral("該当するカルテIDはありません"), 48},
        {Kind::AllPts, false, u"*か"_qs, {11, 9, 7, 5, 3, 1}, {}}, // たなか…, たかはし…
        {Kind::AllPts, false, u"た*は"_qs, all, QStringLiteral("該当する検索結果は存在しません。"), 48},
        // The text is a value: quotes and SQL find nothing and break nothing.
        {Kind::AllPts, false, u"' OR '1'='1"_qs, {}, QStringLiteral("該当する患者氏名はありません"), 48},
        {Kind::AllPts,
         false,
         u"x'); DELETE FROM 患者情報; --"_qs,
         {},
         QStringLiteral("該当する患者氏名はありません"),
         48},
        {Kind::AllPts, true, u"1 OR 1=1"_qs, all, QStringLiteral("正しい数字で検索してください。"), 48},
        {Kind::AllPts, true, u"1/2"_qs, all, QStringLiteral("正しい数字で検索してください。"), 48},
        {Kind::AllPts, true, u"99999999999"_qs, all, QStringLiteral("正しい数字で検索してください。"), 48},
    };
    ListFixture f;
    for (const SearchCase& c : cases) {
        const std::string where = c.text.toStdString();
        ListForm* w = f.open(c.kind);
        // Taken before the search, because the label keeps the mode's count: it still says 3 when
        // た leaves two rows.
        const QString count = w->Label1->text();
        (c.chartId ? w->Option1 : w->Option2)->setChecked(true);
        EXPECT_FALSE((c.chartId ? w->Option2 : w->Option1)->isChecked());
        w->Text1->setText(c.text);
        w->cmdFilter->click();
        EXPECT_EQ(shownEpisodes(w), c.episodes) << where;
        EXPECT_EQ(w->Label1->text(), count) << where;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.boxes.isEmpty()) << where;
        } else {
            // ASSERT and not EXPECT, since the lines below index the first box.
            ASSERT_EQ(f.boxes.size(), 1) << where;
            EXPECT_EQ(f.boxes[0].text, c.message) << where;
            EXPECT_EQ(f.boxes[0].style, c.style) << where;
            EXPECT_EQ(f.boxes[0].title, QStringLiteral("ソルメア"));
        }
        // The fixture outlives the cases, so its recorded boxes are emptied for the next one,
        // which expects none or exactly one.
        f.boxes.clear();
        ListFixture::closeAll();
    }
    // Checked once after all the cases, on a connection of its own: the four patients are still
    // there after the search text that contains a DELETE.
    EXPECT_EQ(f.folder.open().scalar(u"SELECT COUNT(*) FROM 患者情報"_qs).toInt(), 4);
}

TEST(ListSearch, ANoMatchLeavesTheGridEmptyUntilF5) {
    ListFixture f;
    ListForm* w = f.open(Kind::InPts);
    w->Text1->setText(u"ん"_qs);
    w->Text1->setFocus();
    QTest::keyClick(w->Text1, Qt::Key_Return); // Enter in the search box searches
    EXPECT_EQ(shownEpisodes(w), QList<int>{});
    ASSERT_EQ(f.boxes.size(), 1);
    // F5 drops the search itself but not its text, so the box may show a text that the list no
    // longer follows.
    QTest::keyClick(w->Text1, Qt::Key_F5);
    EXPECT_EQ(shownEpisodes(w), (QList<int>{5, 2, 1}));
    EXPECT_EQ(w->Text1->text(), u"ん"_qs); // the reload leaves the search box alone
}

TEST(SearchKeyFilter, AcceptsTheKanaOfTheKanaBoxesDigitsStarAndSlashOnly) {
    int hiragana = 0;
    for (char16_t c = 0x3040; c < 0x30A0; ++c)
        hiragana += lists::searchKeyAccepts(QChar(c)) ? 1 : 0;
    // The loop covers the 96 code points of the hiragana block. Those refused include ゔ and ゎ,
    // which are tested by name below.
    EXPECT_EQ(hiragana, 82);
    for (QChar c : u"ゐゑぢづぁょ*/09"_qs)
        EXPECT_TRUE(lists::searchKeyAccepts(c)) << int(c.unicode());
    // Backspace arrives as a character too; if the filter refused it, typed text could not be
    // deleted.
    EXPECT_TRUE(lists::searchKeyAccepts(QChar(8)));
    for (QChar c : u"ーアｱaZ 　ゔゎ.-'\r"_qs)
        EXPECT_FALSE(lists::searchKeyAccepts(c)) << int(c.unicode());

    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    w->Text1->setFocus();
    for (QChar c : u"たーa ア*1/"_qs) { // typed keys, as the input method delivers them one by one
        // The key code is unknown on purpose, so that only the event's text can decide whether the
        // character is taken.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w->Text1, &press);
    }
    EXPECT_EQ(w->Text1->text(), u"た*1/"_qs);
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    EXPECT_EQ(w->Text1->text(), u"た*1"_qs);
    // Several characters in one key event are checked one by one.
    QKeyEvent several(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"なカの"_qs);
    QCoreApplication::sendEvent(w->Text1, &several);
    // The カ in the middle is dropped and its neighbours stay: one refused character does not
    // discard the whole event.
    EXPECT_EQ(w->Text1->text(), u"た*1なの"_qs);

    // An input method's commit is checked character by character.
    w->Text1->clear();
    QInputMethodEvent commit;
    commit.setCommitString(u"たナか1x"_qs);
    QCoreApplication::sendEvent(w->Text1, &commit);
    EXPECT_EQ(w->Text1->text(), u"たか1"_qs);
}

// A kana name is typed with the input method on, a chart ID with it off; digits it commits anyway
// in full width (after a kana search it is still on) are the chart ID's digits.
TEST(ListSearch, AChartIdSwitchesTheInputMethodOffAndTakesFullWidthDigitsAsDigits) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    EXPECT_EQ(ime::modeAtFocus(w->Text1), ime::Mode::On);
    w->Option1->setChecked(true);
    EXPECT_EQ(ime::modeAtFocus(w->Text1), ime::Mode::Off);
    w->Text1->setFocus();
    // The text grows as a preedit before it is committed, as with a real input method. The commit
    // replaces the preedit, so the box must hold 12 and nothing left over from the steps before.
    for (const QString& preedit : {u"１"_qs, u"１２"_qs}) {
        QInputMethodEvent typing(preedit, {});
        QCoreApplication::sendEvent(w->Text1, &typing);
    }
    QInputMethodEvent commit;
    commit.setCommitString(u"１２"_qs);
    QCoreApplication::sendEvent(w->Text1, &commit);
    EXPECT_EQ(w->Text1->text(), u"12"_qs);
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(shownEpisodes(w), (QList<int>{10, 6, 2}));
    EXPECT_TRUE(f.boxes.isEmpty());
}

// ---- Sort -----------------------------------------------------------------------------------

TEST(ListSort, ButtonsToggleAndLiveBesideTheSearchUntilTheModeChanges) {
    ListFixture f;
    ListForm* w = f.open(Kind::InPts);
    // Buttons are found by object name, because the numbers in the names do not follow the
    // columns' order.
    const auto button = [w](const char* name) {
        return w->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    button("Command3")->click(); // 氏名 sorts by reading: たなか (1, 5) before やまだ (2)
    EXPECT_EQ(shownEpisodes(w), (QList<int>{5, 1, 2}));
    button("Command3")->click();
    // The second click reverses the names, but episodes 5 and 1, which share a reading, stay in
    // the order 5, 1 in both directions.
    EXPECT_EQ(shownEpisodes(w), (QList<int>{2, 5, 1}));
    button("Command9")->click(); // 年齢 ascending: 44, 53, 53
    EXPECT_EQ(shownEpisodes(w), (QList<int>{2, 5, 1}));
    button("Command5")->click(); // 入院日 ascending
    // The earliest admission comes first: the stays were 60 days for episode 2, 30 for episode 1
    // and 21 for episode 5.
    EXPECT_EQ(shownEpisodes(w), (QList<int>{2, 1, 5}));
    button("Command7")->click(); // 一時診断名: no action
    EXPECT_EQ(shownEpisodes(w), (QList<int>{2, 1, 5}));

    w->Text1->setText(u"た"_qs);
    w->cmdFilter->click();
    EXPECT_EQ(shownEpisodes(w), (QList<int>{1, 5})); // the sort stays under the search
    button("Command5")->click();
    EXPECT_EQ(shownEpisodes(w), (QList<int>{5, 1})); // the search stays under the sort

    w->menuItem(u"mnuMoveAdmWithDis"_qs)->trigger();
    // Episode 2 is back, which the search for た had hidden, and the order is the mode's own: the
    // change of mode clears both search and sort.
    EXPECT_EQ(shownEpisodes(w), (QList<int>{4, 2}));
    EXPECT_TRUE(w->list().sort().isEmpty());
    EXPECT_TRUE(w->list().filter().isEmpty());
}

TEST(ListSort, AllPatientsStatusButtonsSortByTheirFlags) {
    ListFixture f;
    ListForm* w = f.open(Kind::AllPts);
    QStringList captions;
    for (QPushButton* b : w->headerButtons)
        captions.append(b->objectName() + u' ' + b->text());
    EXPECT_EQ(captions, (QStringList{u"Command2 カルテID"_qs, u"Command3 氏名"_qs, u"Command4 年齢"_qs,
                                     u"Command5 入院"_qs, u"Command6 他科"_qs, u"Command9 緩和"_qs,
                                     u"Command8 主治医"_qs, u"Command7 一時診断名"_qs}));
    w->findChild<QPushButton*>(u"Command5"_qs)->click(); // 入院: 外入の別 -1 before 0
    // Rows with an equal flag keep the newest-first order, so the result is two descending runs:
    // the six episodes with -1, then the six with 0, led by 12.
    const QList<int> shown = shownEpisodes(w);
    EXPECT_EQ(shown.mid(0, 6), (QList<int>{11, 10, 9, 8, 7, 6}));
    EXPECT_EQ(shown.mid(6), (QList<int>{12, 5, 4, 3, 2, 1}));
}
