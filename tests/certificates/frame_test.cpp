// The frame the three certificate windows share: what a window shows when it opens, the print
// menu waiting for printing, saving both tables of the joined row, closing without saving, the
// size error, and one stored certificate seen by every window.

#include "certificates/certfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>

namespace certificate_tests {
namespace {

using certificates::CertificateEditor;
using certificates::frm32New;
using certificates::frmJiritsu;
using certificates::frmWelfare;

// One row of the table that the tests loop over, so that one test body covers all three windows.
// The opener returns the common base class, and controls are then looked up by object name. The
// birth date's picker needs its own field because its name differs between the windows.
struct Window {
    const char* name;
    std::function<CertificateEditor*(CertificateTest*, int)> open;
    const char16_t* title;
    const char16_t* firstTab;
    const char* birthPicker;
};

// Chart 7 is the patient every test here starts with: a full patient row beside a certificate row
// that holds nothing but its key.
class Frame : public CertificateTest {
protected:
    void SetUp() override {
        c.execute(
            QStringLiteral("UPDATE 病院名 SET 病院名0 = '市立テスト病院', 診療担当科名 = '精神科', "
                           "郵便番号 = '100-0001', 所在地 = '東京都千代田区', 電話番号 = '03-0000-0000'"));
        // The postal code goes in as seven bare digits and the birth date as ISO text. The tests
        // rely on both forms, since the window has to show 100-0001 for 1000001.
        addCertificate(7, {},
                       {{s(u"氏名"), s(u"山田太郎")},
                        {s(u"生年月日"), s(u"1974-08-01")},
                        {s(u"郵便番号"), s(u"1000001")},
                        {s(u"住所"), s(u"東京都")}});
    }
    std::vector<Window> windows() {
        return {
            {"frm32New",
             [](CertificateTest* t, int k) -> CertificateEditor* {
                 // The cast is needed because open is protected: code inside Frame may call it
                 // only through a Frame, not through a plain CertificateTest. It holds as long as
                 // callers pass their own fixture, as the tests do with this.
                 return static_cast<Frame*>(t)->open<frm32New>(k);
             },
             u"山田太郎 - 通院医療費公費負担診断書", u"病名と病歴", "DTPicker1"},
            {"frmWelfare",
             [](CertificateTest* t, int k) -> CertificateEditor* {
                 return static_cast<Frame*>(t)->open<frmWelfare>(k);
             },
             u"山田太郎 - 精神障害者保健福祉手帳診断書", u"病名と病歴", "DTPicker2"},
            {"frmJiritsu",
             [](CertificateTest* t, int k) -> CertificateEditor* {
                 return static_cast<Frame*>(t)->open<frmJiritsu>(k);
             },
             u"山田太郎 - 通院医療費公費負担診断書", u"基本情報", "DTPicker1"},
        };
    }
};

TEST_F(Frame, AWindowOpensOnThePatientWithItsCaptionTabHospitalDataEraAndAge) {
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        CertificateEditor* e = w.open(this, 7);
        EXPECT_EQ(e->objectName(), QString::fromLatin1(w.name));
        EXPECT_EQ(e->windowTitle(), s(w.title));
        EXPECT_EQ(e->SSTab1->tabText(e->SSTab1->currentIndex()), s(w.firstTab));
        // The chart number sits in a hidden box and must come back as a 64-bit integer, not as
        // text.
        EXPECT_EQ(e->Text1->value(), QVariant(7LL));
        EXPECT_FALSE(e->Text1->isVisible());
        EXPECT_FALSE(e->Text2->isEnabled());
        EXPECT_EQ(e->Text2->text(), s(u"山田太郎"));
        // The day before the birthday: one year less than the difference of the years.
        EXPECT_EQ(e->Text25->text(), QStringLiteral("49"));
        // 1974 is year 49 of Showa, as the era's first year is 1926.
        EXPECT_EQ(e->control<QLabel>("Label7")->text(), s(u"(昭和49年)"));
        EXPECT_EQ(e->control<forms::TextBox>("Text4")->text(), QStringLiteral("100-0001"));
        EXPECT_EQ(e->control<forms::TextBox>("Text6")->maxCharacters(), 42);
        const QStringList hospital = {s(u"市立テスト病院"), s(u"精神科"), s(u"100-0001"),
                                      s(u"東京都千代田区"), s(u"03-0000-0000")};
        // Same order as the hospital list above, as the loop pairs the two by index. The boxes are
        // filled although they stay hidden.
        const char* boxes[] = {"Text38", "Text44", "Text49", "Text50", "Text51"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(e->control<forms::TextBox>(boxes[i])->text(), hospital[i]) << boxes[i];
            EXPECT_FALSE(e->control(boxes[i])->isVisible());
        }
        // The birth date's change shows at once; only a save stores it.
        e->control<forms::DTPicker>(w.birthPicker)->setValue(QDate(1989, 7, 31));
        // 31 July 1989 falls after the era changed in January 1989, so it counts as Heisei 1,
        // written with the digit and not as 元年.
        EXPECT_EQ(e->control<QLabel>("Label7")->text(), s(u"(平成1年)"));
        // This age and the 49 above fit only if today is 31 July 2024: 2024 - 1989 = 35 with the
        // birthday reached today, and 2024 - 1974 - 1 = 49 with the birthday tomorrow.
        EXPECT_EQ(e->Text25->text(), QStringLiteral("35"));
        // An emptied date must clear the age too, and not leave the last one standing.
        e->control<forms::DTPicker>(w.birthPicker)->setValue(QVariant());
        EXPECT_EQ(e->Text25->text(), QString());
        EXPECT_EQ(stored(7, s(u"生年月日")).toString(), QStringLiteral("1974-08-01"));
        delete e;
    }
}

TEST_F(Frame, EachWindowBindsItsControlsToDistinctColumns) {
    // frmJiritsu binds frm32New's controls to the same columns.
    const std::map<std::string, qsizetype> bound = {
        {"frm32New", 82}, {"frmWelfare", 121}, {"frmJiritsu", 82}};
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        CertificateEditor* e = w.open(this, 7);
        const QStringList fields = e->binder().fields();
        // at throws for a name that is not in the map, so a window added to windows() needs its
        // count here as well.
        EXPECT_EQ(fields.size(), bound.at(w.name));
        // A set drops duplicates, so equal sizes mean that no column is bound twice. Two controls
        // on one column would compete over the value to be saved.
        EXPECT_EQ(QSet<QString>(fields.begin(), fields.end()).size(), fields.size())
            << fields.join(u' ').toStdString();
        delete e;
    }
}

TEST_F(Frame, ThePrintMenuPrintsTheTwoSheetsAndFrmJiritsuHasABareFileMenu) {
    struct Menu {
        const char* preview;
        const char* sheets;
    };
    // ASSERT needs a function that returns void, and a failed one leaves just this lambda. The
    // checks of the next window still run.
    auto check = [](CertificateEditor* e, Menu m, const char16_t* caption) {
        ASSERT_NE(e->mnuReport, nullptr);
        const QList<QAction*> items = e->mnuReport->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->objectName(), QString::fromLatin1(m.preview));
        EXPECT_EQ(items[0]->text(), s(caption));
        // The first entry carries the same caption as the submenu below it but cannot be chosen.
        // The sheets are reached through the second entry.
        EXPECT_FALSE(items[0]->isEnabled());
        ASSERT_NE(items[1]->menu(), nullptr);
        EXPECT_EQ(items[1]->menu()->objectName(), QString::fromLatin1(m.sheets));
        EXPECT_EQ(items[1]->text(), s(caption));
        QStringList sheets;
        for (QAction* a : items[1]->menu()->actions()) {
            sheets.append(a->text());
            EXPECT_TRUE(a->isEnabled());
        }
        EXPECT_EQ(sheets, (QStringList{s(u"1枚目（左）*"), s(u"2枚目（右）*")}));
        EXPECT_EQ(e->mnuFileSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        EXPECT_EQ(e->mnuFileClose->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    };
    check(open<frm32New>(7), {"mnuReport32New", "mnuReport32"}, u"通院医療費公費負担診断書");
    check(open<frmWelfare>(7), {"mnuReportTecho", "mnuReportWelfare"}, u"精神障害者保健福祉手帳診断書");

    frmJiritsu* j = open<frmJiritsu>(7);
    const QList<QAction*> bar = j->menuBar->actions();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(bar[0]->menu(), nullptr);
    // The print menu pointer of the shared base is null in this window, so code working on any
    // CertificateEditor has to test it before use.
    EXPECT_EQ(j->mnuReport, nullptr);
    // Covers every action below the window, so here neither Ctrl+S nor Ctrl+Q is bound to one.
    for (QAction* a : j->findChildren<QAction*>())
        EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
    bar[0]->trigger(); // opens nothing, does nothing
    EXPECT_TRUE(j->isVisible());
}

TEST_F(Frame, ANewRowOpensEmptyWithTheDiagnosesOnNotSet) {
    addPatient(8, {{s(u"氏名"), s(u"新患者")}});
    // Only the key is given. Whatever the windows show beyond it comes from column defaults or
    // from nulls.
    c.execute(QStringLiteral("INSERT INTO \"32条診断書\" (カルテID) VALUES (8)"));
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        CertificateEditor* e = w.open(this, 8);
        for (const char* combo : {"DataCombo1", "DataCombo2"}) {
            // The diagnosis lists rest on the entry with id 1, shown as two dashes, and not on an
            // empty selection.
            EXPECT_EQ(e->control<forms::DataCombo>(combo)->value(), QVariant(1LL));
            EXPECT_EQ(e->control<forms::DataCombo>(combo)->text(), QStringLiteral("- -"));
        }
        // The count keeps the loop honest: if no check boxes were found, it would pass without
        // testing anything.
        int checks = 0;
        for (forms::CheckBox* box : e->findChildren<forms::CheckBox*>()) {
            EXPECT_EQ(box->value(), forms::CheckBox::Clear) << box->objectName().toStdString();
            ++checks;
        }
        EXPECT_GE(checks, 55); // frm32New has 55
        for (const char* text : {"Text6", "Text24", "Text10", "Text7", "Text23"})
            EXPECT_EQ(e->control<forms::TextBox>(text)->text(), QString()) << text;
        // Not every box can be ticked on an empty certificate: Check11 opens disabled while Check1
        // is open to input.
        EXPECT_FALSE(e->control("Check11")->isEnabled());
        EXPECT_TRUE(e->control("Check1")->isEnabled());
        delete e;
    }
}

TEST_F(Frame, TheDiagnosisListsShowCodeBlankNameInCodeOrderAndStoreTheId) {
    // Inserted out of code order and with one null code, so that the list's own sorting and its
    // handling of nulls both show.
    c.execute(s(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('うつ病エピソード', 'F32'), "
                u"('統合失調症', 'F20'), ('未分類', NULL)"));
    frm32New* e = open<frm32New>(7);
    auto* combo = e->control<forms::DataCombo>("DataCombo1");
    QStringList shown;
    for (const forms::DataCombo::Item& item : combo->items())
        shown.append(item.text);
    // The null code leaves an empty prefix, hence the leading blank, and sorts first. F20 comes
    // before F32 although it was inserted after it.
    EXPECT_EQ(shown,
              (QStringList{s(u" 未分類"), s(u"- -"), s(u"F20 統合失調症"), s(u"F32 うつ病エピソード")}));
    combo->setCurrentIndex(static_cast<int>(shown.indexOf(s(u"F32 うつ病エピソード"))));
    e->mnuFileSave_Click();
    // The expected id is looked up by its code because the database assigned it on insertion.
    EXPECT_EQ(stored(7, s(u"主精神障害")),
              c.scalar(s(u"SELECT 診断ID FROM \"診断名(ICD10)\" WHERE ICDコード = 'F32'")));
    // The second diagnosis was not touched and still holds the id of the two dashes.
    EXPECT_EQ(stored(7, s(u"従精神障害")).toInt(), 1);
}

TEST_F(Frame, SavingWritesBothTablesAndEveryOtherWayOfClosingDropsTheEdits) {
    struct Way {
        const char* name;
        void (*close)(CertificateEditor*);
    };
    // Lambdas without captures convert to the plain function pointer in Way, so none of these may
    // capture anything.
    const Way ways[] = {
        {"Esc", [](CertificateEditor* e) { QTest::keyClick(e->control("Text6"), Qt::Key_Escape); }},
        {"Command1", [](CertificateEditor* e) { e->Command1->click(); }},
        {"mnuFileExit", [](CertificateEditor* e) { e->mnuFileExit->trigger(); }},
        {"close box", [](CertificateEditor* e) { e->close(); }},
    };
    // Touches a column in each of the two joined tables and one tick, so a partial save would show
    // whichever table it reached.
    auto edit = [](CertificateEditor* e, const QString& address) {
        e->control<forms::TextBox>("Text5")->setText(address);      // 患者情報
        e->control<forms::TextBox>("Text6")->setText(s(u"高血圧")); // 32条診断書
        e->control<forms::CheckBox>("Check1")->click();
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The window deletes itself once closed. A QPointer turns null then, where a raw pointer
        // would dangle.
        QPointer<CertificateEditor> e = open<frm32New>(7);
        edit(e, s(u"大阪府"));
        way.close(e);
        // Qt posts a deferred delete as an event, and no event loop runs here to deliver it.
        // Without this call the window would still exist at the next check.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(e.isNull());
        EXPECT_EQ(stored(7, s(u"住所")).toString(), s(u"東京都"));
        // The certificate column is still null, not an empty string.
        EXPECT_EQ(stored(7, s(u"身体合併症")), QVariant());
        // The busy cursor has to be released on each way out, or it would stay on for the rest of
        // the program.
        EXPECT_FALSE(forms::isBusy());
    }

    // Ctrl+S saves and the window stays; a close without saving then keeps what was saved.
    QPointer<CertificateEditor> e = open<frmWelfare>(7);
    // Shortcuts reach only the active window, so the test waits for activation before it sends
    // Ctrl+S.
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    e->control("Text6")->setFocus();
    edit(e, s(u"京都府"));
    QTest::keyClick(e->control("Text6"), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(stored(7, s(u"住所")).toString(), s(u"京都府"));
    EXPECT_EQ(stored(7, s(u"身体合併症")).toString(), s(u"高血圧"));
    // A tick is stored as -1, not as 1.
    EXPECT_EQ(stored(7, s(u"○抑うつ状態")).toInt(), -1);
    // Nothing changed since: each save succeeds and writes nothing.
    c.execute(QStringLiteral("CREATE TABLE 更新 (表 TEXT)"));
    // SQLite fires an update trigger for each row an UPDATE touches, even when the new values
    // equal the old ones. The log therefore catches needless writes that comparing the data would
    // miss.
    c.execute(
        s(u"CREATE TRIGGER 患者更新 AFTER UPDATE ON 患者情報 BEGIN INSERT INTO 更新 VALUES ('患者'); END"));
    c.execute(s(u"CREATE TRIGGER 診断書更新 AFTER UPDATE ON \"32条診断書\" BEGIN INSERT INTO 更新 VALUES "
                u"('診断書'); END"));
    e->mnuFileSave_Click();
    e->mnuFileSave_Click();
    EXPECT_EQ(c.scalar(s(u"SELECT count(*) FROM 更新")).toInt(), 0);
    QTest::keyClick(e->control("Text6"), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(stored(7, s(u"住所")).toString(), s(u"京都府"));
    // No message box has appeared up to here, neither on dropping edits nor on saving.
    EXPECT_TRUE(fx.boxes.isEmpty());

    // Save and close.
    e = open<frmJiritsu>(7);
    e->control<forms::TextBox>("Text23")->setText(s(u"鈴木一郎"));
    e->Command2->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(stored(7, s(u"医師氏名0")).toString(), s(u"鈴木一郎"));
    // The joined list is exactly one word, so there was a single update of the certificate row and
    // none of the patient row.
    EXPECT_EQ(c.scalar(s(u"SELECT group_concat(表) FROM 更新")).toString(), s(u"診断書")); // only its table
    EXPECT_FALSE(forms::isBusy());
}

TEST_F(Frame, AValueBeyondItsColumnGivesTheSizeMessageAndEndsTheProgramWithTheRowUnchanged) {
    frmWelfare* e = open<frmWelfare>(7);
    // A valid edit to the other table, there to show whether the failing save lets half of the row
    // through.
    e->control<forms::TextBox>("Text5")->setText(s(u"大阪府"));
    e->control<forms::TextBox>("Text7")->setText(QString(51, u'暴')); // その他(情動行動) holds 50
    // The fixture throws in place of ending the process, which lets the test go on and look at the
    // database.
    EXPECT_THROW(e->mnuFileSave_Click(), ProgramEnded);
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text, QStringLiteral("いくつかのデータが定義サイズ超えました。\nご不便をおかけしま"
                                               "すが、作業中のデータは保存されませんでした。"));
    EXPECT_EQ(fx.boxes[0].style, 48);
    // The address was acceptable by itself but is not kept: either both tables are saved or
    // neither is.
    EXPECT_EQ(stored(7, s(u"住所")).toString(), s(u"東京都"));
    EXPECT_EQ(stored(7, s(u"その他(情動行動)")), QVariant());
}

TEST_F(Frame, TheWindowsAreViewsOfOneStoredCertificate) {
    // Values of three kinds, text, ticks and a memo, are saved through one window and then read
    // through all three, the saving one included.
    frm32New* e = open<frm32New>(7);
    e->control<forms::TextBox>("Text23")->setText(s(u"鈴木一郎"));
    e->control<forms::CheckBox>("Check2")->click();
    e->control<forms::CheckBox>("Check22")->click();
    e->control<forms::MemoBox>("Text21")->setPlainText(s(u"デイケア"));
    e->Command2->click();
    for (const Window& w : windows()) {
        SCOPED_TRACE(w.name);
        CertificateEditor* other = w.open(this, 7);
        EXPECT_EQ(other->control<forms::TextBox>("Text23")->text(), s(u"鈴木一郎"));
        EXPECT_TRUE(other->control<forms::CheckBox>("Check22")->isTicked());
        // Nothing was clicked in this window, so it must work out from the loaded row alone that
        // Check22 is open to input.
        EXPECT_TRUE(other->control("Check22")->isEnabled());
        EXPECT_EQ(other->control<forms::MemoBox>("Text21")->text(), s(u"デイケア"));
        delete other;
    }
}

} // namespace
} // namespace certificate_tests
