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
    b.key(QEvent::KeyPress, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(b.reading.text(), QStringLiteral("さとa1"))
        << "printable characters unconverted, control characters not";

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
