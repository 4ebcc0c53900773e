// Readings from the morphological analyser and its dictionary (installed with the build's packages).

#include "platform/ime/reading.h"

#include <gtest/gtest.h>

namespace {

TEST(TextReading, ReadsEachMorphemeInKatakanaOrGivesNothing) {
    struct Case {
        const char* text;
        const char* reading;
    };
    const Case cases[] = {
        {"高橋", "タカハシ"},
        {"山田太郎", "ヤマダタロウ"}, // two morphemes
        {"東京都", "トウキョウト"},   // a word and a suffix
        {"小林さん", "コバヤシサン"}, // kana after the kanji
        {"ヴィクトル", "ヴィクトル"}, // kana the dictionary does not know: as written
        {"髙橋", ""},                 // a variant kanji the dictionary has no reading for
        {"田中A", ""},                // a part without a kana reading spoils the whole
        {"田中、", ""},               // punctuation reads as itself, no kana
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ime::textReading(QString::fromUtf8(c.text)), QString::fromUtf8(c.reading)) << c.text;
}

TEST(TextReading, KanaTest) {
    EXPECT_TRUE(ime::isKana(QStringLiteral("やまだ")));
    EXPECT_TRUE(ime::isKana(QStringLiteral("ヤマダー")));
    EXPECT_TRUE(ime::isKana(QStringLiteral("ﾔﾏﾀﾞ")));
    EXPECT_FALSE(ime::isKana(QStringLiteral("やまｄ")));
    EXPECT_FALSE(ime::isKana(QStringLiteral("山だ")));
    EXPECT_FALSE(ime::isKana(QString()));
}

} // namespace
