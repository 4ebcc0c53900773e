#pragma once
// The name box and the reading box of every record editor: the reading of each conversion typed
// into the name box is captured into the reading box, full-width spaces leave both when the name
// box loses the focus, and only hiragana (and Backspace) can be typed into the reading box.

#include <QObject>
#include <QString>

class QLineEdit;

namespace editors {

// The 82 characters a reading box takes from a key: plain kana (with ゐ and ゑ), voiced,
// semi-voiced and small kana. Not ー, ゎ, ゔ, the iteration marks, katakana or anything else.
inline constexpr char16_t kReadingKana[] =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゐゆゑよらりるれろわをん"
    u"がぎぐげござじずぜぞだぢづでどばびぶべぼ"
    u"ぱぴぷぺぽ"
    u"ぁぃぅぇぉっゃゅょ";

// True for Backspace (code 8) and the 82 kana.
bool kanaKeyAccepts(QChar c);

// KanaKeyFilter on a reading box: a key press whose character is refused is dropped with a beep.
// Keys that type nothing (arrows, Home, End, Delete, the shift keys) still move and edit, and the
// window keeps Tab and Esc. A text committed by the input method is checked character by
// character, as its keys would be: refused characters are dropped, with a beep.
class KanaKeyFilter : public QObject {
public:
    explicit KanaKeyFilter(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Every U+3000 removed from the name box and then from the reading box; other spaces stay.
void StripFullWidthSpaces(QLineEdit* name, QLineEdit* reading);

// Wires a name box to its reading box: the capture on every key-down of the name box (and as soon
// as it has the focus, since an input method may take the keys before the box sees them), full-
// width hiragana readings, StripFullWidthSpaces when it loses the focus, KanaKeyFilter on the
// reading box, and the reading kept with the name through every edit of the name (emptied where
// it cannot follow). The window switches the input method on for both boxes.
class NameEntry : public QObject {
public:
    NameEntry(QLineEdit* name, QLineEdit* reading, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* name_;
    QLineEdit* reading_;
};

} // namespace editors
