#pragma once
// Imecomp: fills a reading box while a name is typed through the input method. Every conversion
// committed in the watched name box adds its reading to the reading box, converted to the chosen
// script (the record editors choose 36, full-width hiragana).
//
// The input method reports the composition as it is typed (the preedit: kana) and then the
// committed text (kanji). The last preedit that was all kana is the reading of the commit; a
// commit that follows no kana preedit is its own reading. It is then handled as the reading an
// input method reports in half-width katakana.

#include <QString>

class QLineEdit;

namespace core {

// Conversion codes: sums of 4 wide, 8 narrow, 16 katakana, 32 hiragana.
inline constexpr int kConvWide = 4;
inline constexpr int kConvNarrow = 8;
inline constexpr int kConvKatakana = 16;
inline constexpr int kConvHiragana = 32;
inline constexpr int kReadingFullWidthHiragana = kConvWide | kConvHiragana; // 36

// Watches `input` and feeds `reading`; empties `reading` when `input` is empty. Called by the
// name boxes on every key-down; the watch stays on the box until another box is watched.
void CaptureImeReading(QLineEdit* input, QLineEdit* reading);
// The conversion of the readings captured from now on; 0 means narrow (8).
void SetReadingConversion(int mode);
int ReadingConversion();

void HookImeInput(QLineEdit* input, QLineEdit* reading);
void UnhookImeInput();

// True when every character has a one-byte form in the Japanese code page (CP932).
bool IsSingleByteString(const QString& text);
// The text converted by a conversion code (the string mapping the readings go through).
QString ConvertReading(const QString& text, int mode);

} // namespace core
