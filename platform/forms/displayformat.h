#pragma once
// Display formats of bound controls and grid columns: how a stored value is shown, never what is
// stored. Number formats are written as the program writes them ("カルテID:" ##, 000\-0000;;_,
// "平均年齢:" 00.00 歳); date formats as Qt patterns (yy/MM/dd: MM is the month).

#include <QString>
#include <QVariant>

#include <memory>

namespace forms {

class DisplayFormat {
public:
    DisplayFormat() = default; // no format: the value as text

    // Sections positive;negative;zero;null. Placeholders 0 (digit or 0) and # (digit or nothing),
    // one '.', literals in double quotes or after '\', any other character as itself.
    // A value that does not read as a number is shown as stored.
    static DisplayFormat number(const QString& pattern);
    // A value that reads as a date (a date, or text like 2024-07-31 or 2024/7/31) in the pattern;
    // any other text as stored.
    static DisplayFormat date(const QString& qtPattern);

    bool isEmpty() const { return kind_ == Kind::None; }
    QString apply(const QVariant& value) const;

    // The value as plain text (no format): what a text box shows while it is being edited.
    static QString plain(const QVariant& value);
    // A stored date value (QDate, QDateTime or "yyyy-MM-dd[ HH:mm:ss]" / "yyyy/M/d" text) as a
    // date; invalid when it is none.
    static QDate toDate(const QVariant& value);

private:
    enum class Kind { None, Number, Date };
    struct Parsed; // the number sections, read once: a grid formats a cell per paint
    Kind kind_ = Kind::None;
    QString pattern_;
    std::shared_ptr<const Parsed> parsed_;
};

} // namespace forms
