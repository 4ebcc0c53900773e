/*
 * Turns values into display text by a number pattern or a Qt date pattern. A number pattern is
 * split at its semicolons and tokenized once, in number(); apply then picks the section for
 * positive, negative, zero or NULL values and formatNumber fills its placeholders with digits.
 * Values that do not read as a number or date are shown by plain instead.
 */
#include "platform/forms/displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace forms {

namespace detail {
struct Token {
    enum Type { Literal, Zero, Hash, Point } type;
    QString text;
};
} // namespace detail

struct DisplayFormat::Parsed {
    QList<QList<detail::Token>> sections;
    QList<bool> empty; // a section written empty falls back to the first
};

namespace {

using detail::Token;

// Quotes and backslashes stay in the sections because tokenize interprets them later; here they
// only keep a semicolon from splitting. The pattern 0;"a;b" gives two sections, 0 and "a;b". The
// result has at least one section, even for an empty pattern, which apply relies on.
QList<QString> splitSections(const QString& pattern) {
    QList<QString> sections{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            sections.last() += c;
            sections.last() += pattern.at(++i);
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

QList<Token> tokenize(const QString& section) {
    QList<Token> tokens;
    auto literal = [&tokens](const QString& s) {
        if (!tokens.isEmpty() && tokens.last().type == Token::Literal)
            tokens.last().text += s;
        else
            tokens.append(Token{Token::Literal, s});
    };
    bool point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            // A quote without a partner runs to the end of the section. Setting i to the closing
            // quote lets the loop's increment step over it.
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(QString(section.at(++i)));
        } else if (c == QLatin1Char('0')) {
            tokens.append(Token{Token::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.append(Token{Token::Hash, {}});
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            tokens.append(Token{Token::Point, {}});
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

bool readNumber(const QVariant& v, double* out) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        *out = v.toDouble();
        return true;
    case QMetaType::QString: {
        // The text must be a number as a whole, in the C locale whatever the system's settings;
        // "1,234" fails, and apply then shows it unchanged.
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

QString formatNumber(const QList<Token>& tokens, double value) {
    // Without a point, pointAt stays past the end and all placeholders count as integer ones. For
    // 0.0# the counts are intZeros 1, decimals 2 and decimalZeros 1: up to two decimals, the first
    // of them kept even when it is zero.
    qsizetype pointAt = tokens.size();
    int intZeros = 0;
    int decimals = 0;
    int decimalZeros = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const auto t = tokens.at(i).type;
        if (t == Token::Point)
            pointAt = i;
        else if (i < pointAt && t == Token::Zero)
            ++intZeros;
        else if (i > pointAt && (t == Token::Zero || t == Token::Hash)) {
            ++decimals;
            if (t == Token::Zero)
                decimalZeros = decimals;
        }
    }
    bool hasPlaceholder = false;
    for (const auto& t : tokens)
        hasPlaceholder = hasPlaceholder || t.type != Token::Literal;
    // A section of literals alone prints them whatever the value, which lets a pattern show a
    // fixed text for zero or NULL.
    if (!hasPlaceholder) {
        QString out;
        for (const auto& t : tokens)
            out += t.text;
        return out;
    }

    // Round half away from zero, as the program's formats do.
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::floor(std::fabs(value) * scale + 0.5);
    // The scaled number is one run of digits, cut where the point belongs. With two decimals, 1.5
    // becomes "150", cut into "1" and "50"; 0.05 becomes "5", too short for an integer part, and
    // its fraction is padded to "05".
    const QString all = QString::number(rounded, 'f', 0);
    QString intDigits = all.size() > decimals ? all.left(all.size() - decimals) : QString();
    QString fraction =
        all.right(std::min<qsizetype>(decimals, all.size())).rightJustified(decimals, QLatin1Char('0'));
    // A lone zero is dropped so that # shows nothing for it; the padding below restores it for
    // each 0 placeholder, and turns 7 into "007" for the pattern 000.
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    intDigits = intDigits.rightJustified(intZeros, QLatin1Char('0'));
    // Only zeros behind the last 0 placeholder may go: 1.5 in 0.0# ends as "5", while 0.00 keeps
    // "50".
    while (fraction.size() > decimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    // Integer placeholders take the digits from the right; the leftmost one takes any surplus.
    QString intPart;
    qsizetype firstPlaceholder = -1;
    for (qsizetype i = 0; i < pointAt; ++i)
        if (tokens.at(i).type != Token::Literal) {
            firstPlaceholder = i;
            break;
        }
    // Working from the right keeps literals between the digits in place: 12345 in 00-00 gives 5,
    // 4, the dash and 3, then the leftmost placeholder takes "12", making "123-45".
    qsizetype remaining = intDigits.size();
    for (qsizetype i = pointAt - 1; i >= 0; --i) {
        const Token& t = tokens.at(i);
        if (t.type == Token::Literal) {
            intPart.prepend(t.text);
        } else if (i == firstPlaceholder) {
            intPart.prepend(intDigits.left(remaining));
            remaining = 0;
        } else if (remaining > 0) {
            intPart.prepend(intDigits.at(--remaining));
        }
    }
    QString fracPart;
    qsizetype next = 0;
    // Decimals are handed out from the left. A # whose zero was trimmed prints nothing, but the
    // literals behind it still appear.
    for (qsizetype i = pointAt; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.type == Token::Literal || t.type == Token::Point)
            fracPart += t.type == Token::Point ? QStringLiteral(".") : t.text;
        else if (next < fraction.size())
            fracPart += fraction.at(next++);
    }
    return intPart + fracPart;
}

} // namespace

DisplayFormat DisplayFormat::number(const QString& pattern) {
    DisplayFormat f;
    f.kind_ = Kind::Number;
    f.pattern_ = pattern;
    auto parsed = std::make_shared<Parsed>();
    for (const QString& section : splitSections(pattern)) {
        parsed->sections.append(tokenize(section));
        // Emptiness is judged on the written section, not on its output: in 0;"" the second
        // section is not empty and shows nothing for negative numbers, while in 0;;"-" they fall
        // back to the first.
        parsed->empty.append(section.isEmpty());
    }
    f.parsed_ = std::move(parsed);
    return f;
}

DisplayFormat DisplayFormat::date(const QString& qtPattern) {
    DisplayFormat f;
    f.kind_ = Kind::Date;
    f.pattern_ = qtPattern;
    return f;
}

QDate DisplayFormat::toDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString s = value.toString().trimmed();
    // A time after the first blank is ignored, so "2007/1/31 0:00:00" reads as that day.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const QString day = blank < 0 ? s : s.left(blank);
    for (const auto& f : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d")}) {
        const QDate d = QDate::fromString(day, f);
        if (d.isValid())
            return d;
    }
    return {};
}

QString DisplayFormat::plain(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 shows as 0.3.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString DisplayFormat::apply(const QVariant& value) const {
    switch (kind_) {
    case Kind::None:
        return plain(value);
    case Kind::Date: {
        if (value.isNull())
            return {};
        const QDate d = toDate(value);
        return d.isValid() ? d.toString(pattern_) : plain(value);
    }
    case Kind::Number:
        break;
    }
    const auto& sections = parsed_->sections;
    const auto& empty = parsed_->empty;
    // NULL has a section of its own, the fourth; without one it shows as empty text rather than as
    // zero.
    if (value.isNull())
        return sections.size() > 3 ? formatNumber(sections.at(3), 0) : QString();
    double number = 0;
    if (!readNumber(value, &number))
        return plain(value);
    // formatNumber works on the magnitude, so a negative section supplies its own sign: -5 in
    // 0;(0) shows "(5)".
    if (number < 0 && sections.size() > 1 && !empty.at(1))
        return formatNumber(sections.at(1), number);
    // Tests the value before rounding: 0.4 in 0;;"-" goes through the first section and shows "0",
    // not the dash.
    if (number == 0 && sections.size() > 2 && !empty.at(2))
        return formatNumber(sections.at(2), number);
    const QString text = formatNumber(sections.at(0), number);
    // A negative number rounded to zero shows no sign.
    bool nonZero = false;
    for (const QChar c : text)
        nonZero = nonZero || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    // The sign goes before the whole text, leading literals included: -5 in $0 gives "-$5".
    return number < 0 && nonZero ? QStringLiteral("-") + text : text;
}

} // namespace forms
