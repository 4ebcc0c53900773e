/*
 * Teaches a SQLite connection the Jet functions its statements call, and offers the same date and
 * format rules to C++ callers. A call from SQL passes through guarded and mostly nullPropagating
 * to an fn implementation, which reads its arguments with helpers such as numberOf, dateOf and
 * textOf, then sets one result or one error. Dates travel as text: parseStamp turns them into a
 * Stamp, the date arithmetic and patterns work on that, and stampText writes it back. Now() and
 * Date() share one StatementClock per connection, which a trace hook resets when a statement
 * starts and the first call fills. registerJetFunctions has to run before StatementHookPause can
 * restore that hook, since it enters the clock in the map.
 */
#include "platform/data/jetfunctions.h"

#include "platform/context/appcontext.h"
#include "platform/data/error.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Moves p past the digits it took, even when it returns false. It stops at maxDigits and leaves
// further digits to the caller's separator check: of "20240-1-1" the year takes 2024, and the 0
// left over is no separator, so the text is refused.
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
    // The year must have exactly four digits. Here and below p is compared with end before it is
    // read, because the text is given by its two ends and a terminator is not relied on. The two
    // separators are checked separately, so "2024-3/5" is read too.
    if (!readNumber(p, end, 4, 4, y) || p == end || (*p != '-' && *p != '/'))
        return std::nullopt;
    ++p;
    if (!readNumber(p, end, 1, 2, m) || p == end || (*p != '-' && *p != '/'))
        return std::nullopt;
    ++p;
    if (!readNumber(p, end, 1, 2, d))
        return std::nullopt;
    // The time fields start at zero, so a text without a time is midnight of its day.
    Stamp s;
    if (p < end) {
        if (!blank(*p) && *p != 'T')
            return std::nullopt;
        while (p < end && (blank(*p) || *p == 'T'))
            ++p;
        // The conditions run from left to right and each moves p on, so their order is the
        // grammar: hour, colon, minute. "2024-3-5 9:05" gives hour 9, minute 5 and second 0.
        if (!readNumber(p, end, 1, 2, s.hour) || p == end || *p++ != ':' ||
            !readNumber(p, end, 1, 2, s.minute))
            return std::nullopt;
        // Seconds may be missing, but a colon after the minutes demands at least one digit:
        // "9:05:" is refused.
        if (p < end && (*p++ != ':' || !readNumber(p, end, 1, 2, s.second)))
            return std::nullopt;
        // Anything still unread, such as a fraction of a second or a zone, refuses the whole text
        // instead of being dropped.
        if (p != end || s.hour > 23 || s.minute > 59 || s.second > 59)
            return std::nullopt;
    }
    // The digits alone let through month 13 or 2023-02-29; the calendar check stops them before a
    // QDate is built.
    if (!QDate::isValid(y, m, d))
        return std::nullopt;
    s.date = QDate(y, m, d);
    return s;
}

std::optional<Stamp> parseStamp(const QString& text) {
    const QByteArray u = text.toUtf8();
    return parseStamp(u.constData(), u.constData() + u.size());
}

// Fills the field from its right end, so a short number gets leading zeros: 5 in width 2 becomes
// "05". Digits beyond the width are dropped, and v must not be negative.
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
    // The longest text, date and time, is 19 characters. No terminator is written; the length is
    // passed on explicitly.
    char buf[20];
    char* p = buf;
    putDigits(p, y, 4);
    *p++ = '-';
    putDigits(p, m, 2);
    *p++ = '-';
    putDigits(p, d, 2);
    // Midnight and a date without a time therefore share one stored text: "2024-03-05 00:00:00"
    // read and written again is "2024-03-05".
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

// Milliseconds are dropped here, so everything that goes through a Stamp is exact to the second
// only.
Stamp stampOf(const QDateTime& t) {
    const QTime tm = t.time();
    return {t.date(), tm.hour(), tm.minute(), tm.second()};
}

QDateTime dateTimeOf(const Stamp& s) {
    return QDateTime(s.date, QTime(s.hour, s.minute, s.second));
}

// The intervals of DateDiff and DateAdd the statements use.
enum class Interval { Day, Month, Year };

// The length is compared first, so "yy" or "mm" is no interval. Setting bit 0x20 folds capitals to
// small letters, and "YYYY" counts as "yyyy".
std::optional<Interval> intervalOf(const char* p, int n) {
    auto is = [&](const char* name) {
        const int len = static_cast<int>(std::strlen(name));
        if (n != len)
            return false;
        for (int i = 0; i < n; ++i)
            if ((p[i] | 0x20) != name[i])
                return false;
        return true;
    };
    if (is("d"))
        return Interval::Day;
    if (is("m"))
        return Interval::Month;
    if (is("yyyy"))
        return Interval::Year;
    return std::nullopt;
}

std::optional<Interval> intervalOf(const QString& interval) {
    const QByteArray u = interval.toUtf8();
    return intervalOf(u.constData(), static_cast<int>(u.size()));
}

// Counts the calendar boundaries between the two dates, not elapsed time, and is negative when b
// lies before a. From 2024-01-31 to 2024-02-01 is one month, from 2023-12-31 to 2024-01-01 one
// year, and from 23:59 to 00:01 the next day one day.
long long dateDiff(Interval interval, const Stamp& a, const Stamp& b) {
    if (interval == Interval::Day)
        return a.date.daysTo(b.date);
    int ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
    a.date.getDate(&ya, &ma, &da);
    b.date.getDate(&yb, &mb, &db);
    if (interval == Interval::Month)
        return (yb - ya) * 12LL + mb - ma;
    return static_cast<long long>(yb) - ya;
}

std::optional<Stamp> dateAdd(Interval interval, long long n, Stamp s) {
    // Keeps n small enough for the casts to int below. No valid result is lost in days, as the
    // years 1 to 9999 span about 3.65 million of them.
    if (std::llabs(n) > 4'000'000)
        return std::nullopt;
    // Only the date moves; the time of day stays as it came in. QDate shortens a day the target
    // month lacks: one month after 2024-01-31 is 2024-02-29.
    if (interval == Interval::Day)
        s.date = s.date.addDays(n);
    else if (interval == Interval::Month)
        s.date = s.date.addMonths(static_cast<int>(n));
    else
        s.date = s.date.addYears(static_cast<int>(n));
    // Results outside the years 100 to 9999 are refused, so one day after 9999-12-31 gives
    // nullopt. This also keeps the year within the four digits stampText writes.
    if (!s.date.isValid() || s.date.year() < 100 || s.date.year() > 9999)
        return std::nullopt;
    return s;
}

// ---- date formats -------------------------------------------------------------------------

// A date pattern read once into its parts, so that a statement formatting every row's date reads
// its pattern only once (kept by SQLite with the statement while the pattern is a constant).
class DatePattern {
public:
    // Walks the pattern byte by byte: quoted and escaped text and unknown characters become
    // literals, and a run of one pattern letter becomes one part. "yyyy/mm/dd hh:mm" yields year,
    // "/", month, "/", day, a blank, hour, ":" and minute. Bytes of a multi-byte character come in
    // singly as literals and are joined again by literal().
    explicit DatePattern(std::string_view pattern) {
        // Decides whether the next m means minutes. An hour sets it; a year, an m, an n or an s
        // clears it, while literals and days leave it alone. In "hh:mm mm" the first mm is
        // therefore the minute and the second the month.
        bool afterHour = false;
        for (size_t i = 0; i < pattern.size();) {
            const char c = pattern[i];
            if (c == '"') {
                const size_t end = pattern.find('"', i + 1);
                // A quote that is not closed runs to the end of the pattern; i then ends up one
                // past the size, which the loop condition stops.
                const size_t stop = end == std::string_view::npos ? pattern.size() : end;
                literal(pattern.substr(i + 1, stop - i - 1));
                i = stop + 1;
                continue;
            }
            if (c == '\\' && i + 1 < pattern.size()) {
                // The escaped character is taken with all its UTF-8 bytes, or its tail would be
                // read as pattern. The minimum covers a sequence cut off by the end of the
                // pattern. A lone backslash at the end misses this branch and becomes a literal.
                const size_t n = std::min<size_t>(sequenceLength(static_cast<unsigned char>(pattern[i + 1])),
                                                  pattern.size() - i - 1);
                literal(pattern.substr(i + 1, n));
                i += 1 + n;
                continue;
            }
            const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (std::string_view("ymdhns").find(lower) == std::string_view::npos) {
                literal(pattern.substr(i, 1));
                ++i;
                continue;
            }
            // Capitals and small letters count as one run, so "Yyyy" is a four-digit year.
            size_t run = 1;
            while (i + run < pattern.size() && (pattern[i + run] | 0x20) == lower)
                ++run;
            i += run;
            const bool two = run >= 2;
            switch (lower) {
            case 'y':
                // One y is the day of the year, two are the last two digits of the year, and three
                // or more the full year.
                parts_.push_back(run >= 3 ? Part{Part::Year4}
                                          : (two ? Part{Part::Year2} : Part{Part::DayOfYear}));
                afterHour = false;
                break;
            case 'm':
                if (afterHour) { // "h:mm" is minutes
                    parts_.push_back({Part::Minute, two});
                    afterHour = false;
                } else {
                    parts_.push_back({Part::Month, two});
                    if (run >= 3)
                        literal("月");
                }
                break;
            case 'd':
                // One or two d give the day number, three the short weekday and four or more the
                // full one. For the weekday the padded flag carries that last choice.
                parts_.push_back(run >= 3 ? Part{Part::Weekday, run >= 4} : Part{Part::Day, two});
                break;
            case 'h':
                parts_.push_back({Part::Hour, two});
                afterHour = true;
                break;
            case 'n':
                parts_.push_back({Part::Minute, two});
                afterHour = false;
                break;
            // Only s arrives here: other characters were taken as literals above, and the
            // remaining letters have their own cases.
            default:
                parts_.push_back({Part::Second, two});
                afterHour = false;
                break;
            }
        }
    }

    // Appends the UTF-8 text of `t` in this pattern to `out`.
    void render(const Stamp& t, std::string& out) const {
        int year = 0, month = 0, day = 0;
        t.date.getDate(&year, &month, &day);
        // Twelve bytes hold any 32-bit int with its sign. to_chars writes no terminator, so the
        // text ends at the pointer it returns. With v 5, pad set and width 2, one "0" is added
        // before the "5".
        auto number = [&](int v, bool pad, int width) {
            char buf[12];
            char* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
            for (auto n = end - buf; pad && n < width; ++n)
                out += '0';
            out.append(buf, end);
        };
        static constexpr const char* weekdays[] = {"月", "火", "水", "木", "金", "土", "日"};
        for (const Part& p : parts_) {
            switch (p.kind) {
            case Part::Literal:
                out.append(literals_, p.from, p.length);
                break;
            case Part::Year4:
                number(year, true, 4);
                break;
            case Part::Year2:
                number(year % 100, true, 2);
                break;
            case Part::DayOfYear:
                number(t.date.dayOfYear(), false, 0);
                break;
            case Part::Month:
                number(month, p.padded, 2);
                break;
            case Part::Day:
                number(day, p.padded, 2);
                break;
            case Part::Weekday:
                // QDate numbers the weekdays from Monday as 1, hence the minus one into a table
                // that starts with 月.
                out += weekdays[t.date.dayOfWeek() - 1];
                if (p.padded)
                    out += "曜日";
                break;
            case Part::Hour:
                number(t.hour, p.padded, 2);
                break;
            case Part::Minute:
                number(t.minute, p.padded, 2);
                break;
            case Part::Second:
                number(t.second, p.padded, 2);
                break;
            }
        }
    }

private:
    struct Part {
        enum Kind : unsigned char {
            Literal,
            Year4,
            Year2,
            DayOfYear,
            Month,
            Day,
            Weekday,
            Hour,
            Minute,
            Second
        };
        Kind kind;
        bool padded = false; // two digits; for Weekday: the full name
        // Used by Literal alone: the byte range of its text in literals_. Offsets stay right when
        // literals_ grows and reallocates, or when the pattern is moved inside formatDate's
        // vector, where a pointer or view could dangle.
        unsigned from = 0, length = 0;
    };

    // The length of a UTF-8 sequence, told by its first byte: 月 starts with 0xE6, whose upper four
    // bits are 0xe, so it has 3 bytes. A byte that can't start a sequence counts as 1, which keeps
    // the parser moving.
    static int sequenceLength(unsigned char lead) {
        return lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xe  ? 3
               : (lead >> 3) == 0x1e ? 4
                                     : 1;
    }

    // Text that follows a literal lengthens that part instead of adding one. This works because
    // literals_ grows only here, so the last literal part's text is the end of the string.
    void literal(std::string_view text) {
        if (!parts_.empty() && parts_.back().kind == Part::Literal) {
            parts_.back().length += static_cast<unsigned>(text.size());
        } else {
            parts_.push_back({Part::Literal, false, static_cast<unsigned>(literals_.size()),
                              static_cast<unsigned>(text.size())});
        }
        literals_.append(text);
    }

    std::vector<Part> parts_;
    std::string literals_;
};

QString formatDate(const Stamp& t, const QString& pattern) {
    // Reports and printouts format many values through a few patterns: each is compiled once.
    thread_local std::vector<std::pair<QString, DatePattern>> compiled;
    // Points into the vector and is good only until the vector changes, so it is set again after
    // the new pattern is added. The cache belongs to one thread and needs no lock.
    const DatePattern* found = nullptr;
    for (const auto& [text, p] : compiled)
        if (text == pattern)
            found = &p;
    if (found == nullptr) {
        // At 32 patterns the cache starts over, which bounds its memory when patterns keep
        // changing; a dropped pattern is merely compiled again at its next use.
        if (compiled.size() >= 32)
            compiled.clear();
        const QByteArray u = pattern.toUtf8();
        compiled.emplace_back(pattern,
                              DatePattern(std::string_view(u.constData(), static_cast<size_t>(u.size()))));
        found = &compiled.back().second;
    }
    std::string out;
    found->render(t, out);
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

// ---- numeric formats ----------------------------------------------------------------------

bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Splits the pattern into text before, placeholders and text after, rounds the number to the
// places asked for, then trims, pads and groups its digits. For 1234.5 in "#,##0.00" there are one
// integer zero, grouping and two decimals: "1234.50" becomes "1,234.50". The minus sign goes
// before the prefix.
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
        // An escaped character joins the text before or after the digits even when it is a
        // placeholder or a quote. A backslash that ends the pattern is kept as text.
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
    // A pattern without placeholders gives its text alone, and the number does not appear.
    if (places.isEmpty())
        return prefix + suffix;

    const qsizetype dot = places.indexOf(u'.');
    const QString intPattern = dot < 0 ? places : places.left(dot);
    const QString decPattern = dot < 0 ? QString() : places.mid(dot + 1);
    const int intZeros = static_cast<int>(intPattern.count(u'0'));
    const bool grouping = intPattern.contains(u',');
    const int decZeros = static_cast<int>(decPattern.count(u'0'));
    // Both 0 and # after the point ask for a decimal; they differ later, when trailing zeros are
    // trimmed down to decZeros.
    const int decimals = decZeros + static_cast<int>(decPattern.count(u'#'));

    const double scale = std::pow(10.0, decimals);
    // The sign is left out while rounding and put back below: 0.125 in "0.00" is scaled to 12.5,
    // rounded to 13 and gives 0.13, and -0.125 gives -0.13.
    const double rounded = std::round(std::fabs(x) * scale) / scale; // half away from zero, as Jet
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits.section(u'.', 0, 0);
    QString decPart = digits.section(u'.', 1, 1);
    // Drops the zeros that only a # asked for. 1.5 in "0.0##" has the decimals "500", cut to "5"
    // because one zero is required.
    while (decPart.size() > decZeros && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Without a 0 before the point no zero is shown there: 0.5 in "#.##" is ".5".
    if (intPart == u"0" && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(u'0');
    // Runs after the padding, so filled-in zeros are grouped too: 7 in "0,000" is "0,007". Going
    // from right to left, an inserted comma does not shift the places still to come: 1234567 gets
    // commas at 4 and then at 1.
    if (grouping)
        for (qsizetype p = intPart.size() - 3; p > 0; p -= 3)
            intPart.insert(p, u',');
    // A number that rounds to zero loses its sign: -0.004 in "0.00" is "0.00".
    const bool negative = x < 0 && (rounded != 0.0);
    QString out = negative ? QStringLiteral("-") : QString();
    out += prefix + intPart;
    // The point follows the pattern, not the digits, so 5 in "0.##" is "5." with nothing after it.
    if (dot >= 0)
        out += u'.' + decPart;
    return out + suffix;
}

// Blanks around the number are allowed, and the whole rest must be one number in C notation: "1e3"
// is 1000, while "1,234,567" and an empty text give nullopt.
std::optional<double> numericText(const QString& s) {
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// ---- values -------------------------------------------------------------------------------

QString textOf(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// NULL and blobs give nullopt, which the callers that need a number report as a type mismatch.
// Text counts when all of it is a number.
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

// Dates are stored as text, so a number is no date here and is not read as a day count.
std::optional<Stamp> dateOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return parseStamp(p, p + sqlite3_value_bytes(v));
}

void resultStamp(sqlite3_context* ctx, const Stamp& s) {
    const QByteArray u = stampText(s);
    // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns; u is gone at the end of this
    // function.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// A text argument's UTF-8 bytes when they are all ASCII, where Jet's character counts are byte
// counts; nullopt for other texts, which go through UTF-16 as Jet counts them.
std::optional<std::string_view> asciiOf(sqlite3_value* v) {
    // The text is fetched before its length, because fetching may first turn a number into text
    // and the length must be that of the result. The view returned borrows SQLite's buffer and
    // must not outlive the call.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return std::nullopt;
    return std::string_view(p, static_cast<size_t>(n));
}

std::optional<Interval> intervalOf(sqlite3_value* v) {
    return intervalOf(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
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

// Whole results go back as integers, so Int(3.7) is 3 and not 3.0, which would show its ".0" once
// turned into text. The bound keeps the cast within 64 bits; infinities and fractions stay
// doubles.
void resultNumber(sqlite3_context* ctx, double x) {
    if (std::floor(x) == x && std::fabs(x) < 9e18)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(x));
    else
        sqlite3_result_double(ctx, x);
}

// Whole numbers as VBA takes them for a count argument: banker's rounding.
std::optional<long long> wholeOf(sqlite3_value* v) {
    const auto n = numberOf(v);
    // The range is checked before the cast, since converting a double that does not fit a long
    // long is undefined.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 9e18)
        return std::nullopt;
    // Halves go to the even neighbour in the default rounding mode: 0.5 gives 0, 1.5 gives 2 and
    // 2.5 gives 2.
    return static_cast<long long>(std::nearbyint(*n));
}

// ---- the functions ------------------------------------------------------------------------

using Impl = void (*)(sqlite3_context*, int, sqlite3_value**);

// What SQLite calls: no C++ exception may pass through SQLite's C frames. A failed allocation is
// SQLite's own out-of-memory error, anything else the function's error; the statement fails.
template <Impl F> void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    // The handlers go from narrow to wide: bad_alloc is a std::exception too and would be reported
    // as an ordinary error text if it came second.
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        // SQLite copies the message, so it may go with the exception. The -1 tells SQLite to read
        // up to the terminator.
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "関数の実行中にエラーが発生しました。", -1);
    }
}

// Jet gives NULL for a NULL argument; IIf and Nz are the exceptions and are registered bare.
template <Impl F> void nullPropagating(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Every argument is looked at before the function runs, so NULL wins over any error the other
    // arguments would raise, and the functions wrapped in this receive no NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    F(ctx, argc, argv);
}

// A NULL condition counts as false and any number but zero as true; text that is no number is a
// type mismatch. SQLite has computed both branches before the call, so an error in the one not
// chosen still fails the statement.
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

// The value goes back with its own type. With one argument NULL becomes an empty text; with two it
// becomes the second argument, which may itself be NULL.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Takes one of two routes: date text with a non-empty pattern is rendered here, and everything
// else goes through jetFormat. The two must agree, since C++ callers use only the second: both
// give "2024/03" for '2024-03-05' in "yyyy/mm".
void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A stored date in a date pattern, as the statements format every row's dates: straight from
    // the bytes, the pattern read once per statement.
    if (argc > 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[1]) > 0) {
        if (const auto t = dateOf(argv[0])) {
            // Null on the first row, and whenever SQLite has dropped the pattern, which it may do
            // at any time; the pattern is then compiled again.
            auto* pattern = static_cast<const DatePattern*>(sqlite3_get_auxdata(ctx, 1));
            std::unique_ptr<DatePattern> compiled;
            if (pattern == nullptr) {
                compiled = std::make_unique<DatePattern>(
                    std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                     static_cast<size_t>(sqlite3_value_bytes(argv[1]))));
                pattern = compiled.get();
            }
            std::string out;
            pattern->render(*t, out);
            sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
            // Handed over only after the rendering, because SQLite may destroy the data within
            // this very call, for instance when memory runs out. From here on SQLite owns the
            // pattern and frees it through the function given.
            if (compiled)
                sqlite3_set_auxdata(ctx, 1, compiled.release(),
                                    [](void* p) { delete static_cast<DatePattern*>(p); });
            return;
        }
    }
    // Text that is no date comes here as well and is then tried as a number. An absent pattern is
    // passed as an empty one, which leaves text as it is.
    resultText(ctx, jetFormat(variantOf(argv[0]), argc > 1 ? textOf(argv[1]) : QString()));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto a = dateOf(argv[1]);
    const auto b = dateOf(argv[2]);
    // The dates are checked before the interval, so a call with both wrong reports the type
    // mismatch.
    if (!a || !b) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    const auto interval = intervalOf(argv[0]);
    if (!interval) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    sqlite3_result_int64(ctx, dateDiff(*interval, *a, *b));
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = wholeOf(argv[1]);
    const auto t = dateOf(argv[2]);
    if (!n || !t) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    const auto interval = intervalOf(argv[0]);
    // An unknown interval and a result out of dateAdd's range end in the same error.
    const auto r = interval ? dateAdd(*interval, *n, *t) : std::nullopt;
    if (!r) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    resultStamp(ctx, *r);
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto start = wholeOf(argv[1]);
    // Without a length the largest int stands in for it, and the clamping below turns that into
    // the rest of the text.
    const auto length =
        argc > 2 ? wholeOf(argv[2]) : std::optional<long long>(std::numeric_limits<int>::max());
    if (!start || !length) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    if (*start < 1 || *length < 0) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    if (const auto ascii = asciiOf(argv[0])) {
        const auto size = static_cast<long long>(ascii->size());
        // A start past the end is drawn back to the end, giving an empty text and no error.
        // Mid('abcdef', 5, 10) has from 4 and n 2, the smaller of 10 and the 2 bytes left, so it
        // gives "ef".
        const auto from = std::min<long long>(*start - 1, size);
        const auto n = std::min<long long>(*length, size - from);
        sqlite3_result_text(ctx, ascii->data() + from, static_cast<int>(n), SQLITE_TRANSIENT);
        return;
    }
    const QString s = textOf(argv[0]);
    // Positions count UTF-16 units here, so a character outside the basic plane takes two. Both
    // numbers are cut to the text's size before they are narrowed for mid().
    resultText(ctx, s.mid(std::min<long long>(*start - 1, s.size()), std::min<long long>(*length, s.size())));
}

// One body serves both ends of the text. A count beyond the text gives all of it, zero gives an
// empty text and a negative count is an error. JetRight('abcdef', 2) starts at 6 - 2 = 4 and gives
// "ef".
template <bool Left> void fnSide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = wholeOf(argv[1]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    if (*n < 0) {
        sqlite3_result_error(ctx, kInvalidCall, -1);
        return;
    }
    if (const auto ascii = asciiOf(argv[0])) {
        const auto size = static_cast<long long>(ascii->size());
        const auto k = std::min<long long>(*n, size);
        sqlite3_result_text(ctx, ascii->data() + (Left ? 0 : size - k), static_cast<int>(k),
                            SQLITE_TRANSIENT);
        return;
    }
    const QString s = textOf(argv[0]);
    const qsizetype k = std::min<long long>(*n, s.size());
    resultText(ctx, Left ? s.left(k) : s.right(k));
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto n = numberOf(argv[0]);
    if (!n) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    // Rounds down, not towards zero: Int(-2.5) is -3.
    resultNumber(ctx, std::floor(*n));
}

void fnCDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto t = dateOf(argv[0]);
    if (!t) {
        sqlite3_result_error(ctx, kJetTypeMismatch, -1);
        return;
    }
    // Reading and writing brings each accepted spelling to the stored form: '2024/3/5 9:05'
    // becomes '2024-03-05 09:05:00', which sorts and compares as text.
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
    // The sign was taken off above, so this test fits negative numbers too: -0.25 becomes "0.25",
    // then ".25", then "-.25". A plain "0" has no point and stays.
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
    // Part 0 is the year, 1 the month and any other value the day; the table below uses 0, 1 and
    // 2.
    sqlite3_result_int(ctx, Part == 0 ? y : (Part == 1 ? m : d));
}

// The instant a statement runs on: read from the application clock once per execution of a
// statement, so that every row of one read, and every Now() in it, sees the same time (a list
// read across midnight or a second's turn stays one list). A statement started while another of
// the connection is still running (one run inside the other's reading) shares its instant.
struct StatementClock {
    // The key of this clock's entry in the map, by which the destructor given to SQLite finds it
    // again.
    sqlite3* db = nullptr;
    // False means that the texts below are out of date and the next Now() or Date() must read the
    // clock.
    bool taken = false;
    QByteArray now;  // "yyyy-MM-dd HH:mm:ss"
    QByteArray date; // "yyyy-MM-dd"

    // Both texts come from a single reading, so Date() and Now() in one statement can't fall on
    // different sides of midnight.
    void take() {
        if (taken)
            return;
        const Stamp s = stampOf(app::now());
        date = stampText(Stamp{s.date});
        now = stampText(s);
        // Ten characters mean that stampText left out a midnight time.
        if (now.size() == 10) // always with its time, as Jet writes Now(), even at midnight
            now += " 00:00:00";
        taken = true;
    }
};

// The clock of each connection, for pausing its hook (below).
std::mutex clocksMutex;
// Borrowed pointers, guarded by clocksMutex: SQLite owns each clock through the Now()
// registration, whose destructor also takes the entry out.
std::unordered_map<sqlite3*, StatementClock*> clocks;

int onStatementStart(unsigned, void* context, void* statement, void* text) noexcept {
    // A trigger's program reports itself with its name as a comment: it runs inside a statement.
    const char* sql = static_cast<const char*>(text);
    if (sql != nullptr && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto* started = static_cast<sqlite3_stmt*>(statement);
    sqlite3* db = sqlite3_db_handle(started);
    // The starting statement is skipped, as it may count as busy itself. When another one is busy,
    // the flag is left alone: an instant already taken is shared, and one not yet taken is read by
    // whichever statement asks first.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s != nullptr; s = sqlite3_next_stmt(db, s))
        if (s != started && sqlite3_stmt_busy(s) != 0)
            return 0;
    // Only marks the instant as old; the application clock is not read until a function asks, so
    // statements without Now() or Date() do not read it.
    static_cast<StatementClock*>(context)->taken = false;
    return 0;
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* clock = static_cast<StatementClock*>(sqlite3_user_data(ctx));
    // Must come before the texts are used, which may still be those of an earlier statement.
    clock->take();
    sqlite3_result_text(ctx, clock->now.constData(), static_cast<int>(clock->now.size()), SQLITE_TRANSIENT);
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* clock = static_cast<StatementClock*>(sqlite3_user_data(ctx));
    clock->take();
    sqlite3_result_text(ctx, clock->date.constData(), static_cast<int>(clock->date.size()), SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Counts UTF-16 units, not bytes: Len('日本') is 2, though the text has 6 bytes in UTF-8.
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Val reads the longest number at the start, skipping blanks, and gives 0 for none.
    const QString s = textOf(argv[0]);
    // Collects the characters that can still continue a number. ' 1 2.5.3kg' yields "12.5": blanks
    // are skipped even between digits, and the second point ends the reading. An exponent is not
    // read, so '1e3' gives 1.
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
    // Nothing collected, or a sign alone, does not convert and gives 0.
    resultNumber(ctx, ok ? x : 0.0);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    // Numbers are written by numberText and not by SQLite, so a stored 3.0 becomes "3" and not
    // "3.0".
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
    // The range is checked after rounding and before the cast: 2147483647.4 rounds to the largest
    // int and passes, while 2147483647.5 rounds to 2147483648 and overflows.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) {
        sqlite3_result_error(ctx, kOverflow, -1);
        return;
    }
    sqlite3_result_int(ctx, static_cast<int>(r));
}

// SQLite chooses a function by name and number of arguments, so an optional argument needs a row
// for each count. A call with a count not listed fails when the statement is prepared.
struct Registration {
    const char* name;
    int args;
    Impl guarded; // guarded<implementation>
};

// The wrapping is part of each row: guarded is always outermost, so that it also catches what is
// thrown beneath nullPropagating. A new function that must see NULL itself leaves out the inner
// wrapper, as IIf and Nz do.
const Registration kFunctions[] = {
    {"IIf", 3, guarded<fnIIf>},
    {"Nz", 1, guarded<fnNz>},
    {"Nz", 2, guarded<fnNz>},
    {"Format", 1, guarded<nullPropagating<fnFormat>>},
    {"Format", 2, guarded<nullPropagating<fnFormat>>},
    {"DateDiff", 3, guarded<nullPropagating<fnDateDiff>>},
    {"DateAdd", 3, guarded<nullPropagating<fnDateAdd>>},
    {"Mid", 2, guarded<nullPropagating<fnMid>>},
    {"Mid", 3, guarded<nullPropagating<fnMid>>},
    {"mid$", 2, guarded<nullPropagating<fnMid>>},
    {"mid$", 3, guarded<nullPropagating<fnMid>>},
    {"JetLeft", 2, guarded<nullPropagating<fnSide<true>>>},
    {"JetRight", 2, guarded<nullPropagating<fnSide<false>>>},
    {"Int", 1, guarded<nullPropagating<fnInt>>},
    {"CDate", 1, guarded<nullPropagating<fnCDate>>},
    {"Str", 1, guarded<nullPropagating<fnStr>>},
    {"Year", 1, guarded<nullPropagating<fnDatePart<0>>>},
    {"Month", 1, guarded<nullPropagating<fnDatePart<1>>>},
    {"Day", 1, guarded<nullPropagating<fnDatePart<2>>>},
    {"Len", 1, guarded<nullPropagating<fnLen>>},
    {"Val", 1, guarded<nullPropagating<fnVal>>},
    {"CStr", 1, guarded<nullPropagating<fnCStr>>},
    {"CLng", 1, guarded<nullPropagating<fnCLng>>},
};

} // namespace

std::optional<QDateTime> parseJetDate(const QString& text) {
    const auto s = parseStamp(text);
    return s ? std::optional<QDateTime>(dateTimeOf(*s)) : std::nullopt;
}

// The time is dropped but must still be valid: "2024-03-05 25:00" gives nullopt and not the day.
std::optional<QDate> parseJetDay(const QString& text) {
    const auto s = parseStamp(text);
    return s ? std::optional<QDate>(s->date) : std::nullopt;
}

// Writes the form in which dates are stored, so a date bound or compared from C++ matches the
// texts the SQL functions produce. The text has ASCII characters only.
QString jetDateText(const QDateTime& t) {
    return QString::fromLatin1(stampText(stampOf(t)));
}

// The value's type decides for numbers and dates. Text is judged by its content, as a date first
// and then as a number, so "12.5" in "0.00" gives "12.50"; text that is neither comes back
// unchanged whatever the pattern.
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
    const auto i = intervalOf(interval);
    return i ? std::optional<long long>(dateDiff(*i, stampOf(a), stampOf(b))) : std::nullopt;
}

// Gives nullopt for an unknown interval and for a result out of range. The result has whole
// seconds, since t passes through a Stamp.
std::optional<QDateTime> jetDateAdd(const QString& interval, long long n, const QDateTime& t) {
    const auto i = intervalOf(interval);
    const auto s = i ? dateAdd(*i, n, stampOf(t)) : std::nullopt;
    return s ? std::optional<QDateTime>(dateTimeOf(*s)) : std::nullopt;
}

void registerJetFunctions(sqlite3* db) {
    // Every function gives the same result for the same arguments within a statement, Now() and
    // Date() included (one instant per statement): so SQLite computes a call whose arguments are
    // constant once per execution, not once per row (Now(), Format(Now(), …)).
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // These functions keep no state on the connection, so they are registered without user data or
    // a destructor.
    for (const Registration& f : kFunctions) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.guarded, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(db, rc);
    }
    // The connection owns its clock through Now(); Date() and the statement hook borrow it.
    auto* clock = new StatementClock;
    clock->db = db;
    {
        // The lock ends with this block, before Now() is registered: SQLite may run the destructor
        // below inside that call, which takes the same mutex and would otherwise deadlock. The
        // entry is made first, so that a failed registration removes it again.
        const std::lock_guard<std::mutex> lock(clocksMutex);
        clocks[db] = clock;
    }
    int rc =
        sqlite3_create_function_v2(db, "Now", 0, flags, clock, guarded<fnNow>, nullptr, nullptr, [](void* p) {
            auto* c = static_cast<StatementClock*>(p);
            const std::lock_guard<std::mutex> lock(clocksMutex);
            // The entry goes only if it is still this clock's. When a connection is registered
            // again, the new clock is already in the map by the time SQLite destroys the old one,
            // and must stay there.
            if (const auto it = clocks.find(c->db); it != clocks.end() && it->second == c)
                clocks.erase(it);
            delete c;
        });
    if (rc != SQLITE_OK) // SQLite has called the destructor already
        raise(db, rc);
    // No destructor here: the clock is freed once, with Now(), and a second one would free it
    // twice.
    rc = sqlite3_create_function_v2(db, "Date", 0, flags, clock, guarded<fnDate>, nullptr, nullptr, nullptr);
    // A connection has one trace callback, so this replaces any set before, and a trace set
    // elsewhere later would stop the clock from being reset.
    if (rc == SQLITE_OK)
        rc = sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatementStart, clock);
    if (rc != SQLITE_OK)
        raise(db, rc);
}

// With pause false the connection is not remembered, and both constructor and destructor do
// nothing. While the hook is off no statement resets the clock, so an instant already taken stays
// in use.
StatementHookPause::StatementHookPause(sqlite3* db, bool pause) : db_(pause ? db : nullptr) {
    if (db_ != nullptr)
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

StatementHookPause::~StatementHookPause() {
    if (db_ == nullptr)
        return;
    // Held until the hook is set, so that the clock can't be freed by another thread between
    // finding it and handing it to SQLite. A connection without a clock in the map is left without
    // a hook.
    const std::lock_guard<std::mutex> lock(clocksMutex);
    if (const auto it = clocks.find(db_); it != clocks.end()) {
        // Statements that started during the pause went unseen, so the old instant is given up and
        // the next Now() or Date() reads the clock afresh.
        it->second->taken = false;
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, onStatementStart, it->second);
    }
}

} // namespace db
