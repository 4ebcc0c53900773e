// The reading box takes Backspace and the 82 hiragana from keys; anything else typed is dropped,
// while keys that type nothing still move and edit. The input method's commit is checked the same.

#include "editors/nameentry.h"
#include "support/composition.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using editors::kanaKeyAccepts;

TEST(KanaKeyFilter, AcceptsExactlyTheListedKanaAndBackspace) {
    struct Case {
        char16_t c;
        bool accepted;
        const char* what;
    };
    const Case cases[] = {
        {u'あ', true, "plain kana"},
        {u'ん', true, "last plain kana"},
        {u'ゐ', true, "historical wi"},
        {u'ゑ', true, "historical we"},
        {u'ぢ', true, "voiced"},
        {u'ぽ', true, "semi-voiced"},
        {u'ょ', true, "small yo"},
        {u'っ', true, "small tsu"},
        {8, true, "Backspace"},
        {u'ー', false, "long-vowel mark"},
        {u'ゎ', false, "small wa"},
        {u'ゔ', false, "vu"},
        {u'ゝ', false, "iteration mark"},
        {u'ア', false, "katakana"},
        {u'ｱ', false, "half-width katakana"},
        {u'　', false, "full-width space"},
        {u' ', false, "space"},
        {u'1', false, "digit"},
        {u'a', false, "letter"},
        {u'山', false, "kanji"},
        {13, false, "Enter"},
        {22, false, "Ctrl+V"},
        {u'ぁ' - 1, false, "below the kana"},
    };
    int accepted = 0;
    for (const Case& c : cases)
        EXPECT_EQ(kanaKeyAccepts(QChar(c.c)), c.accepted) << c.what;
    for (char16_t c = 0; c < 0x3100; ++c)
        accepted += kanaKeyAccepts(QChar(c)) ? 1 : 0;
    EXPECT_EQ(accepted, 83); // 82 kana and Backspace
}

class ReadingBox : public ::testing::Test {
protected:
    void SetUp() override {
        box.setText(QStringLiteral("やま"));
        new editors::KanaKeyFilter(&box);
    }
    void press(int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&box, &down);
    }
    QLineEdit box;
};

TEST_F(ReadingBox, TypedKeysPassOrAreDropped) {
    press(Qt::Key_unknown, QStringLiteral("だ"));
    EXPECT_EQ(box.text(), QStringLiteral("やまだ"));
    press(Qt::Key_unknown, QStringLiteral("ー"));
    press(Qt::Key_unknown, QStringLiteral("ダ"));
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(box.text(), QStringLiteral("やまだ"));
    press(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(box.text(), QStringLiteral("やま"));
}

TEST_F(ReadingBox, NavigationAndDeleteStillEditButEnterAndPasteDoNot) {
    press(Qt::Key_Home, {});
    EXPECT_EQ(box.cursorPosition(), 0);
    press(Qt::Key_Delete, QStringLiteral("\x7f")); // the text X11 gives the Delete key
    EXPECT_EQ(box.text(), QStringLiteral("ま"));
    press(Qt::Key_End, {});
    EXPECT_EQ(box.cursorPosition(), 1);

    QApplication::clipboard()->setText(QStringLiteral("た"));
    press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    press(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(box.text(), QStringLiteral("ま"));
}

TEST_F(ReadingBox, AnInputMethodCommitKeepsOnlyTheCharactersItsKeysWouldType) {
    box.clear();
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("だ-ーたダろう"));
    QApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), QStringLiteral("だたろう"));
}

TEST(StripFullWidthSpaces, RemovesEveryIdeographicSpaceFromBothBoxesAndKeepsOthers) {
    QLineEdit name;
    QLineEdit reading;
    name.setText(QStringLiteral("　山田　太郎 Jr　"));
    reading.setText(QStringLiteral("やまだ　たろう じゅにあ"));
    editors::StripFullWidthSpaces(&name, &reading);
    EXPECT_EQ(name.text(), QStringLiteral("山田太郎 Jr"));
    EXPECT_EQ(reading.text(), QStringLiteral("やまだたろう じゅにあ"));
}

TEST(NameEntry, KeysTypedIntoAnEmptyNameBoxWithTheInputMethodClosedReachTheReading) {
    QLineEdit name;
    QLineEdit reading;
    editors::NameEntry entry(&name, &reading);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&name, &in);
    QTest::keyClicks(&name, QStringLiteral("Li"));
    EXPECT_EQ(name.text(), QStringLiteral("Li"));
    EXPECT_EQ(reading.text(), QStringLiteral("Li")) << "the first character too";

    // Emptying the name box with Backspace empties the reading box.
    QTest::keyClick(&name, Qt::Key_Backspace);
    QTest::keyClick(&name, Qt::Key_Backspace);
    EXPECT_EQ(reading.text(), QString());
}

// However the name box is emptied, the reading goes with it at once, before any further key; a
// name the program sets (the record's binding) leaves the reading as it is.
TEST(NameEntry, EmptyingTheNameBoxByAnyMeansEmptiesTheReading) {
    struct Way {
        const char* name;
        QString typed; // typed into the empty box before, so that there is something to undo
        QList<QKeySequence> keys;
    };
    const Way ways[] = {
        {"select all, cut", {}, {QKeySequence::SelectAll, QKeySequence::Cut}},
        {"select all, Delete", {}, {QKeySequence::SelectAll, QKeySequence(Qt::Key_Delete)}},
        {"undo of the typing", QStringLiteral("Li"), {QKeySequence::Undo}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QLineEdit name;
        QLineEdit reading;
        editors::NameEntry entry(&name, &reading);
        if (way.typed.isEmpty())
            name.setText(QStringLiteral("山田"));
        else
            QTest::keyClicks(&name, way.typed);
        reading.setText(QStringLiteral("やまだ"));
        for (const QKeySequence& k : way.keys)
            QTest::keySequence(&name, k);
        EXPECT_EQ(name.text(), QString());
        EXPECT_EQ(reading.text(), QString());
    }
    QLineEdit name;
    QLineEdit reading;
    editors::NameEntry entry(&name, &reading);
    reading.setText(QStringLiteral("やまだ"));
    name.setText(QStringLiteral("山田"));
    name.setText(QString());
    EXPECT_EQ(reading.text(), QStringLiteral("やまだ"));
}

// Whatever the user does to the name (typing through the input method, Undo, Redo, a paste), the
// reading beside it is the reading of the name shown, or empty; never another name's.
TEST(NameEntry, UndoRedoAndPasteLeaveTheReadingOfTheNameShownOrNone) {
    QLineEdit name;
    QLineEdit reading;
    editors::NameEntry entry(&name, &reading);
    name.setText(QStringLiteral("山田"));
    reading.setText(QStringLiteral("やまだ"));
    const QHash<QString, QString> readings = {
        {QStringLiteral("山田"), QStringLiteral("やまだ")},
        {QStringLiteral("木村"), QStringLiteral("きむら")},
        {QString(), QString()},
    };
    const auto check = [&](const char* step) {
        ASSERT_TRUE(readings.contains(name.text())) << step << ": " << name.text().toStdString();
        EXPECT_EQ(reading.text(), readings.value(name.text())) << step << ": " << name.text().toStdString();
    };

    QTest::keySequence(&name, QKeySequence::SelectAll);
    QTest::keyClick(&name, Qt::Key_Delete);
    testing_support::typeConverted(&name, QStringLiteral("きむら"), QStringLiteral("木村"));
    ASSERT_EQ(name.text(), QStringLiteral("木村"));
    check("typed");

    int undone = 0;
    for (; name.isUndoAvailable(); ++undone) {
        QTest::keySequence(&name, QKeySequence::Undo);
        check("undo");
    }
    EXPECT_EQ(name.text(), QStringLiteral("山田")) << "undone to the name loaded";
    for (int i = 0; i < undone; ++i) {
        QTest::keySequence(&name, QKeySequence::Redo);
        check("redo");
    }
    EXPECT_EQ(name.text(), QStringLiteral("木村"));

    // Pasted text comes with no reading; taken out again, the name's reading is back.
    QApplication::clipboard()->setText(QStringLiteral("太郎"));
    QTest::keySequence(&name, QKeySequence::Paste);
    EXPECT_EQ(name.text(), QStringLiteral("木村太郎"));
    EXPECT_EQ(reading.text(), QString());
    QTest::keySequence(&name, QKeySequence::Undo);
    check("paste undone");
}

// Of two equal letters, the one the caret took out goes with its own reading, not the reading
// the name had when it was as short before.
TEST(NameEntry, ALetterDeletedTakesItsOwnReading) {
    QLineEdit name;
    QLineEdit reading;
    editors::NameEntry entry(&name, &reading);
    QTest::keyClick(&name, Qt::Key_End); // the watch on
    for (const char* read : {"た", "だ"})
        testing_support::typeConverted(&name, QString::fromUtf8(read), QStringLiteral("田"));
    ASSERT_EQ(reading.text(), QStringLiteral("ただ"));
    QTest::keyClick(&name, Qt::Key_Home);
    QTest::keyClick(&name, Qt::Key_Delete);
    EXPECT_EQ(name.text(), QStringLiteral("田"));
    EXPECT_EQ(reading.text(), QStringLiteral("だ"));
}

} // namespace
