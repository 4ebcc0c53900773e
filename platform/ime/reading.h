#pragma once
// The reading of a Japanese text as a morphological analyser (MeCab with its system dictionary)
// tells it: what the input method cannot report for a word it predicted, where the kana typed
// are only the start of the word chosen.

#include <QString>

namespace ime {

// True for a text of kana only (hiragana, katakana with its marks, half-width katakana); false
// for an empty one.
bool isKana(const QString& text);

// The reading of `text`, in katakana, morpheme by morpheme; empty when the analyser or its
// dictionary is missing, or when some part of the text has no kana reading in the dictionary.
QString textReading(const QString& text);

} // namespace ime
