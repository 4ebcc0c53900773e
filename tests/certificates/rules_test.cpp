// The certificate windows' rules: the condition heads (on load and by hand), the handbook's
// one-of groups and living-environment texts, its grade guides, and frmJiritsu's inputs that
// nothing stores.

#include "certificates/certfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "certificates/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace certificate_tests {
namespace {

using certificates::CertificateEditor;
using certificates::frm32New;
using certificates::frmJiritsu;
using certificates::frmWelfare;
using forms::CheckBox;

class Rules : public CertificateTest {
protected:
    CheckBox* box(CertificateEditor* e, const char* name) { return e->control<CheckBox>(name); }
    // Opens the three windows on the same patient, so one stored row can be checked against each
    // of them.
    QList<CertificateEditor*> openAll(int chart) {
        return {open<frm32New>(chart), open<frmWelfare>(chart), open<frmJiritsu>(chart)};
    }
};

TEST_F(Rules, AStoredHeadEnablesItsGroupOnLoadAndAClearHeadLeavesItsTickedItemsDisabled) {
    // The row holds a ticked head with a ticked item, and a clear head whose item is ticked all
    // the same. The second pair shows that loading does not tidy up items under a clear head.
    addCertificate(
        7, {{s(u"○そう状態"), -1}, {s(u"行為心迫"), -1}, {s(u"○抑うつ状態"), 0}, {s(u"思考運動抑制"), -1}});
    for (CertificateEditor* e : openAll(7)) {
        SCOPED_TRACE(e->objectName().toStdString());
        for (const char* name : {"Check21", "Check22", "Check23", "Check24", "Text11"})
            EXPECT_TRUE(e->control(name)->isEnabled()) << name;
        EXPECT_TRUE(box(e, "Check21")->isTicked());
        EXPECT_FALSE(e->control("Check11")->isEnabled());
        EXPECT_TRUE(box(e, "Check11")->isTicked());
        // Members of two more groups, whose heads this row never sets: they start disabled.
        for (const char* name : {"Check31", "Check61", "Check62", "Text16"})
            EXPECT_FALSE(e->control(name)->isEnabled()) << name;
    }
}

TEST_F(Rules, AHeadEnablesItsGroupOnlyWhileTickedAndNeverChangesAValue) {
    addCertificate(7);
    frmWelfare* e = open<frmWelfare>(7);
    CheckBox* head = box(e, "Check1");
    head->click();
    for (const char* name : {"Check11", "Check12", "Check13", "Check14", "Text10"})
        EXPECT_TRUE(e->control(name)->isEnabled()) << name;
    box(e, "Check13")->click();
    e->control<forms::TextBox>("Text10")->setText(s(u"焦燥"));
    // The second click clears the head again. The group is disabled, but the tick and the text
    // made meanwhile have to survive.
    head->click();
    EXPECT_FALSE(e->control("Check13")->isEnabled());
    EXPECT_TRUE(box(e, "Check13")->isTicked());
    EXPECT_EQ(e->control<forms::TextBox>("Text10")->text(), s(u"焦燥"));
    // Grayed does not count as ticked, so the group stays disabled.
    head->setValue(CheckBox::Grayed);
    EXPECT_FALSE(e->control("Text10")->isEnabled());
    // Back to clear before saving, so the head is stored as 0 below.
    head->setValue(CheckBox::Clear);

    // (10) has no その他 line: its five items go together.
    box(e, "Check6")->click();
    for (const char* name : {"Check61", "Check65", "Check64", "Check63", "Check62"})
        EXPECT_TRUE(e->control(name)->isEnabled()) << name;

    // Saving takes disabled items as they stand: the head goes in as 0, while its item keeps -1
    // and its text 焦燥.
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(7, s(u"○抑うつ状態")).toInt(), 0);
    EXPECT_EQ(stored(7, s(u"憂うつ気分")).toInt(), -1);
    EXPECT_EQ(stored(7, s(u"その他(抑うつ状態)0")).toString(), s(u"焦燥"));
}

TEST_F(Rules, OfTwoTicksStoredInOneGroupTheLaterInBindingOrderWinsAndIsSaved) {
    // Two contradicting ticks in each of two groups, as a stored row may hold them. Boxes are
    // bound one after another, and each tick that arrives clears the group's earlier one, so
    // Check37 and Check30 remain.
    addCertificate(
        7, {{s(u"食事できる"), -1}, {s(u"食事できない"), -1}, {s(u"指定医"), -1}, {s(u"他の医師"), -1}});
    frmWelfare* e = open<frmWelfare>(7);
    EXPECT_FALSE(box(e, "Check34")->isTicked());
    EXPECT_TRUE(box(e, "Check37")->isTicked());
    EXPECT_FALSE(box(e, "Check28")->isTicked());
    EXPECT_TRUE(box(e, "Check30")->isTicked());
    // The correction made while loading reaches the row only with this save, which writes 0 over
    // the earlier -1.
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(7, s(u"食事できる")).toInt(), 0);
    EXPECT_EQ(stored(7, s(u"食事できない")).toInt(), -1);
    EXPECT_EQ(stored(7, s(u"指定医")).toInt(), 0);
    EXPECT_EQ(stored(7, s(u"他の医師")).toInt(), -1);
}

TEST_F(Rules, TickingOneMemberClearsTheOthersAndNoneTickedIsAllowed) {
    addCertificate(7);
    frmWelfare* e = open<frmWelfare>(7);
    // `tick` is clicked first and `then` second; `members` lists the whole group, including both.
    struct Group {
        const char* tick;
        const char* then;
        QList<const char*> members;
    };
    const Group groups[] = {
        {"Check37", "Check34", {"Check34", "Check35", "Check36", "Check37"}},
        {"Check55", "Check53", {"Check50", "Check53", "Check54", "Check55"}},
        {"Check88", "Check86", {"Check86", "Check87", "Check88", "Check89", "Check90"}},
        {"Check29", "Check28", {"Check28", "Check29", "Check30"}},
        {"Check91", "Check94", {"Check91", "Check92", "Check93", "Check94"}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.tick);
        box(e, g.tick)->click();
        box(e, g.then)->click();
        for (const char* m : g.members)
            EXPECT_EQ(box(e, m)->isTicked(), qstrcmp(m, g.then) == 0) << m;
        // Clicking the ticked box clears it. Radio buttons would not allow this, but here a group
        // may be left without an answer.
        box(e, g.then)->click();
        for (const char* m : g.members)
            EXPECT_FALSE(box(e, m)->isTicked()) << m;
    }
    // 必要である stands alone beside item (4).
    box(e, "Check57")->click();
    // Check50 belongs to the second group above and Check57 does not, so both may stay ticked.
    box(e, "Check50")->click();
    EXPECT_TRUE(box(e, "Check57")->isTicked());
    EXPECT_TRUE(box(e, "Check50")->isTicked());
    // The groups of frmWelfare are its own: frm32New's boxes of the same names are independent.
    addCertificate(8);
    // A second patient, so the frmWelfare window still open on the first has no part in it. There,
    // ticking Check29 would clear Check28.
    frm32New* n = open<frm32New>(8);
    box(n, "Check28")->click();
    box(n, "Check29")->click();
    EXPECT_TRUE(box(n, "Check28")->isTicked());
}

TEST_F(Rules, ATickedLivingEnvironmentEmptiesTheTextsOfTheOthers) {
    struct Case {
        const char* tick;
        const char16_t* facility; // Text18 afterwards
        const char16_t* other;    // Text19 afterwards
    };
    // Check92 keeps the facility and Check94 the other text, each clearing its counterpart.
    // Check91 and Check93 have no text of their own and clear both.
    const Case cases[] = {
        {"Check91", u"", u""},
        {"Check92", u"あおば寮", u""},
        {"Check93", u"", u""},
        {"Check94", u"", u"知人宅"},
    };
    addCertificate(7, {{s(u"生活環境その他"), -1},
                       {s(u"生活環境入所名"), s(u"あおば寮")},
                       {s(u"生活環境その他名"), s(u"知人宅")}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tick);
        // A fresh window for each case, because the previous one emptied its texts. Nothing is
        // saved, so the stored texts come back every time.
        frmWelfare* e = open<frmWelfare>(7);
        // Stored texts show whatever is ticked: the texts are bound after the boxes.
        EXPECT_EQ(e->control<forms::TextBox>("Text18")->text(), s(u"あおば寮"));
        EXPECT_EQ(e->control<forms::TextBox>("Text19")->text(), s(u"知人宅"));
        box(e, "Check94")->setValue(CheckBox::Clear); // so that every box is a new tick
        box(e, k.tick)->click();
        EXPECT_EQ(e->control<forms::TextBox>("Text18")->text(), s(k.facility));
        EXPECT_EQ(e->control<forms::TextBox>("Text19")->text(), s(k.other));
        box(e, k.tick)->click(); // unticking empties nothing
        // The text box stays open for input whichever environment is ticked; only its content is
        // affected.
        EXPECT_TRUE(e->control("Text18")->isEnabled());
        // Removes the window at once, without a save, before the next case opens the same patient.
        delete e;
    }
}

TEST_F(Rules, AGradeLabelPutsItsGuideIntoTheGuideBoxWhichIsNeverStored) {
    addCertificate(7);
    frmWelfare* e = open<frmWelfare>(7);
    EXPECT_EQ(e->Text20->text(), QString());
    struct Grade {
        QLabel* label;
        int length;
        const char16_t* start;
    };
    // The lengths count UTF-16 units, as QString::size() does, so a lost or added character
    // anywhere in a guide is noticed even though only its start is compared.
    const Grade grades[] = {
        {e->Label47, 392, u"【1級】日常生活の用を弁ずる"},
        {e->Label49, 443, u"【2級】日常生活が著しい制限"},
        {e->Label50, 386, u"【3級】日常生活または社会生活"},
    };
    for (const Grade& g : grades) {
        // A QLabel has no click(), so a real mouse click has to be sent to it.
        QTest::mouseClick(g.label, Qt::LeftButton);
        EXPECT_EQ(e->Text20->text().size(), g.length) << g.label->text().toStdString();
        EXPECT_TRUE(e->Text20->text().startsWith(s(g.start)));
        EXPECT_FALSE(e->Text20->text().contains(u'\n'));
    }
    // The box still holds the third guide from the last pass of the loop. Its closing reference
    // has a space after 1133 and the first grade's has none, so the two endings are checked
    // separately.
    EXPECT_TRUE(e->Text20->text().endsWith(s(u"【参考:健医発第1133 号厚生省保健医療局長通知】")));
    QTest::mouseClick(e->Label47, Qt::LeftButton);
    EXPECT_TRUE(e->Text20->text().endsWith(s(u"である｡ 【参考:健医発第1133号厚生省保健医療局長通知】")));
    e->Command2->click();
    // A deletion deferred by the closing window waits for the event loop. Sending it here removes
    // the old window before the next one opens.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(open<frmWelfare>(7)->Text20->text(), QString());
}

TEST_F(Rules, TheFirstVisitDateChangesOnlyItsEraLabel) {
    // 1 May 2019 is the first day of 令和, and the day before it is still 平成31年. One step of the
    // picker therefore crosses an era boundary within the same year.
    addCertificate(7, {}, {{s(u"生年月日"), s(u"1974-08-01")}, {s(u"外来初診日"), s(u"2019-05-01")}});
    frmWelfare* e = open<frmWelfare>(7);
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(令和1年)"));
    e->control<forms::DTPicker>("DTPicker1")->setValue(QDate(2019, 4, 30));
    EXPECT_EQ(e->control<QLabel>("Label68")->text(), s(u"(平成31年)"));
    // The birth date's label must not follow the first-visit picker: 1974 remains 昭和49年.
    EXPECT_EQ(e->control<QLabel>("Label7")->text(), s(u"(昭和49年)"));
    EXPECT_EQ(e->Text25->text(), QStringLiteral("49"));
    e->mnuFileSave_Click();
    EXPECT_EQ(stored(7, s(u"外来初診日")).toString(), QStringLiteral("2019-04-30"));
}

TEST_F(Rules, FrmJiritsusOwnInputsAreClearAgainAtEveryOpening) {
    addCertificate(7);
    frmJiritsu* e = open<frmJiritsu>(7);
    EXPECT_EQ(e->SSTab1->tabText(e->SSTab1->currentIndex()), s(u"基本情報"));
    EXPECT_EQ(e->SSTab1->count(), 7);
    auto* lastVisit = e->control<forms::DTPicker>("DTPicker2");
    // A fixed starting date that does not come from the patient's data, checked again after
    // reopening.
    EXPECT_EQ(lastVisit->value(), QVariant(QDate(2005, 4, 10)));
    const char* own[] = {"Check37", "Check38", "Check39", "Check40"};
    // These four are independent here, so each click must leave the earlier ticks alone. In
    // frmWelfare, Check37 is one of a group.
    for (const char* name : own) {
        EXPECT_TRUE(e->control(name)->isEnabled());
        box(e, name)->click(); // each toggles by itself
    }
    for (const char* name : own)
        EXPECT_TRUE(box(e, name)->isTicked()) << name;
    // Changed before closing so that the reopened window can show whether the date was kept.
    lastVisit->setValue(QDate(2024, 7, 30));
    e->Command2->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same patient again: if closing had stored a tick or the date, it would show up now.
    e = open<frmJiritsu>(7);
    for (const char* name : own)
        EXPECT_FALSE(box(e, name)->isTicked()) << name;
    EXPECT_EQ(e->control<forms::DTPicker>("DTPicker2")->value(), QVariant(QDate(2005, 4, 10)));
}

} // namespace
} // namespace certificate_tests
