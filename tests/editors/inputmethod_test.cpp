// Names, dates and chart IDs typed through a real Japanese input method (fcitx5 with Mozc), the
// way a clerk types them: xdotool presses the keys and clicks on the X server, the input method
// composes, converts and commits into the new-record editor's boxes and the list's search box (or
// is switched off by them), and the boxes and the stored row are read back. Runs inside the
// session inputmethod_session.sh starts for it.

#include "editors/editorfixture.h"
#include "editors/frminpt.h"
#include "editors/frmnewpt.h"
#include "editors/frmoutpt.h"
#include "lists/listfixture.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <vector>

namespace editor_tests {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The first conversion starts Mozc's server, which loads its dictionary: be generous.
constexpr int kWaitMs = 30000;

const QString kService = QStringLiteral("org.fcitx.Fcitx5");

QDBusMessage controller(const QString& method) {
    return QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        kService, QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx.Controller1"), method));
}

// fcitx5's state of the focused input context: 1 off, 2 on; -1 when it does not answer.
int inputMethodState() {
    const QDBusMessage reply = controller(QStringLiteral("State"));
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : -1;
}

QString currentInputMethod() {
    const QDBusMessage reply = controller(QStringLiteral("CurrentInputMethod"));
    return reply.arguments().value(0).toString();
}

// Where the session is missing, every test fails with the reason.
AssertionResult sessionReady() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return AssertionFailure() << "not on an X server (platform "
                                  << QGuiApplication::platformName().toStdString()
                                  << "): run through inputmethod_session.sh";
    if (qgetenv("QT_IM_MODULE") != "fcitx")
        return AssertionFailure() << "Qt's input method module is not fcitx";
    if (!QDBusConnection::sessionBus().isConnected())
        return AssertionFailure() << "no session bus";
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(kService))
        return AssertionFailure() << "fcitx5 is not on the session bus";
    return AssertionSuccess();
}

// Keys pressed on the X server, as the keyboard would (xdotool's own arguments).
AssertionResult xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(kWaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return AssertionFailure() << "xdotool " << arguments.join(u' ').toStdString()
                                  << " failed: " << p.readAllStandardError().toStdString()
                                  << p.errorString().toStdString();
    return AssertionSuccess();
}

AssertionResult waitFor(const std::function<bool()>& done, const std::function<std::string()>& shown,
                        const std::string& wanted) {
    if (QTest::qWaitFor(done, kWaitMs))
        return AssertionSuccess();
    return AssertionFailure() << "waited for " << wanted << ", got " << shown();
}

AssertionResult inputMethodSwitchedOn() {
    return waitFor(
        [] { return inputMethodState() == 2; },
        [] {
            return "state " + std::to_string(inputMethodState()) + ", input contexts:\n" +
                   controller(QStringLiteral("DebugInfo")).arguments().value(0).toString().toStdString();
        },
        "the input method on");
}

AssertionResult inputMethodSwitchedOff() {
    return waitFor([] { return inputMethodState() == 1; },
                   [] { return "state " + std::to_string(inputMethodState()); }, "the input method off");
}

// A click of the mouse on the middle of `w`, as the clerk clicks into a box.
AssertionResult click(QWidget* w) {
    const QPoint p = w->mapToGlobal(w->rect().center());
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                    QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

AssertionResult focus(QWidget* box) {
    box->setFocus();
    return waitFor([box] { return box->hasFocus(); }, [] { return std::string("no focus"); },
                   "the focus in " + box->objectName().toStdString());
}

// What the input method shows in a box while it composes.
class PreeditWatch : public QObject {
public:
    explicit PreeditWatch(QLineEdit* box) : box_(box) { box->installEventFilter(this); }
    QString preedit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::InputMethod)
            preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
        return false;
    }

private:
    QLineEdit* box_;
};

// A word the input method shows for what was typed: a conversion or a prediction.
constexpr const char* kAnyWord = "(a word)";

bool isWord(const QString& preedit) {
    static const QRegularExpression kanaOrLetters(QStringLiteral("^[\\x{3041}-\\x{309F}ａ-ｚa-z]*$"));
    return !preedit.isEmpty() && !kanaOrLetters.match(preedit).hasMatch();
}

// One step of typing: romaji typed or keys pressed, then what the box shows.
struct Step {
    const char* typed;   // romaji typed, or null
    const char* keys;    // key names pressed (xdotool's), space-separated, or null
    const char* preedit; // the composition then shown ("" once none is left; kAnyWord: a word
                         // the input method chose, whichever it offers first)
    const char* text;    // the box's text then, or null
    int tries = 1;       // the keys pressed up to this often until the composition shows (Mozc
                         // offers first what it learnt from the names typed before)
};

AssertionResult play(QLineEdit* box, PreeditWatch& watch, const Step& s) {
    const QString preedit = QString::fromUtf8(s.preedit);
    const QString text = QString::fromUtf8(s.text);
    const auto shown = [&] {
        return "preedit \"" + watch.preedit.toStdString() + "\", text \"" + box->text().toStdString() + '"';
    };
    const auto reached = [&] {
        const bool composed = s.preedit == kAnyWord ? isWord(watch.preedit) : watch.preedit == preedit;
        return composed && (s.text == nullptr || box->text() == text);
    };
    for (int i = 0; i < s.tries; ++i) {
        const QString before = watch.preedit;
        const AssertionResult pressed =
            s.typed != nullptr ? xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                          QStringLiteral("40"), QString::fromLatin1(s.typed)})
                               : xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                     QStringLiteral("40")} +
                                         QString::fromLatin1(s.keys).split(u' '));
        if (!pressed)
            return pressed;
        // Each press shows the next candidate: wait for it before judging it.
        if (s.tries > 1 && QTest::qWaitFor([&] { return watch.preedit != before; }, kWaitMs) && reached())
            return AssertionSuccess();
    }
    return waitFor(reached, shown,
                   "preedit \"" + preedit.toStdString() + "\"" +
                       (s.text ? ", text \"" + text.toStdString() + '"' : ""));
}

class RealInputMethod : public EditorTest {
protected:
    void SetUp() override { ASSERT_TRUE(sessionReady()); }
    void TearDown() override {
        for (const QPointer<editors::frmNewPt>& e : newEditors_)
            delete e.data();
        EditorTest::TearDown();
    }

    // A new-record editor on a key-only episode of a new patient, the active window.
    editors::frmNewPt* openNew(qlonglong* key) {
        addPatient(++chart_);
        *key = addEpisode(chart_, {}, false);
        auto* e = new editors::frmNewPt;
        newEditors_.append(e);
        e->load(*key);
        e->show();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        return e;
    }

    int chart_ = 100;
    QList<QPointer<editors::frmNewPt>> newEditors_;
};

TEST_F(RealInputMethod, TheReadingOfANameTypedIntoTheNewRecordEditorIsStored) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* name;
        const char* reading;
    };
    const Case cases[] = {
        {"converted and committed",
         {{"yamadatarou", nullptr, "やまだたろう", ""},
          {nullptr, "space", "山田太郎", "", 8},
          {nullptr, "Return", "", "山田太郎"}},
         "山田太郎",
         "やまだたろう"},
        {"kana committed without conversion, in katakana",
         {{"yamada", nullptr, "やまだ", ""},
          {nullptr, "F7", "ヤマダ", ""},
          {nullptr, "Return", "", "ヤマダ"}},
         "ヤマダ",
         "やまだ"},
        {"a composition cancelled with Escape, a full-width space, another name",
         {{"tanaka", nullptr, "たなか", ""},
          {nullptr, "space", "田中", "", 8},
          {nullptr, "Return", "", "田中"},
          {"yamada", nullptr, "やまだ", "田中"},
          {nullptr, "Escape", "", "田中"},
          {nullptr, "space", "", "田中　"},
          {"tarou", nullptr, "たろう", "田中　"},
          {nullptr, "space", "太郎", "田中　", 8},
          {nullptr, "Return", "", "田中　太郎"}},
         "田中太郎",
         "たなかたろう"},
        {"a composition erased with Backspace, a full-width space, a name",
         {{"yamada", nullptr, "やまだ", ""},
          {nullptr, "BackSpace BackSpace BackSpace", "", ""},
          {nullptr, "space", "", "　"},
          {"hanako", nullptr, "はなこ", "　"},
          {nullptr, "space", "花子", "　", 8},
          {nullptr, "Return", "", "　花子"}},
         "花子",
         "はなこ"},
        {"the name selected and cut, another typed",
         {{"tanaka", nullptr, "たなか", ""},
          {nullptr, "space", "田中", "", 8},
          {nullptr, "Return", "", "田中"},
          {nullptr, "ctrl+a ctrl+x", "", ""},
          {"tarou", nullptr, "たろう", ""},
          {nullptr, "space", "太郎", "", 8},
          {nullptr, "Return", "", "太郎"}},
         "太郎",
         "たろう"},
        // A word chosen from the predictions: the input method tells no reading of it, the kana
        // typed are only its beginning; the clerk types the reading.
        {"a prediction chosen with Tab",
         {{"takaha", nullptr, "たかは", ""},
          {nullptr, "Tab", kAnyWord, ""},
          {nullptr, "Return", "", nullptr}},
         nullptr,
         ""},
        {"a prediction of a given name",
         {{"masaa", nullptr, "まさあ", ""}, {nullptr, "Tab", kAnyWord, ""}, {nullptr, "Return", "", nullptr}},
         nullptr,
         ""},
        {"a prediction after a romaji letter not yet kana",
         {{"suzuk", nullptr, "すずｋ", ""}, {nullptr, "Tab", kAnyWord, ""}, {nullptr, "Return", "", nullptr}},
         nullptr,
         ""},
        {"a prediction chosen with Down, the next one with Tab",
         {{"nakamura", nullptr, "なかむら", ""},
          {nullptr, "Down", kAnyWord, ""},
          {nullptr, "Tab", kAnyWord, ""},
          {nullptr, "Return", "", nullptr}},
         nullptr,
         ""},
        {"a prediction after a name converted with Space",
         {{"yamada", nullptr, "やまだ", ""},
          {nullptr, "space", "山田", "", 8},
          {nullptr, "Return", "", "山田"},
          {"tomok", nullptr, "ともｋ", "山田"},
          {nullptr, "Tab", kAnyWord, "山田"},
          {nullptr, "Return", "", nullptr}},
         nullptr,
         ""},
        {"the predictions left with Escape, the name typed on and converted with Space",
         {{"masaa", nullptr, "まさあ", ""},
          {nullptr, "Tab", kAnyWord, ""},
          {nullptr, "Escape", "まさあ", ""},
          {"ki", nullptr, "まさあき", ""},
          {nullptr, "space", "正明", "", 8},
          {nullptr, "Return", "", "正明"}},
         "正明",
         "まさあき"},
        {"converted with Space, then Tab through the conversion's words",
         {{"nakamurabasi", nullptr, "なかむらばし", ""},
          {nullptr, "space", "中村橋", "", 8},
          {nullptr, "Tab", kAnyWord, ""},
          {nullptr, "Return", "", nullptr}},
         nullptr,
         "なかむらばし"},
        {"only the first part of a conversion committed (Ctrl+Down), then the rest",
         {{"yamadatarou", nullptr, "やまだたろう", ""},
          {nullptr, "space", "山田太郎", "", 8},
          {nullptr, "ctrl+Down", "太郎", "山田"},
          {nullptr, "Return", "", "山田太郎"}},
         "山田太郎",
         ""},
        {"a romaji letter left at the end, committed as it stands",
         {{"ken", nullptr, "けｎ", ""}, {nullptr, "Return", "", "けｎ"}},
         "けｎ",
         "けｎ"},
        {"the romaji typed made letters",
         {{"jon", nullptr, "じょｎ", ""}, {nullptr, "F10", "jon", ""}, {nullptr, "Return", "", "jon"}},
         "jon",
         "じょｎ"},
        {"the name replaced by another, and the replacing undone",
         {{"yamada", nullptr, "やまだ", ""},
          {nullptr, "space", "山田", "", 8},
          {nullptr, "Return", "", "山田"},
          {nullptr, "ctrl+a Delete", "", ""},
          {"kimura", nullptr, "きむら", ""},
          {nullptr, "space", "木村", "", 8},
          {nullptr, "Return", "", "木村"},
          {nullptr, "ctrl+z", "", "山田"}},
         "山田",
         "やまだ"},
        {"the replacing undone and redone",
         {{"yamada", nullptr, "やまだ", ""},
          {nullptr, "space", "山田", "", 8},
          {nullptr, "Return", "", "山田"},
          {nullptr, "ctrl+a Delete", "", ""},
          {"kimura", nullptr, "きむら", ""},
          {nullptr, "space", "木村", "", 8},
          {nullptr, "Return", "", "木村"},
          {nullptr, "ctrl+z", "", "山田"},
          {nullptr, "ctrl+shift+z", "", "木村"}},
         "木村",
         "きむら"},
        {"the family name typed in front of the given name",
         {{"tarou", nullptr, "たろう", ""},
          {nullptr, "space", "太郎", "", 8},
          {nullptr, "Return", "", "太郎"},
          {nullptr, "Home", "", "太郎"},
          {"yamada", nullptr, "やまだ", "太郎"},
          {nullptr, "space", "山田", "太郎", 8},
          {nullptr, "Return", "", "山田太郎"}},
         "山田太郎",
         "やまだたろう"},
    };
    for (const Case& typing : cases) {
        SCOPED_TRACE(typing.what);
        qlonglong key = 0;
        editors::frmNewPt* e = openNew(&key);
        PreeditWatch watch(e->Text2);
        ASSERT_TRUE(focus(e->Text2));
        ASSERT_TRUE(inputMethodSwitchedOn());
        bool typed = true;
        for (const Step& s : typing.steps) {
            const AssertionResult played = play(e->Text2, watch, s);
            EXPECT_TRUE(played);
            typed = typed && played;
            if (!played)
                break;
        }
        if (!typed)
            continue;
        ASSERT_TRUE(focus(e->control("Text18"))); // leaving the name box drops full-width spaces
        // A word the input method chose is whichever it offered (it learns from the names before).
        const QString name = typing.name != nullptr ? QString::fromUtf8(typing.name) : e->Text2->text();
        EXPECT_EQ(e->Text2->text(), name);
        EXPECT_EQ(e->Text4->text(), QString::fromUtf8(typing.reading));
        e->Command3->click();
        EXPECT_EQ(stored(key, QStringLiteral("氏名")).toString(), name);
        EXPECT_EQ(stored(key, QStringLiteral("かな氏名")).toString(), QString::fromUtf8(typing.reading));
        EXPECT_TRUE(fx.boxes.isEmpty());
        e->close();
    }
}

TEST_F(RealInputMethod, TheNameAndReadingBoxesSwitchTheInputMethodOnWhenTheyGetTheFocus) {
    qlonglong key = 0;
    editors::frmNewPt* e = openNew(&key);
    ASSERT_TRUE(focus(e->control("Text10")));
    // Once fcitx5 has a focused input context (state 0 before: a new window's context comes up
    // through its own round trips). A request of the name box still under way is dropped once it
    // has lost the focus, and one already sent reached fcitx5 before this question: both go over
    // the one session connection.
    ASSERT_TRUE(waitFor([] { return inputMethodState() > 0; },
                        [] { return "state " + std::to_string(inputMethodState()); },
                        "a focused input context"));
    EXPECT_TRUE(inputMethodSwitchedOff()) << "the postal code box switches it off";
    for (QWidget* box : {static_cast<QWidget*>(e->Text2), static_cast<QWidget*>(e->Text4)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_TRUE(focus(e->control("Text10")));
        controller(QStringLiteral("Deactivate"));
        ASSERT_EQ(inputMethodState(), 1);
        ASSERT_TRUE(focus(box));
        EXPECT_TRUE(inputMethodSwitchedOn());
        EXPECT_EQ(currentInputMethod(), QStringLiteral("mozc"));
    }
}

// Boxes that take no Japanese switch the input method off when they get the focus, whatever the
// name box left it in: romaji typed there stay romaji.
TEST_F(RealInputMethod, BoxesThatTakeNoJapaneseSwitchTheInputMethodOff) {
    qlonglong key = 0;
    editors::frmNewPt* e = openNew(&key);
    for (const char* name : {"Text10", "Text12"}) { // postal code, telephone
        SCOPED_TRACE(name);
        auto* box = e->control<QLineEdit>(name);
        box->clear();
        ASSERT_TRUE(focus(e->Text2));
        ASSERT_TRUE(inputMethodSwitchedOn());
        ASSERT_TRUE(focus(box));
        EXPECT_TRUE(inputMethodSwitchedOff());
        PreeditWatch watch(box);
        EXPECT_TRUE(play(box, watch, {"ka", nullptr, "", "ka"}));
        // Leaving the box commits any composition still open into it.
        ASSERT_TRUE(focus(e->control("Text18")));
        EXPECT_EQ(box->text(), QStringLiteral("ka"));
    }
}

// Japanese boxes switch the input method on again after a box for numbers switched it off: romaji
// typed into the address or the key person become kana.
TEST_F(RealInputMethod, JapaneseBoxesAfterANumberBoxSwitchTheInputMethodOnAgain) {
    qlonglong key = 0;
    editors::frmNewPt* e = openNew(&key);
    for (const char* name : {"Text11", "Text13"}) { // 住所, キーパーソン
        SCOPED_TRACE(name);
        ASSERT_TRUE(click(e->control("Text10"))); // the postal code
        ASSERT_TRUE(inputMethodSwitchedOff());
        auto* box = e->control<QLineEdit>(name);
        ASSERT_TRUE(click(box));
        ASSERT_TRUE(inputMethodSwitchedOn());
        PreeditWatch watch(box);
        EXPECT_TRUE(play(box, watch, {"abc", nullptr, "あｂｃ", ""}));
        EXPECT_TRUE(play(box, watch, {nullptr, "Return", "", "あｂｃ"}));
    }
    e->Command3->click();
    EXPECT_EQ(stored(key, QStringLiteral("住所")).toString(), QStringLiteral("あｂｃ"));
    EXPECT_EQ(stored(key, QStringLiteral("キーパーソン")).toString(), QStringLiteral("あｂｃ"));
}

// A birth date typed right after a Japanese box, the input method on until the click into the
// date: the date box switches it off, and the date typed is the date stored.
TEST_F(RealInputMethod, ADateTypedAfterAJapaneseBoxIsTypedInDigitsAndStored) {
    qlonglong key = 0;
    editors::frmNewPt* e = openNew(&key);
    ASSERT_TRUE(click(e->Text2));
    ASSERT_TRUE(inputMethodSwitchedOn());
    auto* picker = e->control<forms::DTPicker>("DTPicker1");
    ASSERT_TRUE(click(picker->tickBox())); // a new patient has no birth date yet: ticked, today's
    ASSERT_TRUE(waitFor([picker] { return picker->dateEdit()->isEnabled(); },
                        [] { return std::string("the date not ticked"); }, "the date ticked"));
    ASSERT_TRUE(click(picker->dateEdit()));
    ASSERT_TRUE(waitFor([picker] { return picker->dateEdit()->hasFocus(); },
                        [] { return std::string("no focus"); }, "the focus in the birth date"));
    ASSERT_TRUE(inputMethodSwitchedOff());
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                         QStringLiteral("1974/7/19")}));
    EXPECT_TRUE(waitFor([picker] { return picker->value() == QVariant(QDate(1974, 7, 19)); },
                        [picker] { return picker->dateEdit()->text().toStdString(); }, "1974/07/19"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")})); // the entry ends
    ASSERT_TRUE(waitFor([picker] { return !picker->dateEdit()->hasFocus(); },
                        [] { return std::string("the focus still in the date"); }, "the focus gone on"));
    e->Command3->click();
    EXPECT_EQ(stored(key, QStringLiteral("生年月日")).toDate(), QDate(1974, 7, 19));
    EXPECT_TRUE(fx.boxes.isEmpty());
}

// The number of admissions and the liaison examination's time, typed right after the name box
// left the input method on: the boxes switch it off, and what is typed is what is stored. Switched
// on again by hand, what the input method commits in full width is stored in half width.
TEST_F(RealInputMethod, NumbersAndTimesAreStoredAsTyped) {
    addPatient(++chart_);
    const qlonglong liaison =
        addEpisode(chart_, {{QStringLiteral("外入の別"), -1}, {QStringLiteral("リエゾン"), -1}});
    auto* outpatient = openAs<editors::frmOutPt>(liaison);
    qlonglong key = 0;
    editors::frmNewPt* newRecord = openNew(&key);
    const struct {
        const char* what;
        QWidget* editor;
        const char* box;
        qlonglong episode;
        const char* column;
        const char* typed;
        const char* composed; // what the input method shows when switched on by hand
    } cases[] = {
        {"入院回数, the new-record editor", newRecord, "Text18", key, "入院回数", "123", "１２３"},
        {"診察時間, the liaison case's tab", outpatient, "Text40", liaison, "診察時間", "10:30",
         "１０：３０"},
    };
    for (const auto& k : cases) {
        for (const bool byHand : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (byHand ? ", the input method switched on by hand" : ""));
            k.editor->show();
            k.editor->raise(); // the other editor's window may lie over it
            k.editor->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(k.editor));
            auto* name = k.editor->findChild<QLineEdit*>(QStringLiteral("Text2"));
            auto* box = k.editor->findChild<QLineEdit*>(QString::fromLatin1(k.box));
            ASSERT_TRUE(name != nullptr && box != nullptr);
            auto* tabs = k.editor->findChild<QTabWidget*>();
            tabs->setCurrentIndex(0);
            ASSERT_TRUE(click(name));
            ASSERT_TRUE(inputMethodSwitchedOn());
            for (int page = 0; page < tabs->count(); ++page)
                if (tabs->widget(page)->isAncestorOf(box))
                    tabs->setCurrentIndex(page);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(k.editor));
            ASSERT_TRUE(waitFor([box] { return box->isVisible() && box->width() > 10; },
                                [] { return std::string("hidden"); }, "the box shown"));
            box->clear();
            ASSERT_TRUE(click(box));
            ASSERT_TRUE(inputMethodSwitchedOff());
            PreeditWatch watch(box);
            if (byHand) {
                controller(QStringLiteral("Activate"));
                ASSERT_TRUE(inputMethodSwitchedOn());
                EXPECT_TRUE(play(box, watch, {k.typed, nullptr, k.composed, ""}));
                EXPECT_TRUE(play(box, watch, {nullptr, "Return", "", k.typed}));
            } else {
                EXPECT_TRUE(play(box, watch, {k.typed, nullptr, "", k.typed}));
            }
            k.editor->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
            EXPECT_EQ(stored(k.episode, QString::fromUtf8(k.column)).toString(),
                      QString::fromLatin1(k.typed));
        }
    }
    EXPECT_TRUE(fx.boxes.isEmpty());
}

// A date pasted into a date box from its context menu (a right click, 貼り付け(P) clicked) or with
// the middle button (the selection) is the date stored.
TEST_F(RealInputMethod, ADatePastedFromTheContextMenuOrWithTheMiddleButtonIsStored) {
    addPatient(++chart_, {{QStringLiteral("生年月日"), QStringLiteral("1968-03-05")}});
    const qlonglong key = addEpisode(chart_, {{QStringLiteral("入院日"), QStringLiteral("2024-07-01")}});
    auto* e = openAs<editors::frmInPt>(key);
    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e));
    forms::DTPicker* picker = e->DTPicker1;
    QWidget* date = picker->dateEdit();
    const QPoint at = date->mapToGlobal(date->rect().center());
    const QString point[] = {QString::number(at.x()), QString::number(at.y())};

    // The menu runs an event loop of its own until an item is chosen: chosen from within it.
    QApplication::clipboard()->setText(QStringLiteral("1974/07/19"));
    struct MenuWatch : QObject {
        AssertionResult chosen = AssertionFailure() << "no context menu";
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* menu = qobject_cast<QMenu*>(watched);
            if (menu == nullptr || event->type() != QEvent::Show)
                return false;
            QMetaObject::invokeMethod(
                menu,
                [this, menu] {
                    QAction* paste = nullptr;
                    for (QAction* a : menu->actions())
                        if (a->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste") && a->isEnabled())
                            paste = a;
                    if (paste == nullptr) {
                        chosen = AssertionFailure() << "no paste item in the menu";
                        menu->close();
                        return;
                    }
                    const QPoint item = menu->mapToGlobal(menu->actionGeometry(paste).center());
                    chosen = xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                      QString::number(item.x()), QString::number(item.y()),
                                      QStringLiteral("click"), QStringLiteral("1")});
                },
                Qt::QueuedConnection);
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), point[0], point[1],
                         QStringLiteral("click"), QStringLiteral("3")}));
    EXPECT_TRUE(waitFor([picker] { return picker->value() == QVariant(QDate(1974, 7, 19)); },
                        [date] { return static_cast<QDateEdit*>(date)->text().toStdString(); },
                        "1974/07/19"));
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(watch.chosen);

    QApplication::clipboard()->setText(QStringLiteral("2001/02/03"), QClipboard::Selection);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), point[0], point[1],
                         QStringLiteral("click"), QStringLiteral("2")}));
    EXPECT_TRUE(waitFor([picker] { return picker->value() == QVariant(QDate(2001, 2, 3)); },
                        [date] { return static_cast<QDateEdit*>(date)->text().toStdString(); },
                        "2001/02/03"));
    e->Command3->click();
    EXPECT_EQ(stored(key, QStringLiteral("生年月日")).toDate(), QDate(2001, 2, 3));
    EXPECT_TRUE(fx.boxes.isEmpty());
}

TEST(RealInputMethodSearch, TheSearchBoxSwitchesTheInputMethodOnAndFindsTheKanaTyped) {
    ASSERT_TRUE(sessionReady());
    list_tests::ListFixture f;
    lists::ListForm* w = f.open(lists::Kind::InPts);
    ASSERT_NE(w, nullptr);
    PreeditWatch watch(w->Text1);
    ASSERT_TRUE(focus(w->Text1));
    ASSERT_TRUE(inputMethodSwitchedOn());
    ASSERT_TRUE(play(w->Text1, watch, {"yamada", nullptr, "やまだ", ""}));
    ASSERT_TRUE(play(w->Text1, watch, {nullptr, "Return", "", "やまだ"}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")})); // Enter searches
    EXPECT_TRUE(QTest::qWaitFor([w] { return list_tests::shownEpisodes(w) == QList<int>{2}; }, kWaitMs))
        << "the episode of 山田花子 only";
    EXPECT_TRUE(f.boxes.isEmpty());
}

// After a kana search the input method is on; a chart ID typed next is typed in digits, the box
// switching the input method off, or (switched on again by hand) committed in full width and
// taken as the digits it shows. Either way the patient is found.
TEST(RealInputMethodSearch, AChartIdTypedAfterAKanaSearchIsFound) {
    ASSERT_TRUE(sessionReady());
    list_tests::ListFixture f;
    lists::ListForm* w = f.open(lists::Kind::InPts);
    ASSERT_NE(w, nullptr);
    PreeditWatch watch(w->Text1);
    ASSERT_TRUE(click(w->Text1));
    ASSERT_TRUE(inputMethodSwitchedOn());
    ASSERT_TRUE(play(w->Text1, watch, {"yamada", nullptr, "やまだ", ""}));
    ASSERT_TRUE(play(w->Text1, watch, {nullptr, "Return", "", "やまだ"}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(QTest::qWaitFor([w] { return list_tests::shownEpisodes(w) == QList<int>{2}; }, kWaitMs));

    ASSERT_TRUE(click(w->Option1)); // カルテID
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->Option1->isChecked(); }, kWaitMs));
    for (const bool switchedOnByHand : {false, true}) {
        SCOPED_TRACE(switchedOnByHand ? "the input method switched on by hand" : "as the box left it");
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F5")})); // the whole list again
        ASSERT_TRUE(QTest::qWaitFor([w] { return list_tests::shownEpisodes(w).size() > 1; }, kWaitMs));
        ASSERT_TRUE(click(w->Text1));
        ASSERT_TRUE(inputMethodSwitchedOff());
        // (Ctrl+A is the list window's own shortcut.)
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home"),
                             QStringLiteral("BackSpace")}));
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->Text1->text().isEmpty(); }, kWaitMs));
        if (switchedOnByHand) {
            controller(QStringLiteral("Activate"));
            ASSERT_TRUE(inputMethodSwitchedOn());
            EXPECT_TRUE(play(w->Text1, watch, {"12", nullptr, "１２", ""}));
            EXPECT_TRUE(play(w->Text1, watch, {nullptr, "Return", "", "12"}));
        } else {
            EXPECT_TRUE(play(w->Text1, watch, {"12", nullptr, "", "12"}));
        }
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")})); // Enter searches
        EXPECT_TRUE(QTest::qWaitFor([w] { return list_tests::shownEpisodes(w) == QList<int>{2}; }, kWaitMs))
            << "the admission of chart 12";
    }
    EXPECT_TRUE(f.boxes.isEmpty());
}

} // namespace
} // namespace editor_tests
