/*
 * Checks how the reading of a name is gathered while the name is typed through an input method.
 * Boxes joins a name box to a reading box and plays the input method's part: it notes key presses,
 * then sends the preedit, conversion and commit events that would follow, and the tests compare
 * the text in the reading box. The order matters, as a key has to be noted before the event it
 * causes. The NameReading tests work without widgets and feed edits straight to the object that
 * keeps a name and its reading together.
 */
#include "core/imecomp.h"
#include "platform/ime/keys.h"
#include "support/printers.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keys as the X server names them.
constexpr quint32 kSpace = 0x20;
// These values go to press(); key() takes Qt::Key values, which number the same keys differently,
// so the two cannot be exchanged.
constexpr quint32 kTab = 0xff09;
constexpr quint32 kDown = 0xff54;
constexpr quint32 kEscape = 0xff1b;
constexpr quint32 kF10 = 0xffc7;

// The two boxes with the capture running between them for as long as the object lives.
struct Boxes {
    QLineEdit name;
    QLineEdit reading;
    Boxes(const QString& nameText, int caret, const QString& readingText, int mode) {
        name.setText(nameText);
        name.setCursorPosition(caret);
        reading.setText(readingText);
        core::SetReadingConversion(mode);
        // Comes last, because the capture starts from what the boxes hold: with an empty name it
        // empties the reading at once, so a reading set earlier survives only beside a name.
        core::CaptureImeReading(&name, &reading);
    }
    // The destructor's body runs before the members are destroyed, so the capture lets go of the
    // boxes while both still exist. It also frees the way for the next Boxes, as the hook is not
    // tied to one object.
    ~Boxes() { core::UnhookImeInput(); }

    // The kana being typed, as the input method shows them (underlined).
    void preedit(const QString& text) {
        // The format is what sets kana being typed apart from a conversion in these events; the
        // text alone cannot, since まさあ is sent both ways in the tests below.
        QTextCharFormat typing;
        typing.setUnderlineStyle(QTextCharFormat::DashUnderline);
        send(text, typing);
    }
    // What the input method shows converted (highlighted).
    void converted(const QString& text) {
        QTextCharFormat shown;
        shown.setBackground(Qt::darkBlue);
        shown.setForeground(Qt::white);
        send(text, shown);
    }
    // A key pressed, as the window system delivers it before the input method takes it.
    static void press(quint32 keysym) { ime::notePress(keysym); }
    // A commit, with the preedit the same event starts (as a key typed after a conversion may).
    void commit(const QString& text, const QString& nextPreedit = {}, bool nextConverted = false) {
        // One event can carry both: Qt first puts the commit string into the text in place of the
        // old preedit, then shows the new preedit.
        QInputMethodEvent e(nextPreedit, nextPreedit.isEmpty() ? QList<QInputMethodEvent::Attribute>{}
                                                               : attributes(nextPreedit, nextConverted));
        e.setCommitString(text);
        QApplication::sendEvent(&name, &e);
    }
    // Types the kana one step at a time, presses `key` (none: 0), shows `shown` converted (none:
    // null) and commits.
    void type(const std::vector<const char*>& preedits, quint32 key, const char* shown,
              const QString& committed) {
        // Each entry is the whole preedit at that step, not the letter added. An empty entry ends
        // the composition, as Escape or the last Backspace does.
        for (const char* p : preedits)
            preedit(QString::fromUtf8(p));
        // The key is noted after the kana and before the converted text, the order in which they
        // arrive when the input method keeps up with the typing.
        if (key != 0)
            press(key);
        if (shown != nullptr)
            converted(QString::fromUtf8(shown));
        commit(committed);
    }
    // Goes to the name box as an ordinary key event and notes no key for the input method: this is
    // typing with the input method closed.
    void key(QEvent::Type type, int key, const QString& text = {}) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(&name, &e);
    }

private:
    // Builds what an input method attaches to a preedit that comes along with a commit: one format
    // over the whole text and the cursor at its end.
    static QList<QInputMethodEvent::Attribute> attributes(const QString& text, bool converting) {
        QTextCharFormat f;
        if (converting)
            f.setBackground(Qt::darkBlue);
        else
            f.setUnderlineStyle(QTextCharFormat::DashUnderline);
        return {{QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()), f},
                {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, {}}};
    }
    // An empty text is sent without attributes and so clears the preedit. sendEvent delivers at
    // once, so the reading can be checked on the next line.
    void send(const QString& text, const QTextCharFormat& format) {
        QInputMethodEvent e(text, text.isEmpty() ? QList<QInputMethodEvent::Attribute>{}
                                                 : QList<QInputMethodEvent::Attribute>{
                                                       {QInputMethodEvent::TextFormat, 0,
                                                        static_cast<int>(text.size()), format}});
        QApplication::sendEvent(&name, &e);
    }
};

} // namespace

TEST(Imecomp, CommittedConversionsAddTheirReading) {
    struct Case {
        const char* what;
        const char* name;
        // Where the new text goes in, and with it the reading: after 山 the reading やま becomes
        // やまたなか, while before 田 the reading だ becomes やまだ.
        int caret;
        const char* reading;
        // 36 gives the reading in full-width hiragana; 0 leaves it in half-width katakana, as ｻﾄｳ
        // for さとう.
        int mode;
        std::vector<const char*> preedits;
        quint32 key;
        const char* shown;
        const char* committed;
        // The whole text of the reading box afterwards, including what it held before.
        const char* expected;
    };
    // Space or the conversion key turns exactly the kana typed into kanji, so those kana are the
    // reading. A prediction may go further than the kana (まさあ for 聖陽), so its kanji get none. Text
    // committed in kana is its own reading. A romaji letter left at the end is read as ん if it is
    // an n (けｎ for 県 gives けん), is kept if the committed text has it too (鈴k gives すずｋ), and
    // otherwise leaves the reading empty (ともｋ for 友).
    const Case cases[] = {
        {"caret after the text: the reading appended, in full-width hiragana",
         "山",
         1,
         "やま",
         36,
         {"た", "たn", "たな", "たなか"},
         kSpace,
         "田中",
         "田中",
         "やまたなか"},
        {"caret at the start: the reading in front",
         "田",
         0,
         "だ",
         36,
         {"や", "やま"},
         kSpace,
         "山",
         "山",
         "やまだ"},
        {"no conversion chosen: half-width",
         "",
         0,
         "",
         0,
         {"さ", "さと", "さとう"},
         kSpace,
         "佐藤",
         "佐藤",
         "ｻﾄｳ"},
        {"voiced kana survive the trip through half-width katakana",
         "",
         0,
         "",
         36,
         {"が", "がっ", "がっこ", "がっこう"},
         kSpace,
         "学校",
         "学校",
         "がっこう"},
        {"converted with the conversion key",
         "",
         0,
         "",
         36,
         {"や", "やま", "やまだ"},
         0xff23,
         "山田",
         "山田",
         "やまだ"},
        {"typed in katakana mode",
         "",
         0,
         "",
         36,
         {"コ", "コバ", "コバヤ", "コバヤシ"},
         kSpace,
         "小林",
         "小林",
         "こばやし"},
        // Kana are their own reading, however they were chosen.
        {"katakana typed as it is", "", 0, "", 36, {}, 0, nullptr, "ヴィクトル", "ゔぃくとる"},
        {"half-width kana typed as they are", "", 0, "", 36, {}, 0, nullptr, "ﾔﾏﾀﾞ", "やまだ"},
        {"a kana word from the predictions",
         "",
         0,
         "",
         36,
         {"や", "やま"},
         kTab,
         "ヤマダ",
         "ヤマダ",
         "やまだ"},
        // Words from the predictions: the kana typed are only their beginning.
        {"a prediction chosen with Tab", "", 0, "", 36, {"ま", "まさ", "まさあ"}, kTab, "聖陽", "聖陽", ""},
        {"a prediction after a romaji letter", "", 0, "", 36, {"す", "すず", "すずｋ"}, kTab, "鈴", "鈴", ""},
        {"a prediction chosen with Down",
         "",
         0,
         "",
         36,
         {"な", "なか", "なかむ", "なかむら"},
         kDown,
         "中村橋",
         "中村橋",
         ""},
        {"a prediction clicked in the input method's list",
         "",
         0,
         "",
         36,
         {"と", "とも", "ともｋ"},
         0,
         "友",
         "友",
         ""},
        {"a prediction committed straight from the kana typed",
         "",
         0,
         "",
         36,
         {"た", "たか", "たかは"},
         0,
         nullptr,
         "高橋",
         ""},
        {"a commit with nothing typed before it: kanji tell no reading",
         "",
         0,
         "",
         36,
         {},
         0,
         nullptr,
         "山",
         ""},
        {"a digit with nothing typed before it", "", 0, "", 36, {}, 0, nullptr, "１", "１"},
        // Romaji letters not yet made kana.
        {"committed as they stand: read as typed, the letter a letter",
         "",
         0,
         "",
         36,
         {"ｋ", "け", "けｎ"},
         0,
         nullptr,
         "けｎ",
         "けｎ"},
        {"in katakana mode", "", 0, "", 36, {"ｋ", "ケ", "ケｎ"}, 0, nullptr, "ケｎ", "けｎ"},
        {"the whole made letters (F10): the kana and the letter typed",
         "",
         0,
         "",
         36,
         {"ｊ", "じょ", "じょｎ"},
         kF10,
         "jon",
         "jon",
         "じょｎ"},
        {"converted, the letter kept",
         "",
         0,
         "",
         36,
         {"す", "すず", "すずｋ"},
         kSpace,
         "鈴k",
         "鈴k",
         "すずｋ"},
        {"converted, a final n read as ん", "", 0, "", 36, {"ｋ", "け", "けｎ"}, kSpace, "県", "県", "けん"},
        {"converted, an n within",
         "",
         0,
         "",
         36,
         {"か", "かｎ", "かんｄ", "かんだ"},
         kSpace,
         "神田",
         "神田",
         "かんだ"},
        {"converted, another letter dropped",
         "",
         0,
         "",
         36,
         {"と", "とも", "ともｋ"},
         kSpace,
         "友",
         "友",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that no kana or noted key carries over from the case before.
        Boxes b(QString::fromUtf8(c.name), c.caret, QString::fromUtf8(c.reading), c.mode);
        b.type(c.preedits, c.key, c.shown, QString::fromUtf8(c.committed));
        EXPECT_EQ(b.reading.text(), QString::fromUtf8(c.expected)) << c.committed;
    }
}

// Which key ended the typing decides, whatever came before or after it.
TEST(Imecomp, TheKeyThatEndedTheTypingTellsAConversionFromAPrediction) {
    {
        SCOPED_TRACE("Tab showed the predictions, Escape went back to the kana, more typed and converted");
        // Tab alone would mark a prediction and leave no reading. Going back to the kana and
        // typing on makes Space the key that ends the typing, so the reading is まさあき.
        Boxes b(QString(), 0, QString(), 36);
        b.preedit(QStringLiteral("まさあ"));
        Boxes::press(kTab);
        b.converted(QStringLiteral("正明"));
        Boxes::press(kEscape);
        b.preedit(QStringLiteral("まさあ"));
        // For Latin letters the X key value equals the character code, so the plain character can
        // be passed.
        Boxes::press('k');
        b.preedit(QStringLiteral("まさあｋ"));
        Boxes::press('i');
        b.preedit(QStringLiteral("まさあき"));
        Boxes::press(kSpace);
        b.converted(QStringLiteral("正明"));
        b.commit(QStringLiteral("正明"));
        EXPECT_EQ(b.reading.text(), QStringLiteral("まさあき"));
    }
    {
        SCOPED_TRACE("converted, then Tab and Space go through the conversion's candidates");
        // Space has already ended the typing when Tab comes, so Tab only moves among the
        // candidates. The reading stays やまだ even for the mixed 山だ.
        Boxes b(QString(), 0, QString(), 36);
        b.preedit(QStringLiteral("やまだ"));
        Boxes::press(kSpace);
        b.converted(QStringLiteral("山田"));
        Boxes::press(kTab);
        b.converted(QStringLiteral("やまだ"));
        Boxes::press(kSpace);
        b.converted(QStringLiteral("山だ"));
        b.commit(QStringLiteral("山だ"));
        EXPECT_EQ(b.reading.text(), QStringLiteral("やまだ"));
    }
    {
        SCOPED_TRACE("the whole name and Space typed before the input method showed any of it");
        Boxes b(QString(), 0, QString(), 36);
        // All seven keys are noted before the first preedit arrives, which is why type() is given
        // no key of its own. The letters must not be taken for the key that ended the typing;
        // Space must, and it gives やまだ.
        for (const quint32 k : std::initializer_list<quint32>{'y', 'a', 'm', 'a', 'd', 'a', kSpace})
            Boxes::press(k);
        b.type({"ｙ", "や", "やｍ", "やま", "やまｄ", "やまだ"}, 0, "山田", QStringLiteral("山田"));
        EXPECT_EQ(b.reading.text(), QStringLiteral("やまだ"));
    }
    {
        SCOPED_TRACE("Tab, then Space for the next prediction, both before the input method answered");
        Boxes b(QString(), 0, QString(), 36);
        b.preedit(QStringLiteral("まさあ"));
        // Two keys wait when the first highlighted text arrives. Tab came first and ended the
        // typing, so the later Space does not make a conversion of it, and 正章 gets no reading.
        Boxes::press(kTab);
        Boxes::press(kSpace);
        b.converted(QStringLiteral("正明"));
        b.converted(QStringLiteral("正章"));
        b.commit(QStringLiteral("正章"));
        EXPECT_EQ(b.reading.text(), QString());
    }
    {
        SCOPED_TRACE("a kana conversion shown highlighted, then converted on to kanji");
        Boxes b(QString(), 0, QString(), 36);
        b.preedit(QStringLiteral("まさあ"));
        Boxes::press(kSpace);
        // The highlighted text equals the kana typed but is already a conversion. It must not
        // start a new composition, and the second Space goes on from it with まさあ still the
        // reading.
        b.converted(QStringLiteral("まさあ"));
        Boxes::press(kSpace);
        b.converted(QStringLiteral("真さあ"));
        b.commit(QStringLiteral("真さあ"));
        EXPECT_EQ(b.reading.text(), QStringLiteral("まさあ"));
    }
}

// Only the first part of a conversion committed (the rest still shown): what part of the kana it
// read is not told, so neither part has a reading; the next name typed has its own.
TEST(Imecomp, APartOfAConversionCommittedAloneHasNoReading) {
    // Input methods may show the rest in either way, and both have to end the same: やまだたろう cannot
    // be split between 山田 and 太郎, so the reading stays empty even once both are in the name.
    for (const bool sameEvent : {false, true}) {
        SCOPED_TRACE(sameEvent ? "the rest shown by the commit's own event"
                               : "the rest shown by the next event");
        Boxes b(QString(), 0, QString(), 36);
        b.preedit(QStringLiteral("やまだたろう"));
        Boxes::press(kSpace);
        b.converted(QStringLiteral("山田太郎"));
        if (sameEvent) {
            // The last argument highlights 太郎, so that it counts as the rest of the conversion and
            // not as new kana.
            b.commit(QStringLiteral("山田"), QStringLiteral("太郎"), true);
        } else {
            b.commit(QStringLiteral("山田"));
            b.converted(QStringLiteral("太郎"));
        }
        b.commit(QStringLiteral("太郎"));
        EXPECT_EQ(b.name.text(), QStringLiteral("山田太郎"));
        EXPECT_EQ(b.reading.text(), QString());
        // With the name emptied the unknown reading is gone too, and 木村 starts afresh.
        b.name.clear();
        b.type({"き", "きむ", "きむら"}, kSpace, "木村", QStringLiteral("木村"));
        EXPECT_EQ(b.reading.text(), QStringLiteral("きむら"));
    }
}

// Neither the kana nor the conversion shown reaches the reading before a commit. The name is not
// empty here; in an empty box the preedit alone would clear the old reading.
TEST(Imecomp, CompositionWithoutCommitAddsNothing) {
    Boxes b(QStringLiteral("山"), 1, QStringLiteral("やま"), 36);
    b.preedit(QStringLiteral("た"));
    Boxes::press(kSpace);
    b.converted(QStringLiteral("田"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やま"));
}

TEST(Imecomp, ACancelledOrErasedCompositionLeavesNoKanaForTheNextCommit) {
    Boxes b(QStringLiteral("田中"), 2, QStringLiteral("たなか"), 36);
    // The empty preedit has to drop やまだ. Otherwise the space committed next would bring those kana
    // along instead of being read as itself.
    b.type({"や", "やま", "やまだ", ""}, 0, nullptr, QStringLiteral("　")); // Escape, then a full-width space
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　"));
    b.type({"や", "やま", "やまだ", "やま", "や", ""}, 0, nullptr,
           QStringLiteral("１")); // erased with Backspace
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　１"));
    // Converted, back to the kana with Escape, shortened, converted again.
    b.preedit(QStringLiteral("やまだ"));
    Boxes::press(kSpace);
    b.converted(QStringLiteral("山田"));
    Boxes::press(kEscape);
    // The last preedit before Space counts, not the longest: やまだ was shortened to やま, so 山 adds
    // やま.
    b.type({"やまだ", "やま"}, kSpace, "山", QStringLiteral("山"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　１やま"));
}

TEST(Imecomp, ACommitThatArrivesWithTheNextPreeditHasTheReadingOfTheCompositionBeforeIt) {
    Boxes b(QString(), 0, QString(), 36);
    b.preedit(QStringLiteral("やまだ"));
    Boxes::press(kSpace);
    b.converted(QStringLiteral("山田"));
    // The event already holds ｔ, the start of the next name, but the commit belongs to the
    // composition before it. The reading takes やまだ, and ｔ grows into たろう, which is appended by the
    // second commit.
    b.commit(QStringLiteral("山田"), QStringLiteral("ｔ"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やまだ"));
    b.type({"た", "たろ", "たろう"}, kSpace, "太郎", QStringLiteral("太郎"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やまだたろう"));
}

// A reading left beside an empty name belongs to no text, so the first input clears it. Composing
// over a selection of the whole text counts as starting in an empty box, since nothing of the old
// name remains.
TEST(Imecomp, InputStartingInAnEmptyNameBoxEmptiesTheReading) {
    struct Case {
        const char* name;
        bool selectAll;
        bool composes; // a preedit first, else a text committed at once
        bool emptied;
        const char* what;
    };
    const Case cases[] = {
        {"", false, true, true, "a composition in an empty box"},
        {"", false, false, true, "a commit with no composition, in an empty box"},
        {"田中", true, true, true, "a composition over the whole of the text"},
        {"田中", false, true, false, "a composition after the text"},
    };
    for (const Case& c : cases) {
        Boxes b(QString::fromUtf8(c.name), 2, QStringLiteral("たなか"), 36);
        // Put back after the capture has started, because the constructor's capture empties the
        // reading of an empty name.
        b.reading.setText(QStringLiteral("たなか")); // left behind by an emptied name box
        if (c.selectAll)
            b.name.selectAll();
        if (c.composes) {
            b.preedit(QStringLiteral("た"));
            // The reading is cleared by the first preedit already, not only by the commit.
            EXPECT_EQ(b.reading.text().isEmpty(), c.emptied) << c.what;
        } else {
            b.commit(QStringLiteral("　"));
            // Clearing comes before the committed text is added, so the space itself stays: the
            // result is either the space alone or たなか followed by it.
            EXPECT_EQ(b.reading.text(), c.emptied ? QStringLiteral("　") : QStringLiteral("たなか　"))
                << c.what;
        }
    }
}

TEST(Imecomp, KeysTypedWithTheInputMethodClosed) {
    Boxes b(QStringLiteral("Sato"), 4, QStringLiteral("さと"), 36);
    b.key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    b.key(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"));
    // Return carries a text as well, \r, yet it is a control character and leaves the reading at
    // さとa1.
    b.key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("さとa1"))
        << "printable characters unconverted, control characters not";
    b.key(QEvent::KeyPress, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("さとa")) << "the character taken out of the name";

    // A release clears the reading only if the name box is empty by then. Here it still holds
    // text, so the reading stays; below, the box has been cleared before Delete is released.
    b.key(QEvent::KeyRelease, Qt::Key_Backspace);
    EXPECT_FALSE(b.reading.text().isEmpty()) << "the name box still holds text";
    b.name.clear();
    b.key(QEvent::KeyRelease, Qt::Key_Delete);
    EXPECT_TRUE(b.reading.text().isEmpty());
}

TEST(Imecomp, CaptureWithAnEmptyNameEmptiesTheReading) {
    Boxes b(QString(), 0, QStringLiteral("たなか"), 36);
    // Nothing has been typed: starting the capture beside an empty name is enough to clear the
    // reading.
    EXPECT_TRUE(b.reading.text().isEmpty());
}

// Half-width katakana and their voicing marks count as single-byte, and so does an empty string;
// one full-width character is enough to make the answer false.
TEST(Imecomp, SingleByteTest) {
    EXPECT_TRUE(core::IsSingleByteString(QString()));
    EXPECT_TRUE(core::IsSingleByteString(QStringLiteral("ｶﾞｯｺｳ abc")));
    EXPECT_FALSE(core::IsSingleByteString(QStringLiteral("ｶﾞｯｺｳ学")));
    EXPECT_FALSE(core::IsSingleByteString(QStringLiteral("が")));
}

// ---- The reading kept with its name ------------------------------------------------------------

namespace {

// Negative, so that it cannot be taken for an edit position, which starts at 0.
constexpr int kUndo = -1; // the step goes back (or forth) to an earlier name

struct Step {
    // The whole name once the step is done. The step gives no length, so what was removed has to
    // be found by comparing this with the name before.
    const char* after;
    int at;            // where the edit begins at the latest; kUndo
    const char* added; // what the edit inserts with a known reading, or null
    const char* addedReading;
    const char* reading; // the reading then
};

} // namespace

// A name is made of parts with a reading each. Kana and letters are parts by themselves, while
// kanji converted or loaded together are read as a whole and cannot be split.
TEST(NameReading, TheReadingFollowsEveryEditOrIsEmptiedWhereItCannot) {
    struct Case {
        const char* what;
        const char* name;
        const char* reading;
        std::vector<Step> steps;
    };
    // With 山田 read as a whole, putting 本 (もと) inside leaves no reading for 山本田. It is still
    // missing for 山本 and returns as もと once 本 stands alone. Blanks are the exception: one inside
    // 山田太郎 does not break the part, and やまだたろう is kept. For 田田, read ただ, the name after a deletion
    // is the same whichever letter went, so the position decides: 0 leaves だ, 1 leaves the first
    // letter's reading.
    const Case cases[] = {
        {"conversions after the name, before it and between its parts",
         "田中",
         "たなか",
         {{"田中太郎", 2, "太郎", "たろう", "たなかたろう"},
          {"　田中太郎", 0, "　", "　", "　たなかたろう"},
          {"　田中　太郎", 3, "　", "　", "　たなか　たろう"}}},
        {"a part deleted takes its reading along",
         "田中",
         "たなか",
         {{"田中太郎", 2, "太郎", "たろう", "たなかたろう"}, {"田中", 2, nullptr, nullptr, "たなか"}}},
        {"a conversion inside a part read as a whole: no reading until that part is gone",
         "山田",
         "やまだ",
         {{"山本田", 1, "本", "もと", ""},
          {"山本", 2, nullptr, nullptr, ""},
          {"本", 0, nullptr, nullptr, "もと"}}},
        {"a letter deleted from a part read as a whole",
         "山田太郎",
         "やまだたろう",
         {{"山田太", 3, nullptr, nullptr, ""}, {"山田太朗", 3, "朗", "ろう", ""}}},
        {"kana and letters are edited letter by letter",
         "やまだ Smith",
         "やまだ Smith",
         {{"やだ Smith", 1, nullptr, nullptr, "やだ Smith"},
          {"や山だ Smith", 1, "山", "やま", "ややまだ Smith"},
          {"や山だ Smyth", 7, "y", "y", "ややまだ Smyth"}}},
        {"text put in without a reading (a paste), then taken out again",
         "山田",
         "やまだ",
         {{"山田太郎", 4, nullptr, nullptr, ""}, {"山田", 2, nullptr, nullptr, "やまだ"}}},
        {"blanks put into and taken out of a part read as a whole",
         "山田太郎",
         "やまだたろう",
         {{"山田 太郎", 2, " ", " ", "やまだたろう"}, {"山田太郎", 2, nullptr, nullptr, "やまだたろう"}}},
        {"a name loaded without its reading gets none from what is added",
         "山田",
         "",
         {{"山田太郎", 2, "太郎", "たろう", ""}}},
        {"a reading left beside an empty name goes with the first edit",
         "",
         "たなか",
         {{"太郎", 0, "太郎", "たろう", "たろう"}}},
        {"of the same letter twice, the caret tells which went",
         "",
         "",
         {{"田", 0, "田", "た", "た"},
          {"田田", 1, "田", "だ", "ただ"},
          {"田", 0, nullptr, nullptr, "だ"},
          {"田田", 1, "田", "ぢ", "だぢ"},
          {"田", 1, nullptr, nullptr, "だ"}}},
        {"Undo and Redo go back to the reading each name had",
         "山田",
         "やまだ",
         {{"", 0, nullptr, nullptr, ""},
          {"木村", 0, "木村", "きむら", "きむら"},
          {"山田", kUndo, nullptr, nullptr, "やまだ"},
          {"", kUndo, nullptr, nullptr, ""},
          {"木村", kUndo, nullptr, nullptr, "きむら"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion mode is not tied to an object, so it is set here instead of being taken
        // over from an earlier test.
        core::SetReadingConversion(core::kReadingFullWidthHiragana);
        core::NameReading n;
        n.reset(QString::fromUtf8(c.name), QString::fromUtf8(c.reading));
        for (const Step& s : c.steps) {
            const QString after = QString::fromUtf8(s.after);
            if (s.at == kUndo) {
                // Only the name is given: the reading comes from what the object remembers for it,
                // so 山田 has やまだ again although the name was empty and then 木村 in between.
                EXPECT_TRUE(n.restore(after)) << s.after;
            } else if (s.added != nullptr) {
                const QString added = QString::fromUtf8(s.added);
                // With the inserted text and its reading known, change() can give the new part a
                // reading of its own.
                EXPECT_TRUE(n.change(after, s.at, &added, QString::fromUtf8(s.addedReading))) << s.after;
            } else {
                // Without them the step is a deletion or a paste. Pasted text has no reading,
                // which empties the whole reading until that text is taken out again.
                EXPECT_TRUE(n.change(after, s.at)) << s.after;
            }
            EXPECT_EQ(n.name(), after);
            EXPECT_EQ(n.reading(), QString::fromUtf8(s.reading)) << s.after;
        }
    }
}

// 太郎 was announced but only 太 arrived, as when a box cuts off the input. たろう would then be the
// wrong reading, so change() returns false and leaves name and reading as they were.
TEST(NameReading, AnEditThatInsertsOtherThanTheTextExpectedChangesNothing) {
    core::NameReading n;
    n.reset(QStringLiteral("山田"), QStringLiteral("やまだ"));
    const QString expected = QStringLiteral("太郎");
    EXPECT_FALSE(n.change(QStringLiteral("山田太"), 2, &expected, QStringLiteral("たろう")));
    EXPECT_EQ(n.name(), QStringLiteral("山田"));
    EXPECT_EQ(n.reading(), QStringLiteral("やまだ"));
    // restore() only goes back to names the object has held. 山田太郎 never became one, because the
    // edit above was refused.
    EXPECT_FALSE(n.restore(QStringLiteral("山田太郎")));
}
