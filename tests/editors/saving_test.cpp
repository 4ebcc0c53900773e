// Saving and closing the inpatient editor: the joined row written where each column lives, edits
// dropped by every way of closing without saving, the size error and a conflicting save ending the
// program with the row unchanged.

#include "editors/editorfixture.h"

#include "core/texts.h"
#include "platform/data/fileuse.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace editor_tests {
namespace {

using editors::frmInPt;

// Patient 7 has two episodes, so a test can edit the second and look at the first to tell what
// belongs to the patient from what belongs to one episode.
class Saving : public EditorTest {
protected:
    // The address starts as 東京都, which later tests expect to find again after a dropped or refused
    // save. The columns left out here read back as an invalid QVariant until something is saved.
    void SetUp() override {
        addPatient(7, {{s(u"氏名"), s(u"山田太郎")}, {s(u"住所"), s(u"東京都")}});
        first = addEpisode(7, {{s(u"入院日"), s(u"2023-01-10")}, {s(u"退院日"), s(u"2023-02-01")}});
        second = addEpisode(7, {{s(u"入院日"), s(u"2024-07-01")}});
    }
    // One edit in each of the three tables and of each kind of control.
    void editEverywhere(frmInPt* e) {
        e->control<forms::TextBox>("Text11")->setText(s(u"大阪府"));        // 患者情報
        e->control<forms::TextBox>("Text6")->setText(s(u"会社員"));         // 入退院情報.緩和SW
        e->control<forms::MemoBox>("Text22")->setPlainText(s(u"血糖高値")); // 検査情報
        e->control<forms::CheckBox>("Check13")->click(); // 入退院情報.カウンセリング
        e->control<forms::DTPicker>("DTPicker7")->setValue(QDate(2024, 7, 30)); // 入退院情報.注意開始日
        // Chosen by position, so a caller that needs the text must read it from the control before
        // saving.
        e->control<forms::DataCombo>("DataCombo12")->setCurrentIndex(1);
    }
    qlonglong first = 0;
    qlonglong second = 0;
};

TEST_F(Saving, SaveWritesEachColumnToItsTableAndThePatientsOtherEpisodesShowIt) {
    frmInPt* e = open(second);
    editEverywhere(e);
    // Read before the save, so the stored value is compared with what the control held and not
    // with what a reload made of it.
    const QVariant outcome = e->control<forms::DataCombo>("DataCombo12")->value();
    e->mnuFileSave_Click();
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(forms::isBusy());
    EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"大阪府"));
    EXPECT_EQ(stored(second, s(u"緩和SW")).toString(), s(u"会社員"));
    EXPECT_EQ(stored(second, s(u"検査(血液・生化・尿他)0")).toString(), s(u"血糖高値"));
    // A ticked box is stored as -1, not 1.
    EXPECT_EQ(stored(second, s(u"カウンセリング")).toInt(), -1);
    EXPECT_EQ(stored(second, s(u"注意開始日")).toString(), QStringLiteral("2024-07-30"));
    EXPECT_EQ(stored(second, s(u"転帰")), outcome);

    // Saving again writes nothing new and leaves the editor open.
    e->mnuFileSave_Click();
    EXPECT_TRUE(e->isVisible());

    // The patient's row is shared; the occupation belongs to the episode.
    frmInPt* other = open(first);
    // This editor is opened after the save, so it loads the new address from the patient's row
    // although its own episode was never edited.
    EXPECT_EQ(other->control<forms::TextBox>("Text11")->text(), s(u"大阪府"));
    EXPECT_EQ(other->control<forms::TextBox>("Text6")->text(), QString());
    // The box shows an empty string while the column has no value: opening the editor must not
    // write one.
    EXPECT_EQ(stored(first, s(u"緩和SW")), QVariant());
}

TEST_F(Saving, EveryWayOfClosingWithoutSavingDropsTheEdits) {
    struct Way {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*close)(frmInPt*);
    };
    const Way ways[] = {
        {"Esc", [](frmInPt* e) { QTest::keyClick(e->control<forms::TextBox>("Text11"), Qt::Key_Escape); }},
        {"Command1", [](frmInPt* e) { e->Command1->click(); }},
        {"mnuFileExit", [](frmInPt* e) { e->mnuFileExit->trigger(); }},
        {"close box", [](frmInPt* e) { e->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // QPointer turns null when the editor is destroyed, which is how the test sees that it was
        // unloaded and not just hidden.
        QPointer<frmInPt> e = open(second);
        editEverywhere(e);
        way.close(e);
        // No event loop runs here, so a deletion that closing has put off must be delivered by
        // hand before the pointer is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(e.isNull());
        EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"東京都"));
        EXPECT_EQ(stored(second, s(u"検査(血液・生化・尿他)0")), QVariant());
        EXPECT_FALSE(forms::isBusy());
    }
    // The boxes are not cleared between passes, so this covers all four ways: none asks whether to
    // save.
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST_F(Saving, SaveAndCloseWritesAndUnloads) {
    QPointer<frmInPt> e = open(second);
    e->control<forms::TextBox>("Text13")->setText(s(u"長男"));
    e->Command2->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(stored(second, s(u"キーパーソン")).toString(), s(u"長男"));
    EXPECT_FALSE(forms::isBusy());
}

TEST_F(Saving, CtrlSSavesAndCtrlQSavesAndCloses) {
    QPointer<frmInPt> e = open(second);
    e->activateWindow();
    // Qt fires shortcuts only in the active window; without this wait the key presses below could
    // do nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    auto* box = e->control<forms::TextBox>("Text13");
    box->setFocus();
    box->setText(s(u"長男"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(second, s(u"キーパーソン")).toString(), s(u"長男"));
    // The box used next belongs to the editor, so the test must stop here if Ctrl+S closed it.
    ASSERT_FALSE(e.isNull());
    // A different text from the first save, so that the last check can pass only if Ctrl+Q wrote
    // too.
    box->setText(s(u"次男"));
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(stored(second, s(u"キーパーソン")).toString(), s(u"次男"));
}

TEST_F(Saving, AValueBeyondItsColumnGivesTheSizeMessageAndEndsTheProgramWithTheRowUnchanged) {
    frmInPt* e = open(second);
    // A valid edit to another table goes with the oversized one; that it is not stored either
    // shows that the save is refused as a whole.
    e->control<forms::TextBox>("Text11")->setText(s(u"大阪府"));
    e->control<forms::TextBox>("Text6")->setText(QString(101, u'職')); // 緩和SW holds 100
    // The end of the program reaches the test as an exception, so the boxes, the window and the
    // row can still be examined.
    EXPECT_THROW(e->mnuFileSave_Click(), ProgramEnded);
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text,
              QStringLiteral("いくつかのデータが定義サイズ超えました。") + u'\n' +
                  QStringLiteral("ご不便をおかけしますが、作業中のデータは保存されませんでした。"));
    EXPECT_EQ(fx.boxes[0].style, 48);
    EXPECT_EQ(fx.boxes[0].title, s(u"ソルメア"));
    EXPECT_EQ(fx.events, (QStringList{QStringLiteral("box"), QStringLiteral("end")}));
    EXPECT_TRUE(e->isVisible()); // no window unloaded first
    EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"東京都"));
    EXPECT_EQ(stored(second, s(u"緩和SW")), QVariant());
}

TEST_F(Saving, ARowAnotherConnectionSavedMeanwhileIsNotOverwritten) {
    frmInPt* e = open(second);
    // This must follow the opening: the editor then still holds 東京都 as the loaded value while the
    // row says 京都府, and saving 大阪府 is a conflict.
    c.execute(s(u"UPDATE 患者情報 SET 住所 = '京都府' WHERE カルテID = 7"));
    e->control<forms::TextBox>("Text11")->setText(s(u"大阪府"));
    EXPECT_THROW(e->mnuFileSave_Click(), ProgramEnded);
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].style, 16);
    EXPECT_TRUE(fx.boxes[0].text.startsWith(s(u"問題が発生したため")));
    EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"京都府"));
}

TEST_F(Saving, AnotherConnectionsEditOfAnUntouchedColumnSurvivesASave) {
    frmInPt* e = open(second);
    // The same row as the edit below but another column: a conflict is a matter of the edited
    // columns, not of the whole row.
    c.execute(s(u"UPDATE 患者情報 SET 電話番号 = '075-000-0000' WHERE カルテID = 7"));
    e->control<forms::TextBox>("Text11")->setText(s(u"大阪府"));
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"大阪府"));
    EXPECT_EQ(stored(second, s(u"電話番号")).toString(), QStringLiteral("075-000-0000"));
}

// A save that cannot get the file because another PC is reading it keeps the editor open with what
// was typed, says the file is busy on another PC, and writes the same edits once the file is free.
// The editor's connection waits for no lock here: the refusal comes at once.
TEST_F(Saving, ASaveThatMeetsAnotherPcsReadKeepsTheEditorAndItsEdits) {
    struct NoWait {
        NoWait() { db::setBusyTimeout(std::chrono::milliseconds(0)); }
        // The destructor restores the usual wait even when a failed ASSERT leaves the test early,
        // so later tests are not affected.
        ~NoWait() { db::setBusyTimeout(db::kBusyTimeout); }
    } noWait;
    const struct {
        const char* what;
        QPushButton* frmInPt::*button;
    } ways[] = {{"save", &frmInPt::Command3}, {"save and close", &frmInPt::Command2}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // Each pass counts its boxes from zero: one after the refusal, and still one after the
        // save that succeeds.
        fx.boxes.clear();
        QPointer<frmInPt> e = open(second);
        auto* address = e->control<forms::TextBox>("Text11");
        address->setText(s(u"大阪府"));
        db::Connection reader = fx.folder.open();
        // BEGIN alone takes no lock; the SELECT does, and the open transaction holds it until
        // COMMIT.
        reader.executeScript(QStringLiteral("BEGIN; SELECT count(*) FROM 患者情報"));

        (e->*way.button)->click();
        ASSERT_EQ(fx.boxes.size(), 1);
        EXPECT_EQ(fx.boxes[0].text, QString(core::texts::kFileBusy).replace(u'\r', u'\n'));
        EXPECT_EQ(fx.boxes[0].style, 48);
        // This matters most for "save and close", which must not close when its save was refused.
        ASSERT_FALSE(e.isNull());
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(address->text(), s(u"大阪府")) << "what was typed is kept";
        EXPECT_FALSE(forms::isBusy());
        EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"東京都"));

        reader.executeScript(QStringLiteral("COMMIT"));
        (e->*way.button)->click();
        EXPECT_EQ(fx.boxes.size(), 1);
        EXPECT_EQ(stored(second, s(u"住所")).toString(), s(u"大阪府"));
        // "save" leaves the editor open, so it is closed here before the next pass opens the same
        // episode.
        if (!e.isNull())
            e->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Puts the address back for the next pass; otherwise 大阪府 would already be stored, and
        // typing it again would change nothing.
        c.execute(s(u"UPDATE 患者情報 SET 住所 = '東京都' WHERE カルテID = 7"));
    }
}

} // namespace
} // namespace editor_tests
