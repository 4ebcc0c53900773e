#pragma once
// Imecomp: fills a reading box while a name is typed through the input method. Every conversion
// committed in the watched name box adds its reading to the reading box, converted to the chosen
// script (the record editors choose 36, full-width hiragana).
//
// The input method reports the composition as it is typed (the preedit: kana, underlined), as it
// converts it (highlighted), and then the committed text (kanji); it does not report its own
// reading. The last preedit of the running composition that was kana, perhaps ending in romaji
// letters not yet made kana (けｎ), is the reading of a commit that converted those kana as a
// whole — the key that ended the typing (ime::commandAfterTyping) was Space or the conversion
// key — or that committed them as they stand (CommitReading). A word chosen from the input
// method's predictions (Tab, Down, a click on its list), or the first part of a conversion
// committed alone, gets no reading: the reading box is emptied for the clerk to type it. A
// composition cancelled or erased to nothing leaves no kana behind. The reading is then handled as
// the reading an input method reports in half-width katakana.
//
// The reading box keeps the reading of the name beside it (NameReading): a reading added goes
// where its text went in the name, a part deleted from the name takes its reading with it, and
// an Undo or Redo brings back the reading the name had. Where the reading cannot follow (a paste,
// text put inside a part that was read as a whole), the reading box is emptied for the user to
// type the reading; it never keeps the reading of another name.

#include <QList>
#include <QString>

#include <optional>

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
// From now on `reading` follows every change of `input`, by the user or by the program (as
// NameReading says); a hook attaches this too. A later call for the same input with another
// reading box replaces it.
void PairReading(QLineEdit* input, QLineEdit* reading);

// How the composition before a commit came to what it commits.
enum class Composed {
    Nothing,   // nothing was typed before it
    Typed,     // committed as the kana (and romaji letters) typed showed it
    Converted, // the kana typed converted as a whole: Space, the conversion key, F6 to F10
    Otherwise, // chosen another way: from the predictions (Tab, Down, the mouse), or a part of a
               // conversion committed while the rest is still shown
};

// The reading of a committed text, given how it was composed and the kana typed for it (the last
// kana preedit before it); none where the input method does not tell it. Kana and blanks are
// their own reading, however they were chosen; letters and digits committed with nothing typed
// before them too. A conversion of the kana typed reads as the kana typed: romaji letters not yet
// made kana stay letters when the commit holds them (けｎ committed as it stands, jon after F10),
// a final n reads ん (けｎ → 県: けん), and a conversion that dropped any other letter has no
// reading. A word chosen from the predictions has none: the kana typed are only its beginning,
// and the input method does not tell the rest.
std::optional<QString> CommitReading(const QString& committed, const QString& typedKana, Composed how);
// A preedit that is kana, perhaps ending in romaji letters not yet made kana: what was typed.
bool IsTypedKana(const QString& preedit);

// The reading of a name, part by part. Each part of the name that came with its reading (a
// conversion committed, a key typed with the input method closed, a name loaded with its reading)
// keeps it; a part whose text is its reading letter for letter (kana, or letters typed as they
// are) is kept letter by letter, so that any letter of it can be edited. A part the reading cannot
// follow (a text inserted without a reading, an edit inside a part read as a whole) has none, and
// while one has none the whole name has none. Blanks put into or taken out of a part read as a
// whole leave its reading as it is.
class NameReading {
public:
    // The name and reading as they belong together (loaded, or the reading typed by hand). An
    // empty reading beside a name is no reading of it.
    void reset(const QString& name, const QString& reading);
    // The name became `after` by one edit that begins at or before `startBound` (the caret
    // after a deletion, the start of an insertion). When the edit inserted exactly `added`, its
    // reading is `addedReading`; without `added`, whatever it inserted has no reading. False, and
    // nothing changed, when `added` was given but the edit did not insert exactly that.
    bool change(const QString& after, qsizetype startBound, const QString* added = nullptr,
                const QString& addedReading = {});
    // The parts of the name from `at` on for `length` letters lose their readings (what they
    // were read as turned out not to be known).
    void forget(qsizetype at, qsizetype length);
    // The latest state whose name was `name` (an Undo or Redo goes back to one), made current
    // again; false when there is none.
    bool restore(const QString& name);

    QString name() const;
    // False while some part of the name has no reading.
    bool known() const;
    // Empty while some part of the name has no reading.
    QString reading() const;

private:
    struct Part {
        QString text;
        QString reading;
        bool known = true;
    };
    static QList<Part> parts(const QString& text, const QString& reading, bool known);
    void remember();

    QList<Part> parts_;
    QList<QList<Part>> history_;
};

// True when every character has a one-byte form in the Japanese code page (CP932).
bool IsSingleByteString(const QString& text);
// The text converted by a conversion code (the string mapping the readings go through).
QString ConvertReading(const QString& text, int mode);

} // namespace core
