#include "core/imecomp.h"
#include "support/printers.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Boxes {
    QLineEdit name;
    QLineEdit reading;
    Boxes(const QString& nameText, int caret, const QString& readingText, int mode) {
        name.setText(nameText);
        name.setCursorPosition(caret);
        reading.setText(readingText);
        core::SetReadingConversion(mode);
        core::CaptureImeReading(&name, &reading);
    }
    ~Boxes() { core::UnhookImeInput(); }

    void preedit(const QString& text) {
        QInputMethodEvent e(text, {});
        QApplication::sendEvent(&name, &e);
    }
    // A commit, with the preedit the same event starts (as a key typed after a conversion may).
    void commit(const QString& text, const QString& nextPreedit = {}) {
        QInputMethodEvent e(nextPreedit, {});
        e.setCommitString(text);
        QApplication::sendEvent(&name, &e);
    }
    // Types the kana one step at a time, converts, and commits.
    void type(const std::vector<const char*>& preedits, const QString& committed) {
        for (const char* p : preedits)
            preedit(QString::fromUtf8(p));
        commit(committed);
    }
    void key(QEvent::Type type, int key, const QString& text = {}) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(&name, &e);
    }
};

} // namespace

TEST(Imecomp, CommittedConversionsAddTheirReading) {
    struct Case {
        const char* name;
        int caret;
        const char* reading;
        int mode;
        std::vector<const char*> preedits;
        const char* committed;
        const char* expected;
    };
    const Case cases[] = {
        // caret after the text: the reading is appended, in full-width hiragana
        {"山", 1, "やま", 36, {"た", "たn", "たな", "たなか", "田中"}, "田中", "やまたなか"},
        // caret at the start: the reading goes in front
        {"田", 0, "だ", 36, {"や", "やま", "山"}, "山", "やまだ"},
        // no conversion chosen: half-width
        {"", 0, "", 0, {"さ", "さと", "さとう", "佐藤"}, "佐藤", "ｻﾄｳ"},
        // katakana typed as it is: its own reading
        {"", 0, "", 36, {}, "ヴィクトル", "ゔぃくとる"},
        // half-width kana typed as they are
        {"", 0, "", 36, {}, "ﾔﾏﾀﾞ", "やまだ"},
        // a commit with no kana behind it is its own reading; kanji keep no one-byte form
        {"", 0, "", 36, {}, "山", "山"},
        // voiced kana survive the trip through half-width katakana
        {"", 0, "", 36, {"が", "がっ", "がっこ", "がっこう", "学校"}, "学校", "がっこう"},
        // a prediction: the kana typed are the head of the word chosen, the analyser reads the rest
        {"", 0, "", 36, {"た", "たか", "たかは", "高橋"}, "高橋", "たかはし"},
        {"", 0, "", 36, {"と", "とう", "とうきょ", "東京", "東京都"}, "東京都", "とうきょうと"},
        {"", 0, "", 36, {"や", "やま", "ヤマダ"}, "ヤマダ", "やまだ"}, // a kana prediction is its own reading
        // typed in katakana mode, the typed head is kept as the reading's head
        {"", 0, "", 36, {"コ", "コバ", "コバヤ", "小林"}, "小林", "こばやし"},
        // the analyser reads the commit otherwise: the kana typed stand
        {"", 0, "", 36, {"は", "はる", "はるな", "陽菜"}, "陽菜", "はるな"},
        // one kanji converted on its own keeps what was typed, though the analyser reads it longer
        {"", 0, "", 36, {"ひ", "ひろ", "博"}, "博", "ひろ"},
        // a part the analyser cannot read: the kana typed stand
        {"", 0, "", 36, {"た", "たな", "たなか", "田中A"}, "田中A", "たなか"},
        // a romaji letter not yet kana, committed as it stands: read as typed, the letter a letter
        {"", 0, "", 36, {"ｋ", "け", "けｎ"}, "けｎ", "けｎ"},
        {"", 0, "", 36, {"ｋ", "ケ", "ケｎ"}, "ケｎ", "けｎ"},
        // the whole made letters (F10): the kana and the letter typed
        {"", 0, "", 36, {"ｊ", "じょ", "じょｎ", "jon"}, "jon", "じょｎ"},
        // converted, the input method reads a final n as ん
        {"", 0, "", 36, {"ｋ", "け", "けｎ", "県"}, "県", "けん"},
        {"", 0, "", 36, {"か", "かｎ", "かんｄ", "かんだ", "神田"}, "神田", "かんだ"},
    };
    for (const Case& c : cases) {
        Boxes b(QString::fromUtf8(c.name), c.caret, QString::fromUtf8(c.reading), c.mode);
        b.type(c.preedits, QString::fromUtf8(c.committed));
        EXPECT_EQ(b.reading.text(), QString::fromUtf8(c.expected)) << c.committed;
    }
}

TEST(Imecomp, CompositionWithoutCommitAddsNothing) {
    Boxes b(QStringLiteral("山"), 1, QStringLiteral("やま"), 36);
    b.preedit(QStringLiteral("た"));
    b.preedit(QStringLiteral("田"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やま"));
}

TEST(Imecomp, ACancelledOrErasedCompositionLeavesNoKanaForTheNextCommit) {
    Boxes b(QStringLiteral("田中"), 2, QStringLiteral("たなか"), 36);
    b.type({"や", "やま", "やまだ", ""}, QStringLiteral("　")); // Escape, then a full-width space
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　"));
    b.type({"や", "やま", "やまだ", "やま", "や", ""}, QStringLiteral("１")); // erased with Backspace
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　１"));
    b.type({"や", "やま", "やまだ", "山田", "やまだ", "やま"},
           QStringLiteral("山")); // shortened, then converted
    EXPECT_EQ(b.reading.text(), QStringLiteral("たなか　１やま"));
}

TEST(Imecomp, ACommitThatArrivesWithTheNextPreeditHasTheReadingOfTheCompositionBeforeIt) {
    Boxes b(QString(), 0, QString(), 36);
    b.preedit(QStringLiteral("やまだ"));
    b.preedit(QStringLiteral("山田"));
    b.commit(QStringLiteral("山田"), QStringLiteral("た"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やまだ"));
    b.type({"たろ", "たろう", "太郎"}, QStringLiteral("太郎"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("やまだたろう"));
}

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
        b.reading.setText(QStringLiteral("たなか")); // left behind by an emptied name box
        if (c.selectAll)
            b.name.selectAll();
        if (c.composes) {
            b.preedit(QStringLiteral("た"));
            EXPECT_EQ(b.reading.text().isEmpty(), c.emptied) << c.what;
        } else {
            b.commit(QStringLiteral("　"));
            EXPECT_EQ(b.reading.text(), c.emptied ? QStringLiteral("　") : QStringLiteral("たなか　"))
                << c.what;
        }
    }
}

TEST(Imecomp, KeysTypedWithTheInputMethodClosed) {
    Boxes b(QStringLiteral("Sato"), 4, QStringLiteral("さと"), 36);
    b.key(QEvent::KeyPress, Qt::Key_A, QStringLiteral("a"));
    b.key(QEvent::KeyPress, Qt::Key_1, QStringLiteral("1"));
    b.key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("さとa1"))
        << "printable characters unconverted, control characters not";
    b.key(QEvent::KeyPress, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("さとa")) << "the character taken out of the name";

    b.key(QEvent::KeyRelease, Qt::Key_Backspace);
    EXPECT_FALSE(b.reading.text().isEmpty()) << "the name box still holds text";
    b.name.clear();
    b.key(QEvent::KeyRelease, Qt::Key_Delete);
    EXPECT_TRUE(b.reading.text().isEmpty());
}

TEST(Imecomp, CaptureWithAnEmptyNameEmptiesTheReading) {
    Boxes b(QString(), 0, QStringLiteral("たなか"), 36);
    EXPECT_TRUE(b.reading.text().isEmpty());
}

TEST(Imecomp, SingleByteTest) {
    EXPECT_TRUE(core::IsSingleByteString(QString()));
    EXPECT_TRUE(core::IsSingleByteString(QStringLiteral("ｶﾞｯｺｳ abc")));
    EXPECT_FALSE(core::IsSingleByteString(QStringLiteral("ｶﾞｯｺｳ学")));
    EXPECT_FALSE(core::IsSingleByteString(QStringLiteral("が")));
}

// ---- The reading kept with its name ------------------------------------------------------------

namespace {

constexpr int kUndo = -1; // the step goes back (or forth) to an earlier name

struct Step {
    const char* after;
    int at;            // where the edit begins at the latest; kUndo
    const char* added; // what the edit inserts with a known reading, or null
    const char* addedReading;
    const char* reading; // the reading then
};

} // namespace

TEST(NameReading, TheReadingFollowsEveryEditOrIsEmptiedWhereItCannot) {
    struct Case {
        const char* what;
        const char* name;
        const char* reading;
        std::vector<Step> steps;
    };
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
        core::SetReadingConversion(core::kReadingFullWidthHiragana);
        core::NameReading n;
        n.reset(QString::fromUtf8(c.name), QString::fromUtf8(c.reading));
        for (const Step& s : c.steps) {
            const QString after = QString::fromUtf8(s.after);
            if (s.at == kUndo) {
                EXPECT_TRUE(n.restore(after)) << s.after;
            } else if (s.added != nullptr) {
                const QString added = QString::fromUtf8(s.added);
                EXPECT_TRUE(n.change(after, s.at, &added, QString::fromUtf8(s.addedReading))) << s.after;
            } else {
                EXPECT_TRUE(n.change(after, s.at)) << s.after;
            }
            EXPECT_EQ(n.name(), after);
            EXPECT_EQ(n.reading(), QString::fromUtf8(s.reading)) << s.after;
        }
    }
}

TEST(NameReading, AnEditThatInsertsOtherThanTheTextExpectedChangesNothing) {
    core::NameReading n;
    n.reset(QStringLiteral("山田"), QStringLiteral("やまだ"));
    const QString expected = QStringLiteral("太郎");
    EXPECT_FALSE(n.change(QStringLiteral("山田太"), 2, &expected, QStringLiteral("たろう")));
    EXPECT_EQ(n.name(), QStringLiteral("山田"));
    EXPECT_EQ(n.reading(), QStringLiteral("やまだ"));
    EXPECT_FALSE(n.restore(QStringLiteral("山田太郎")));
}
