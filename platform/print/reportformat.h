#pragma once
// How the banded reports print values: the formats of their fields, the marks of Yes/No columns,
// the page codes of their labels, and the Japanese era of a date.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace print {

struct EraYear {
    QString name; // "令和"
    int year = 0; // 1 in the era's first year (never "元")
};
// The era of a day by ICU's Japanese calendar; nullopt for an invalid date.
std::optional<EraYear> japaneseEra(const QDate& d);

// The system's long and short date forms: "2024年7月31日", "2024/07/31".
QString longDate(const QDate& d);
QString shortDate(const QDate& d);

// A field's text. A format applies when the value is a number or a date (also a date stored as
// text); any other text prints as it is, and an empty value prints nothing. Without a format a
// date prints in the short form. Date formats take Jet's letters (yyyy yy MM mm m dd d, where
// mm is the month) and the era letters ggg (the era's name) and e / ee (its year, ee with a
// leading zero); number formats # and 0 with literal text around them ("( # )", "（00 歳）").
QString formatValue(const QVariant& value, const QString& format);

// A Yes/No mark: `markText` when the value is true, nothing when it is false or empty.
QString markValue(const QVariant& value, const QString& markText);

// A label's caption with its page codes replaced: %D today in the long form, %d in the short
// form, %p the page number and %P the number of pages (left as it is while `pages` is unknown, < 0).
QString withPageCodes(const QString& caption, const QDate& today, int page, int pages);
bool hasPageCodes(const QString& caption);
bool hasPageCount(const QString& caption);

} // namespace print
