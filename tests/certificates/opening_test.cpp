// The outpatient list's 診断書作成(&C) items: the patient's certificate row (added key-only when
// missing, never twice), the window shown modally on it, the list back as it was.

#include "lists/listfixture.h"

#include "certificates/certificateeditor.h"
#include "lists/launch.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

using namespace list_tests;

namespace {

// Wraps a char16_t literal as a QString. fromUtf16 reads up to the terminating zero, so the text
// needs no length.
QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Chooses a menu item whose window opens modally; `inside` runs in the window, which is then
// closed with Esc. Returns the window's objectName and caption.
QString openThrough(ListForm* w, const char* item,
                    const std::function<void(certificates::CertificateEditor*)>& inside = {}) {
    QString shown;
    // The zero timer is queued before trigger() because trigger() blocks for as long as the window
    // is modal. The window's own event loop then runs the lambda while openThrough is still on the
    // stack, which keeps the captured locals valid.
    QTimer::singleShot(0, [&] {
        auto* e = dynamic_cast<certificates::CertificateEditor*>(QApplication::activeModalWidget());
        // With no certificate window up, the lambda leaves `shown` untouched, so openThrough
        // returns an empty string. The empty-list test relies on that.
        if (e == nullptr)
            return;
        // Read before `inside` runs and before the window closes, so the result describes the
        // window as it was opened.
        shown = e->objectName() + u':' + e->windowTitle();
        if (inside)
            inside(e);
        // Ends the modal loop. Without this click trigger() would not return and the test would
        // hang.
        e->Command1->click();
    });
    w->menuItem(QString::fromLatin1(item))->trigger();
    return shown;
}

TEST(CertificateOpening, APatientWithoutARowGetsOneKeyOnlyRowSharedByBothCertificates) {
    ListFixture f;
    lists::registerCommands();
    const db::Connection c = f.folder.open();
    // There is no WHERE, so the address goes to every patient and the Text5 check below holds
    // whichever row the list starts on.
    c.execute(QStringLiteral("UPDATE 患者情報 SET 住所 = '東京都'"));
    ListForm* w = f.open(Kind::OutPts);
    const int chart = w->currentValue(QStringLiteral("カルテID")).toInt();
    const QString name = w->currentText(QStringLiteral("氏名"));
    // toInt() gives 0 for a missing or non-numeric value, so this stops the test before it goes on
    // with a chart number that means nothing.
    ASSERT_GT(chart, 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM \"32条診断書\"")).toInt(), 0);
    EXPECT_FALSE(w->menuItem(QStringLiteral("mnuToolIkensho"))->isEnabled());

    QString key;
    EXPECT_EQ(openThrough(w, "mnuTool32New",
                          [&](certificates::CertificateEditor* e) {
                              // The key is carried out of the window and compared afterwards, when
                              // the list is back.
                              key = e->Text1->text();
                              EXPECT_FALSE(w->DataGrid1->isVisible());
                              EXPECT_EQ(e->control<forms::TextBox>("Text5")->text(), s(u"東京都"));
                          }),
              QStringLiteral("frm32New:") + name + s(u" - 通院医療費公費負担診断書"));
    EXPECT_EQ(key, QString::number(chart));
    EXPECT_TRUE(w->DataGrid1->isVisible());
    EXPECT_FALSE(forms::isBusy());
    // The second certificate opens on the row that the first opening added. Its tick is dropped on
    // closing, and the third opening goes back to the first kind of window, so three openings must
    // still leave one row.
    EXPECT_EQ(openThrough(w, "mnuToolTecho",
                          [](certificates::CertificateEditor* e) {
                              e->control<forms::CheckBox>("Check93")->click(); // closed unsaved
                          }),
              QStringLiteral("frmWelfare:") + name + s(u" - 精神障害者保健福祉手帳診断書"));
    EXPECT_EQ(openThrough(w, "mnuTool32New"),
              QStringLiteral("frm32New:") + name + s(u" - 通院医療費公費負担診断書"));

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM \"32条診断書\"")).toInt(), 1);
    // Checks that the single row belongs to this chart and that no window wrote into it: a text
    // column is still NULL, 生活環境在宅 is still 0 and 主精神障害 still 1, although only the key was given.
    EXPECT_EQ(c.scalar(QStringLiteral(
                           "SELECT count(*) FROM \"32条診断書\" WHERE カルテID = ? AND 推定発病時期 IS NULL "
                           "AND 生活環境在宅 = 0 AND 主精神障害 = 1"),
                       {chart})
                  .toInt(),
              1);
    // Neither adding the row nor closing with an unsaved tick may bring up a message.
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(CertificateOpening, APatientWithARowOpensOnItAndASaveShowsAtTheNextOpening) {
    ListFixture f;
    lists::registerCommands();
    ListForm* w = f.open(Kind::OutPts);
    const int chart = w->currentValue(QStringLiteral("カルテID")).toInt();
    const db::Connection c = f.folder.open();
    // The row is added while the list is already open, so the menu item has to find it at the
    // moment of choosing.
    c.execute(QStringLiteral("INSERT INTO \"32条診断書\" (カルテID, 身体合併症) VALUES (?, '高血圧')"),
              {chart});
    openThrough(w, "mnuToolTecho", [](certificates::CertificateEditor* e) {
        EXPECT_EQ(e->control<forms::TextBox>("Text6")->text(), s(u"高血圧"));
        e->control<forms::TextBox>("Text6")->setText(s(u"糖尿病"));
        // Saves without closing; openThrough closes the window afterwards. The next opening uses
        // the other certificate, which shows that both read the same stored column.
        e->mnuFileSave_Click();
    });
    QString shown;
    openThrough(w, "mnuTool32New", [&](certificates::CertificateEditor* e) {
        // The text is only copied here and compared outside. If no window opened, `shown` would
        // stay empty and the comparison would fail, whereas a check inside the lambda would just
        // be skipped.
        shown = e->control<forms::TextBox>("Text6")->text();
    });
    EXPECT_EQ(shown, s(u"糖尿病"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM \"32条診断書\"")).toInt(), 1);
}

TEST(CertificateOpening, AnEmptyListSaysSoAndOpensNothing) {
    ListFixture f(false);
    lists::registerCommands();
    ListForm* w = f.open(Kind::OutPts);
    EXPECT_EQ(openThrough(w, "mnuTool32New"), QString());
    // An assertion rather than an expectation, because the next line indexes the first box.
    ASSERT_EQ(f.boxes.size(), 1);
    EXPECT_EQ(f.boxes[0].text, QStringLiteral("該当するデータは存在しません。"));
    EXPECT_TRUE(w->DataGrid1->isVisible());
    EXPECT_FALSE(forms::isBusy());
    // With no patient there is no key, so nothing may be added either.
    EXPECT_EQ(f.folder.open().scalar(QStringLiteral("SELECT count(*) FROM \"32条診断書\"")).toInt(), 0);
}

} // namespace
