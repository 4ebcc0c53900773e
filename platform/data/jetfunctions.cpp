#include "platform/data/jetfunctions.h"

#include "platform/context/appcontext.h"
#include "platform/data/error.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>
#include <limits>

namespace db {

namespace {

// Jet's run-time errors as the statements would meet them (13, the type mismatch, is in the header).
constexpr auto kInvalidCall = "プロシージャの呼び出し、または引数が不正です。";
constexpr auto kOverflow = "オーバーフローしました。";

QString numberText(double x) {
    if (std::floor(x) == x && std::fabs(x) < 1e15)
        return QString::number(static_cast<long long>(x));
    return QString::number(x, 'g', 15);
}

// ---- dates ---------------------------------------------------------------------------------

// A local date and time as the statements handle it. Plain fields: no time-zone work per row.
struct Stamp {
    QDate date;
    int hour = 0, minute = 0, second = 0;
};

bool readNumber(const char*& p, const char* end, int minDigits, int maxDigits, int& out) {
    int n = 0;
    out = 0;
    while (p < end && n < maxDigits && *p >= '0' && *p <= '9') {
        out = out * 10 + (*p++ - '0');
        ++n;
    }
    return n >= minDigits;
}

// "yyyy-M-d" or "yyyy/M/d", optionally " H:mm[:ss]", blanks around.
std::optional<Stamp> parseStamp(const char* p, const char* end) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (p < end && blank(*p))
        ++p;
    while (end > p && blank(end[-1]))
        --end;
    int y = 0, m = 0, d = 0;
    if (!readNumber(p, end, 4, 4, y) || p == end || (*p != '-' && *p != '/'))
        return std::nullopt;
    ++p;
    if (!readNumber(p, end, 1, 2, m) || p == end || (*p != '-' && *p != '/'))
        return std::nullopt;
    ++p;
    if (!readNumber(p, end, 1, 2, d))
        return std::nullopt;
    Stamp s;
    if (p < end) {
        if (!blank(*p) && *p != 'T')
            return std::nullopt;
        while (p < end && (blank(*p) || *p == 'T'))
            ++p;
        if (!readNumber(p, end, 1, 2, s.hour) || p == end || *p++ != ':' ||
            !readNumber(p, end, 1, 2, s.minute))
            return std::nullopt;
        if (p < end && (*p++ != ':' || !readNumber(p, end, 1, 2, s.second)))
            return std::nullopt;
        if (p != end || s.hour > 23 || s.minute > 59 || s.second > 59)
            return std::nullopt;
    }
    if (!QDate::isValid(y, m, d))
        return std::nullopt;
    s.date = QDate(y, m, d);
    return s;
}

std::optional<Stamp> parseStamp(const QString& text) {
    const QByteArray u = text.toUtf8();
    return parseStamp(u.constData(), u.constData() + u.size());
}

void putDigits(char*& p, int v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    p += width;
}

// The stored text: "yyyy-MM-dd", with " HH:mm:ss" unless the time is midnight.
QByteArray stampText(const Stamp& s) {
    int y = 0, m = 0, d = 0;
    s.date.getDate(&y, &m, &d);
    char buf[20];
    char* p = buf;
    putDigits(p, y, 4);
    *p++ = '-';
    putDigits(p, m, 2);
    *p++ = '-';
    putDigits(p, d, 2);
    if (s.hour != 0 || s.minute != 0 || s.second != 0) {
        *p++ = ' ';
        putDigits(p, s.hour, 2);
        *p++ = ':';
        putDigits(p, s.minute, 2);
        *p++ = ':';
        putDigits(p, s.second, 2);
    }
    return QByteArray(buf, static_cast<int>(p - buf));
}

Stamp stampOf(const QDateTime& t) {
    const QTime tm = t.time();
    return {t.date(), tm.hour(), tm.minute(), tm.second()};
}

QDateTime dateTimeOf(const Stamp& s) {
    return QDateTime(s.date, QTime(s.hour, s.minute, s.second));
}

std::optional<long long> dateDiff(const QString& interval, const Stamp& a, const Stamp& b) {
    if (interval.compare(u"d", Qt::CaseInsensitive) == 0)
        return a.date.daysTo(b.date);
    int ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
    a.date.getDate(&ya, &ma, &da);
    b.date.getDate(&yb, &mb, &db);
    if (interval.compare(u"m", Qt::CaseInsensitive) == 0)
        return (yb - ya) * 12LL + mb - ma;
    if (interval.compare(u"yyyy", Qt::CaseInsensitive) == 0)
        return static_cast<long long>(yb) - ya;
    return std::nullopt;
}

std::optional<Stamp> dateAdd(const QString& interval, long long n, Stamp s) {
    if (std::llabs(n) > 4'000'000)
        return std::nullopt;
    if (interval.compare(u"d", Qt::CaseInsensitive) == 0)
        s.date = s.date.addDays(n);
    else if (interval.compare(u"m", Qt::CaseInsensitive) == 0)
        s.date = s.date.addMonths(static_cast<int>(n));
    else if (interval.compare(u"yyyy", Qt::CaseInsensitive) == 0)
        s.date = s.date.addYears(static_cast<int>(n));
    else
        return std::nullopt;
    if (!s.date.isValid() || s.date.year() < 100 || s.date.year() > 9999)
        return std::nullopt;
    return s;
}

// ---- date formats -------------------------------------------------------------------------

QString weekdayName(const QDate& d, bool full) {
    static const char16_t* const names[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    QString s = QString::fromUtf16(names[d.dayOfWeek() - 1]);
    if (full)
        s += u"曜日";
    return s;
}

QString formatDate(const Stamp& t, const QString& pattern) {
    int year = 0, month = 0, dayOfMonth = 0;
    t.date.getDate(&year, &month, &dayOfMonth);
    auto pad = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (c == u'\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        const QChar lower = c.toLower();
        if (QStringLiteral("ymdhns").contains(lower)) {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
                ++run;
            i += run;
            const int n = static_cast<int>(run);
            if (lower == u'y') {
                out += n >= 3 ? pad(year, 4)
                              : (n == 2 ? pad(year % 100, 2) : QString::number(t.date.dayOfYear()));
                afterHour = false;
            } else if (lower == u'm' && afterHour) { // "h:mm" is minutes
                out += n >= 2 ? pad(t.minute, 2) : QString::number(t.minute);
                afterHour = false;
            } else if (lower == u'm') {
                out += n >= 2 ? pad(month, 2) : QString::number(month);
                if (n >= 3)
                    out += u"月";
            } else if (lower == u'd') {
                out += n >= 3 ? weekdayName(t.date, n >= 4)
                              : (n == 2 ? pad(dayOfMonth, 2) : QString::number(dayOfMonth));
            } else if (lower == u'h') {
                out += n >= 2 ? pad(t.hour, 2) : QString::number(t.hour);
                afterHour = true;
            } else if (lower == u'n') {
                out += n >= 2 ? pad(t.minute, 2) : QString::number(t.minute);
                afterHour = false;
            } else {
                out += n >= 2 ? pad(t.second, 2) : QString::number(t.second);
                afterHour = false;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// ---- numeric formats ----------------------------------------------------------------------

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

QString formatNumber(double x, const QString& pattern) {
    // Only the first section counts: the statements and forms use one-section patterns.
    QString prefix;
    QString suffix;
    QString places;
    bool inQuote = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            inQuote = !inQuote;
            continue;
        }
        if (!inQuote && c == u';')
            break;
        if (!inQuote && c == u'\\' && i + 1 < pattern.size()) {
            (places.isEmpty() ? prefix : suffix) += pattern[++i];
            continue;
        }
        if (!inQuote && isPlaceholder(c)) {
            if (!suffix.isEmpty()) { // literal text between placeholders stays in place
                places += suffix;
                suffix.clear();
            }
            places += c;
            continue;
        }
        (places.isEmpty() ? prefix : suffix) += c;
    }
    if (places.isEmpty())
        return prefix + suffix;

    const qsizetype dot = places.indexOf(u'.');
    const QString intPattern = dot < 0 ? places : places.left(dot);
    const QString decPattern = dot < 0 ? QString() : places.mid(dot + 1);
    const int intZeros = static_cast<int>(intPattern.count(u'0'));
    const bool grouping = intPattern.contains(u',');
    const int decZeros = static_cast<int>(decPattern.count(u'0'));
    const int decimals = decZeros + static_cast<int>(decPattern.count(u'#'));

    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(x) * scale) / scale; // half away from zero, as Jet
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits.section(u'.', 0, 0);
    QString decPart = digits.section(u'.', 1, 1);
    while (decPart.size() > decZeros && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == u"0" && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    if (grouping)
        for (qsizetype p = intPart.size() - 3; p > 0; p -= 3)
            intPart.insert(p, u',');
    const bool negative = x < 0 && (rounded != 0.0);
    QString out = negative ? QStringLiteral("-") : QString();
    out += prefix + intPart;
    if (dot >= 0)
        out += u'.' + decPart;
    return out + suffix;
}

std::optional<double> numericText(const QString& s) {
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// ---- values -------------------------------------------------------------------------------

QString textOf(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

std::optional<double> numberOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return numericText(textOf(v));
    default:
        return std::nullopt;
    }
}

std::optional<Stamp> dateOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return parseStamp(p, p + sqlite3_value_bytes(v));
}

void resultStamp(sqlite3_context* ctx, const Stamp& s) {
    const QByteArray u = stampText(s);
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

QVariant variantOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(textOf(v));
    }
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double x) {
    if (std::floor(x) == x && std::fabs(x) < 9e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(x));
    else
        sqlite3_result_double(ctx, x);
}

// Whole numbers as VBA takes them for a count argument: banker's rounding.
std::optional<long long> wholeOf(sqlite3_value* v) {
    const auto n = numberOf(v);
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 9e18)
        return std::nullopt;
    return static_cast<long long>(std::nearbyint(*n));
}

// ---- the functions ------------------------------------------------------------------------

using Impl = void (*)(sqlite3_context*, int, sqlite3_value**);

// Jet gives NULL for a NULL argument; IIf and Nz are the exceptions and are registered bare.
template <Impl F> void nullPropagating(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    F(ctx, argc, argv);
}

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    bool truth = false;
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const auto n = numberOf(argv[0]);
        if (!n) {
            sqlite3_result_error(ctx, kJetTypeMismatch, -1);
            return;
        }
        truth = *n != 0.0;
    }
    sqlite3_result_value(ctx, truth ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    resultText(ctx, jetFormat(variantOf(argv[0]), argc > 1 ? textOf(argv[1]) : QString()));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto a = dateOf(argv[1]);
    const auto b = dateOf(argv[2]);
    if (!a || !b) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    const auto n = dateDiff(textOf(argv[0]), *a, *b);
    if (!n) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    sqlite3_result_int64(ctx, *n);
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = wholeOf(argv[1]);
    const auto t = dateOf(argv[2]);
    if (!n || !t) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    const auto r = dateAdd(textOf(argv[0]), *n, *t);
    if (!r) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    resultStamp(ctx, *r);
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const QString s = textOf(argv[0]);
    const auto start = wholeOf(argv[1]);
    const auto length = argc > 2 ? wholeOf(argv[2]) : std::optional<long long>(s.size());
    if (!start || !length) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    if (*start < 1 || *length < 0) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    resultText(ctx, s.mid(std::min<long long>(*start - 1, s.size()), std::min<long long>(*length, s.size())));
}

template <bool Left> void fnSide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QString s = textOf(argv[0]);
    const auto n = wholeOf(argv[1]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    if (*n < 0) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    const qsizetype k = std::min<long long>(*n, s.size());
    resultText(ctx, Left ? s.left(k) : s.right(k));
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numberOf(argv[0]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    resultNumber(ctx, std::floor(*n));
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto t = dateOf(argv[0]);
    if (!t) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    resultStamp(ctx, *t);
}

void fnStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numberOf(argv[0]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    // A blank where the sign of a positive number would stand, and no zero before the point:
    // Str(0.5) is " .5".
    QString digits = numberText(std::fabs(*n));
    if (digits.startsWith(u"0."))
        digits.remove(0, 1);
    resultText(ctx, (*n < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits);
}

template <int Part> void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto t = dateOf(argv[0]);
    if (!t) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    int y = 0, m = 0, d = 0;
    t->date.getDate(&y, &m, &d);
    sqlite3_result_int(ctx, Part == 0 ? y : (Part == 1 ? m : d));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    // Always with its time, as Jet writes Now(), even at midnight.
    const Stamp s = stampOf(app::now());
    QByteArray u = stampText(s);
    if (u.size() == 10)
        u += " 00:00:00";
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultStamp(ctx, Stamp{app::now().date()});
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Val reads the longest number at the start, skipping blanks, and gives 0 for none.
    const QString s = textOf(argv[0]);
    QString number;
    bool dot = false;
    for (const QChar c : s) {
        if (c == u' ' || c == u'\t')
            continue;
        if ((c == u'-' || c == u'+') && number.isEmpty())
            number += c;
        else if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == u'.' && !dot) {
            dot = true;
            number += c;
        } else
            break;
    }
    bool ok = false;
    const double x = number.toDouble(&ok);
    resultNumber(ctx, ok ? x : 0.0);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        resultText(ctx, numberText(sqlite3_value_double(argv[0])));
    else
        resultText(ctx, textOf(argv[0]));
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numberOf(argv[0]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    const double r = std::nearbyint(*n); // banker's rounding, as CLng
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) {
        sqlite3_result_error(ctx, kOverflow, -1);
        return;
    }
    sqlite3_result_int(ctx, static_cast<int>(r));
}

struct Registration {
    const char* name;
    int args;
    Impl impl;
    bool deterministic;
};

const Registration kFunctions[] = {
    {"IIf", 3, fnIIf, true},
    {"Nz", 1, fnNz, true},
    {"Nz", 2, fnNz, true},
    {"Format", 1, nullPropagating<fnFormat>, true},
    {"Format", 2, nullPropagating<fnFormat>, true},
    {"DateDiff", 3, nullPropagating<fnDateDiff>, true},
    {"DateAdd", 3, nullPropagating<fnDateAdd>, true},
    {"Mid", 2, nullPropagating<fnMid>, true},
    {"Mid", 3, nullPropagating<fnMid>, true},
    {"mid$", 2, nullPropagating<fnMid>, true},
    {"mid$", 3, nullPropagating<fnMid>, true},
    {"JetLeft", 2, nullPropagating<fnSide<true>>, true},
    {"JetRight", 2, nullPropagating<fnSide<false>>, true},
    {"Int", 1, nullPropagating<fnInt>, true},
    {"CDate", 1, nullPropagating<fnCDate>, true},
    {"Str", 1, nullPropagating<fnStr>, true},
    {"Year", 1, nullPropagating<fnDatePart<0>>, true},
    {"Month", 1, nullPropagating<fnDatePart<1>>, true},
    {"Day", 1, nullPropagating<fnDatePart<2>>, true},
    {"Now", 0, fnNow, false},
    {"Date", 0, fnDate, false}, // date() with arguments stays SQLite's own
    {"Len", 1, nullPropagating<fnLen>, true},
    {"Val", 1, nullPropagating<fnVal>, true},
    {"CStr", 1, nullPropagating<fnCStr>, true},
    {"CLng", 1, nullPropagating<fnCLng>, true},
};

} // namespace

std::optional<QDateTime> parseJetDate(const QString& text) {
    const auto s = parseStamp(text);
    return s ? std::optional<QDateTime>(dateTimeOf(*s)) : std::nullopt;
}

std::optional<QDate> parseJetDay(const QString& text) {
    const auto s = parseStamp(text);
    return s ? std::optional<QDate>(s->date) : std::nullopt;
}

QString jetDateText(const QDateTime& t) {
    return QString::fromLatin1(stampText(stampOf(t)));
}

QString jetFormat(const QVariant& value, const QString& pattern) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return pattern.isEmpty() ? numberText(value.toDouble()) : formatNumber(value.toDouble(), pattern);
    case QMetaType::QDate:
        return formatDate(Stamp{value.toDate()}, pattern);
    case QMetaType::QDateTime:
        return formatDate(stampOf(value.toDateTime()), pattern);
    default:
        break;
    }
    const QString s = value.toString();
    if (pattern.isEmpty())
        return s;
    if (const auto t = parseStamp(s))
        return formatDate(*t, pattern);
    if (const auto n = numericText(s))
        return formatNumber(*n, pattern);
    return s;
}

std::optional<long long> jetDateDiff(const QString& interval, const QDateTime& a, const QDateTime& b) {
    return dateDiff(interval, stampOf(a), stampOf(b));
}

std::optional<QDateTime> jetDateAdd(const QString& interval, long long n, const QDateTime& t) {
    const auto s = dateAdd(interval, n, stampOf(t));
    return s ? std::optional<QDateTime>(dateTimeOf(*s)) : std::nullopt;
}

void registerJetFunctions(sqlite3* db) {
    for (const Registration& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc =
            sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.impl, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(db, rc);
    }
}

} // namespace db
