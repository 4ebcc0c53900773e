// What each box of the record editors, the certificate windows and the statistics window does to
// the input method when it gets the focus: Japanese text boxes switch it on, dates and numbers
// switch it off (and take full-width digits as digits), a box only shown leaves it as it is.

#include "certificates/certfixture.h"
#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "editors/frmallpt.h"
#include "editors/frminpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmnewpt.h"
#include "editors/frmoutpt.h"
#include "platform/forms/dtpicker.h"
#include "platform/ime/inputmethod.h"
#include "reports/frmstat.h"

#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <functional>

namespace certificate_tests {
namespace {

using ime::Mode;

struct Box {
    const char* name;
    Mode mode;
};

struct Window {
    const char* name;
    std::function<QWidget*()> open; // an editor is deleted by the fixture, another window here
    QList<Box> boxes;
    bool ownWindow = false;
};

class InputModes : public CertificateTest {
protected:
    // The box that takes the keys: a date picker's date field.
    static QWidget* keysOf(QWidget* window, const char* name) {
        auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* picker = qobject_cast<forms::DTPicker*>(w))
            return picker->dateEdit();
        return w;
    }
};

TEST_F(InputModes, JapaneseBoxesSwitchTheInputMethodOnDatesAndNumbersOff) {
    addCertificate(7);
    const qlonglong key = addEpisode(7);
    const Window windows[] = {
        {"frmInPt",
         [&] { return openAs<editors::frmInPt>(key); },
         {{"Text2", Mode::On},
          {"Text4", Mode::On},
          {"Text11", Mode::On}, // 住所
          {"Text13", Mode::On}, // キーパーソン
          {"Text19", Mode::On}, // 健康保険
          {"Text9", Mode::On},  // 現病歴, several lines
          {"Text10", Mode::Off},
          {"Text12", Mode::Off},
          {"Text18", Mode::Off}, // 入院回数
          {"Text37", Mode::Off}, // the age
          {"DTPicker1", Mode::Off},
          {"DTPicker5", Mode::Off},
          {"Text3", Mode::Untouched}}},
        {"frmAllPt",
         [&] { return openAs<editors::frmAllPt>(key); },
         {{"Text2", Mode::On},
          {"Text11", Mode::On},
          {"Text13", Mode::On},
          {"Text19", Mode::On},
          {"Text10", Mode::Off},
          {"Text12", Mode::Off},
          {"Text18", Mode::Off}, // 入院回数
          {"Text5", Mode::Off},
          {"DTPicker1", Mode::Off},
          {"DTPicker2", Mode::Off}}},
        {"frmOutPt",
         [&] { return openAs<editors::frmOutPt>(key); },
         {{"Text11", Mode::On},
          {"Text13", Mode::On},
          {"Text19", Mode::On},
          {"Text10", Mode::Off},
          {"Text12", Mode::Off},
          {"Text18", Mode::Off},       // 入院回数
          {"Text60", Mode::Untouched}, // the age, taking no input method at all
          {"Text40", Mode::Off},       // 診察時間
          {"DTPicker1", Mode::Off}}},
        {"frmNewPt",
         [&] { return openAs<editors::frmNewPt>(key); },
         {{"Text2", Mode::On},
          {"Text4", Mode::On},
          {"Text11", Mode::On},
          {"Text13", Mode::On},
          {"Text19", Mode::On},
          {"Text10", Mode::Off},
          {"Text12", Mode::Off},
          {"Text18", Mode::Off}, // 入院回数
          {"Text6", Mode::Off},
          {"DTPicker1", Mode::Off},
          {"DTPicker2", Mode::Off}}},
        {"frmKanwaPt",
         [&] { return openAs<editors::frmKanwaPt>(key); },
         {{"Text11", Mode::On},
          {"Text13", Mode::On},
          {"Text19", Mode::On},
          {"Text62", Mode::On}, // the palliative team's anaesthetist
          {"Text60", Mode::On}, // the requesting department's doctor
          {"Text10", Mode::Off},
          {"Text12", Mode::Off},
          {"Text18", Mode::Off}, // 入院回数
          {"Text55", Mode::Off}, // the palliative chart ID
          {"Text5", Mode::Off},
          {"DTPicker1", Mode::Off}}},
        {"frm32New",
         [&] { return open<certificates::frm32New>(7); },
         {{"Text5", Mode::On},  // 住所
          {"Text10", Mode::On}, // an "その他" of the conditions
          {"Text23", Mode::On}, // the physician's name
          {"Text4", Mode::Off},
          {"Text25", Mode::Off},
          {"Text2", Mode::Untouched},
          {"DTPicker1", Mode::Off}}},
        {"frmWelfare",
         [&] { return open<certificates::frmWelfare>(7); },
         {{"Text5", Mode::On},
          {"Text18", Mode::On}, // the facility's name
          {"Text16", Mode::On},
          {"Text4", Mode::Off},
          {"Text25", Mode::Off},
          {"DTPicker1", Mode::Off},
          {"DTPicker2", Mode::Off}}},
        {"frmJiritsu",
         [&] { return open<certificates::frmJiritsu>(7); },
         {{"Text5", Mode::On}, {"Text4", Mode::Off}, {"DTPicker1", Mode::Off}}},
        {"frmStat",
         [] { return new reports::frmStat; },
         {{"DTPicker1", Mode::Off}, {"DTPicker2", Mode::Off}},
         true},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        QWidget* window = w.open();
        for (const Box& b : w.boxes) {
            QWidget* box = keysOf(window, b.name);
            ASSERT_NE(box, nullptr) << b.name;
            EXPECT_EQ(ime::modeAtFocus(box), b.mode) << b.name;
        }
        if (w.ownWindow)
            delete window;
    }
}

// Where the input method was on anyway, the digits committed into a number box are digits.
TEST_F(InputModes, ANumberBoxTakesFullWidthDigitsAsDigits) {
    addPatient(8);
    auto* e = openAs<editors::frmNewPt>(addEpisode(8, {}, false));
    auto* outpatient = openAs<editors::frmOutPt>(addEpisode(8, {{s(u"外入の別"), -1}, {s(u"リエゾン"), -1}}));
    const struct {
        QWidget* editor;
        const char* name;
        const char* committed;
        const char* text;
    } cases[] = {
        {e, "Text10", "０３ー１２３４", "03-1234"},
        {e, "Text12", "０３ー１２３４", "03-1234"},
        {e, "Text6", "４５", "45"},
        {e, "Text18", "１２３", "123"},                // 入院回数
        {outpatient, "Text40", "１０：３０", "10:30"}, // 診察時間
    };
    for (const auto& k : cases) {
        auto* box = k.editor->findChild<QLineEdit*>(QString::fromLatin1(k.name));
        ASSERT_NE(box, nullptr) << k.name;
        box->clear();
        box->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(k.committed));
        QApplication::sendEvent(box, &commit);
        EXPECT_EQ(box->text(), QString::fromUtf8(k.text)) << k.name;
    }
}

} // namespace
} // namespace certificate_tests
