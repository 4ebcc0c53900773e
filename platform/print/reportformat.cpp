/*
 * Turns stored values, Yes/No columns and label captions into the text a report prints, keeping no
 * state between calls. A value is tried as a date first; era letters in its format become quoted
 * literals taken from ICU's Japanese calendar before Jet's formatter sees them. What is no date
 * goes through the number format, if there is one. Page codes are handled apart: the layout fills
 * in what it knows for a page and asks the two checks which labels must not wrap and which still
 * wait for the page count.
 */
#include "platform/print/reportformat.h"

#include "platform/data/jetfunctions.h"
#include "platform/forms/displayformat.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace print {

std::optional<EraYear> japaneseEra(const QDate& d) {
    if (!d.isValid())
        return std::nullopt;
    // Both calendars on GMT, so the day is the same day whatever the local zone.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale japanese("ja_JP@calendar=japanese");
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), japanese, status));
    icu::GregorianCalendar gregorian(icu::TimeZone::getGMT()->clone(), status);
    // Checked before `cal` is used, as it may be null after a failure; later errors gather in
    // `status` until the end.
    if (U_FAILURE(status))
        return std::nullopt;
    // A new calendar holds the present moment; clearing it drops the milliseconds, which set()
    // leaves alone. ICU counts months from 0.
    gregorian.clear();
    gregorian.set(d.year(), d.month() - 1, d.day(), 12, 0, 0);
    const UDate when = gregorian.getTime(status);
    cal->setTime(when, status);
    const int eraYear = cal->get(UCAL_YEAR, status);
    icu::SimpleDateFormat format(icu::UnicodeString(u"GGGG"), japanese, status);
    // The format takes ownership of the calendar, so the era year has to be read from it before
    // this.
    format.adoptCalendar(cal.release());
    icu::UnicodeString era;
    format.format(when, era);
    if (U_FAILURE(status))
        return std::nullopt;
    return EraYear{QString::fromUtf16(reinterpret_cast<const char16_t*>(era.getBuffer()), era.length()),
                   eraYear};
}

QString longDate(const QDate& d) {
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString shortDate(const QDate& d) {
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

namespace {

bool hasEraLetters(const QString& format) {
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'\\')
            ++i;
        else if (!quoted && (c == u'g' || c == u'e'))
            return true;
    }
    return false;
}

// The format with its era letters replaced by quoted literal text, for Jet's date format.
QString withEra(const QString& format, const QDate& d) {
    const auto era = japaneseEra(d);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"')
            quoted = !quoted;
        // Quoted text is copied untouched, and a backslash takes its next character along, so
        // neither loses a g or an e.
        if (quoted || (c != u'g' && c != u'e')) {
            out += c;
            if (!quoted && c == u'\\' && i + 1 < format.size())
                out += format[++i];
            ++i;
            continue;
        }
        // A run of one letter is one code: for 2024-07-31, "ee/mm" becomes "06" in quotes followed
        // by /mm. Without an era the run leaves an empty literal.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        i += run;
        QString text;
        if (era && c == u'g')
            text = era->name;
        else if (era)
            text = run >= 2 ? QStringLiteral("%1").arg(era->year, 2, 10, QLatin1Char('0'))
                            : QString::number(era->year);
        out += u'"' + text + u'"';
    }
    return out;
}

} // namespace

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return {};
    // A date, or a date stored as text.
    QDate date;
    // Text that is no day leaves `date` invalid and falls through to the number format.
    if (value.typeId() == QMetaType::QString)
        date = db::parseJetDay(value.toString()).value_or(QDate());
    else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        date = value.toDate();
    if (date.isValid()) {
        if (format.isEmpty())
            return shortDate(date);
        return db::jetFormat(date, hasEraLetters(format) ? withEra(format, date) : format);
    }
    if (format.isEmpty())
        return db::jetFormat(value, format); // numbers plainly, texts as they are
    // Numbers (and texts that read as one) through the format; other texts as they are.
    return forms::DisplayFormat::number(format).apply(value);
}

QString markValue(const QVariant& value, const QString& markText) {
    if (!value.isValid() || value.isNull())
        return {};
    // Text is not left to toBool(), which takes nearly any word as true: here "-1" marks, while
    // "no" counts as 0 and does not.
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        return (s.compare(u"True", Qt::CaseInsensitive) == 0 || s.toLongLong() != 0) ? markText : QString();
    }
    return value.toBool() ? markText : QString();
}

QString withPageCodes(const QString& caption, const QDate& today, int page, int pages) {
    if (!caption.contains(u'%'))
        return caption;
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        // Null after the last character, so a closing % is copied as it is.
        const QChar code = i + 1 < caption.size() ? caption[i + 1] : QChar();
        // With page 2, "%p / %P" gives "2 / 5" for 5 pages, but "2 / %P" while the count is
        // unknown.
        if (c != u'%' || (code != u'D' && code != u'd' && code != u'p' && (code != u'P' || pages < 0))) {
            out += c;
            continue;
        }
        ++i;
        if (code == u'D')
            out += longDate(today);
        else if (code == u'd')
            out += shortDate(today);
        else if (code == u'p')
            out += QString::number(page);
        else
            out += QString::number(pages);
    }
    return out;
}

bool hasPageCodes(const QString& caption) {
    // The same four codes as withPageCodes, case included; a code added there belongs here too.
    for (const char16_t* code : {u"%D", u"%d", u"%p", u"%P"})
        if (caption.contains(QStringView(code)))
            return true;
    return false;
}

bool hasPageCount(const QString& caption) {
    return caption.contains(u"%P");
}

} // namespace print
