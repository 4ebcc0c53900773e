#pragma once
// Imecomp: fills a reading box while a name is typed through the input method. Every conversion
// committed in the watched name box adds its reading to the reading box, converted to the chosen
// script (the record editors choose 36, full-width hiragana).
//
// The input method reports the composition as it is typed (the preedit: kana) and then the
// committed text (kanji); it does not report its own reading. The last preedit of the running
// composition that was all kana is the reading of the commit (CommitReading); a composition
// cancelled or erased to nothing leaves no kana behind. The reading is then handled as the reading
// an input method reports in half-width katakana.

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
// name boxes on every key-down; the watch stays on the box until another box is watched. Keys
// taken by the input method never reach the box as key-downs, so the watch also empties
// `reading` when a composition starts in an empty `input` (or over the whole of its text).
void CaptureImeReading(QLineEdit* input, QLineEdit* reading);
// The conversion of the readings captured from now on; 0 means narrow (8).
void SetReadingConversion(int mode);
int ReadingConversion();

void HookImeInput(QLineEdit* input, QLineEdit* reading);
void UnhookImeInput();

// The reading of a committed text, given the last all-kana preedit before it (empty when there
// was none). A kana commit is its own reading, and so is a commit after no kana. When the
// morphological analyser reads the commit as the kana typed and more (a word chosen from the
// input method's predictions), its reading is taken, the typed kana at its head; otherwise the
// typed kana are the reading. A single character keeps the typed kana: one kanji converted on
// its own (博 typed ひろ) is often read longer by the analyser (ひろし).
QString CommitReading(const QString& committed, const QString& typedKana);

// True when every character has a one-byte form in the Japanese code page (CP932).
bool IsSingleByteString(const QString& text);
// The text converted by a conversion code (the string mapping the readings go through).
QString ConvertReading(const QString& text, int mode);

} // namespace core
