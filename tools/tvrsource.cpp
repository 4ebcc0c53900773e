/*
 * Translates layout source text into the bytes of a report-layout file and back. On the way in,
 * the source is split into statements, a parser walks each statement's words, and the attributes
 * fill a copy of the current defaults, which is checked, cleared of unused fields and collected
 * for tvr::write. The current unit and the defaults carry over from one statement to the next, so
 * the order of the source matters. On the way out, the objects from tvr::read are printed in whole
 * dots, with words where the language has them and numbers elsewhere. Texts are UTF-8 in the
 * source and CP932 in the objects.
 */
#include "tools/tvrsource.h"

#include "engine/tvrformat.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace tvrc {

namespace {

// ---- Code page ----------------------------------------------------------------------------

struct ConverterCloser {
    // Closes the converter on every way out, also when a conversion throws halfway.
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Each conversion opens its own converter, so no callback or leftover state passes from one text
// to the next.
Converter openCp932() {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status))
        throw std::runtime_error("no CP932 converter");
    return c;
}

// What input methods on Linux type for the characters the forms print in CP932.
char16_t compatible(char16_t c) {
    // The change is one way, as fromCp932 does not undo it: a wave dash U+301C reaches the
    // converter as U+FF5E. All the values here are single UTF-16 units, so surrogate pairs pass
    // through untouched.
    switch (c) {
    case 0x301C: return 0xFF5E;
    case 0x2212: return 0xFF0D;
    case 0x2016: return 0x2225;
    case 0x00A2: return 0xFFE0;
    case 0x00A3: return 0xFFE1;
    case 0x00AC: return 0xFFE2;
    case 0x2014: return 0x2015;
    default: return c;
    }
}

} // namespace

// Goes from UTF-8 through UTF-16 to CP932, because the replacement of compatible characters works
// on UTF-16 units.
std::string toCp932(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // This pass only measures. With no buffer, ICU gives the needed length and reports
    // U_BUFFER_OVERFLOW_ERROR, which is the expected outcome here.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        throw std::runtime_error("the text is not UTF-8");
    // ICU functions return at once when the status already holds a failure, so the overflow from
    // measuring must be cleared before the real pass.
    status = U_ZERO_ERROR;
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    u_strFromUTF8(reinterpret_cast<UChar*>(wide.data()), length, nullptr, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("the text is not UTF-8");
    for (char16_t& c : wide)
        c = compatible(c);

    Converter c = openCp932();
    // Without the stop callback ICU would put a substitute character in the output and report
    // success. A failure of this call is caught by the check after the conversion, as both share
    // the status.
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A UTF-16 unit becomes at most two CP932 bytes, and one more byte leaves room for the
    // terminator. The resize below cuts the string to what was written.
    std::string out(wide.size() * 2 + 1, '\0');
    const int32_t n = ucnv_fromUChars(c.get(), out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(wide.data()),
                                      static_cast<int32_t>(wide.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("a character that CP932 does not have");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string fromCp932(const std::string& cp932) {
    Converter c = openCp932();
    UErrorCode status = U_ZERO_ERROR;
    // CP932 uses one or two bytes for a character, so one unit per byte is enough, plus the
    // terminator.
    std::u16string wide(cp932.size() + 1, u'\0');
    const int32_t n = ucnv_toUChars(c.get(), reinterpret_cast<UChar*>(wide.data()),
                                    static_cast<int32_t>(wide.size()), cp932.data(),
                                    static_cast<int32_t>(cp932.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("unreadable CP932 text");
    // A single UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair takes four for
    // its two units.
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t written = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &written,
                reinterpret_cast<const UChar*>(wide.data()), n, &status);
    if (U_FAILURE(status))
        throw std::runtime_error("unreadable CP932 text");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

namespace {

// ---- Reading the source -------------------------------------------------------------------

struct Token {
    std::string text;
    // Keeps "bold" in quotes apart from the bare word: where an attribute is expected, a quoted
    // token is the object's text.
    bool quoted = false;
    // The line the token stands on, which in a continued statement can be later than the
    // statement's own line.
    int line = 0;
};

struct Statement {
    // Where the statement begins; errors are reported here once its tokens have run out.
    int line = 0;
    std::vector<Token> tokens;
};

// Works line by line, so a quoted text cannot span lines. Blank and comment lines yield no tokens
// and are skipped, so an indented line after them still continues the statement before.
std::vector<Statement> tokenize(const std::string& source) {
    std::vector<Statement> statements;
    std::istringstream in(source);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        std::vector<Token> tokens;
        std::size_t i = 0;
        // Scanning bytes works because UTF-8 never uses ASCII values inside a longer character. In
        // CP932 the second byte can be 0x5C, the backslash, so conversion has to wait until the
        // tokens are cut.
        while (i < text.size()) {
            const char c = text[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '#') {
                break;
            } else if (c == '"') {
                Token t{"", true, line};
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    // A backslash takes the next character as it is, so \n gives a plain n. At the
                    // very end of a line it has nothing to take and is kept as text, and the quote
                    // is then reported as not closed.
                    if (text[i] == '\\' && i + 1 < text.size()) {
                        t.text += text[i + 1];
                        i += 2;
                    } else if (text[i] == '"') {
                        ++i;
                        closed = true;
                        break;
                    } else {
                        t.text += text[i++];
                    }
                }
                if (!closed)
                    throw SourceError(line, "a quoted text does not end on its line");
                tokens.push_back(std::move(t));
            } else {
                Token t{"", false, line};
                // A quote or # also ends a bare word, so bmp"a.bmp" gives two tokens without a
                // blank between them.
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '"' && text[i] != '#')
                    t.text += text[i++];
                tokens.push_back(std::move(t));
            }
        }
        if (tokens.empty())
            continue;
        // An indented first statement has nothing to continue and starts a statement of its own.
        // Reading text[0] needs no check, since a line with tokens is not empty.
        const bool continues = (text[0] == ' ' || text[0] == '\t') && !statements.empty();
        if (continues)
            statements.back().tokens.insert(statements.back().tokens.end(), tokens.begin(), tokens.end());
        else
            statements.push_back(Statement{line, std::move(tokens)});
    }
    return statements;
}

// Dots (1/300 inch) per unit.
const std::map<std::string, double>& units() {
    // With 300 dots to the inch, 12pt is 12 * 300 / 72 = 50 dots, and 10mm is 118.11 dots, which
    // length rounds to 118.
    static const std::map<std::string, double> table{
        {"mm", 300.0 / 25.4}, {"cm", 3000.0 / 25.4}, {"dot", 1.0}, {"pt", 300.0 / 72.0}, {"in", 300.0}};
    return table;
}

// Walks the tokens of one statement from front to back; the readers take their token first and
// judge it afterwards, which is what fail relies on to name the right line. The tokens are held by
// reference, so the statement must outlive the parser.
class Parser {
public:
    explicit Parser(const std::vector<Token>& tokens, int line, double unit)
        : tokens_(tokens), line_(line), unit_(unit) {}

    bool done() const { return pos_ >= tokens_.size(); }
    const Token& peek() const { return tokens_[pos_]; }
    const Token& next(const char* what) {
        if (done())
            fail(std::string("missing ") + what);
        return tokens_[pos_++];
    }
    std::string word(const char* what) {
        const Token& t = next(what);
        return t.text;
    }
    [[noreturn]] void fail(const std::string& message) const {
        // Reports the line of the token taken last, or the statement's first line when none are
        // left.
        const int at = done() ? line_ : tokens_[pos_ == 0 ? 0 : pos_ - 1].line;
        throw SourceError(at, message);
    }

    // A length in dots, rounded to the nearest.
    std::int16_t length(const char* what) {
        const std::string t = word(what);
        char* end = nullptr;
        // The number ends where strtod stops and the rest is the unit: 40dot gives 40 and "dot",
        // while a bare 40 uses the current unit.
        const double v = std::strtod(t.c_str(), &end);
        if (end == t.c_str())
            fail(std::string("expected a length for ") + what + ", found '" + t + "'");
        double factor = unit_;
        const std::string suffix(end);
        if (!suffix.empty()) {
            const auto u = units().find(suffix);
            if (u == units().end())
                fail("unknown unit '" + suffix + "'");
            factor = u->second;
        }
        const double dots = std::round(v * factor);
        // Written as a negated range so that NaN, which strtod accepts as a word, fails too. The
        // test must come before the cast, because converting an out-of-range double to an integer
        // is undefined.
        if (!(dots >= -32768 && dots <= 32767))
            fail(std::string("length out of range for ") + what);
        return static_cast<std::int16_t>(dots);
    }
    long integer(const char* what, long low, long high) {
        const std::string t = word(what);
        char* end = nullptr;
        // Base 0 takes 0x1F as hexadecimal and 010 as octal 8. A number too big for long comes
        // back clamped to the limits of long, and the range test then refuses it.
        const long v = std::strtol(t.c_str(), &end, 0);
        if (end == t.c_str() || *end != '\0')
            fail(std::string("expected a whole number for ") + what + ", found '" + t + "'");
        if (v < low || v > high)
            fail(std::string("out of range: ") + what);
        return v;
    }
    std::string quoted(const char* what) {
        const Token& t = next(what);
        if (!t.quoted)
            fail(std::string("expected a quoted text for ") + what);
        return t.text;
    }
    // Takes 0xRRGGBB and returns the order files use: 0xFF8000 becomes 0x0080FF.
    std::uint32_t color() {
        static const std::map<std::string, std::uint32_t> names{
            {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},    {"green", 0x008000},
            {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"cyan", 0x00FFFF}, {"magenta", 0xFF00FF},
            {"gray", 0x808080}};
        const std::string t = word("colour");
        std::uint32_t rgb = 0;
        if (const auto n = names.find(t); n != names.end()) {
            rgb = n->second;
        } else {
            char* end = nullptr;
            // In base 16 strtoul would also accept FF0000 without a prefix, hence the separate
            // test for 0x. A lone 0x fails because parsing stops at the x.
            const unsigned long v = std::strtoul(t.c_str(), &end, 16);
            if (t.rfind("0x", 0) != 0 || *end != '\0' || v > 0xFFFFFF)
                fail("expected a colour (0xRRGGBB or a name), found '" + t + "'");
            rgb = static_cast<std::uint32_t>(v);
        }
        // Files hold red in the low byte.
        return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }
    // Looks without taking the token, so that brush can tell its optional colour from the next
    // attribute. The names must stay the same as in color(): one missing here would be left over
    // and reported as an unknown attribute.
    bool isColorNext() const {
        if (done())
            return false;
        const std::string& t = peek().text;
        static const char* const names[] = {"black", "white", "red",     "green", "blue",
                                            "yellow", "cyan", "magenta", "gray"};
        return t.rfind("0x", 0) == 0 ||
               std::any_of(std::begin(names), std::end(names), [&t](const char* n) { return t == n; });
    }

private:
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    int line_;
    // Fixed for the whole statement; a unit statement therefore acts from the next statement on.
    double unit_;
};

const std::map<std::string, int>& brushStyles() {
    // These are the engine's numbers, not the style byte in the file; tvr::engineBrushToFile and
    // tvr::fileBrushToEngine convert between the two.
    static const std::map<std::string, int> table{{"hollow", 0},     {"solid", 1},     {"horizontal", 2},
                                                  {"vertical", 3},   {"fdiagonal", 4}, {"bdiagonal", 5},
                                                  {"cross", 6},      {"diagcross", 7}};
    return table;
}
const std::map<std::string, int>& penStyles() {
    // The values fill the gap between the widest plain pen, 16378, and 16384, where the inside
    // pens start, so a pen code falls into one group only.
    static const std::map<std::string, int> table{
        {"dash", 16383}, {"dot", 16382}, {"dashdot", 16381}, {"dashdotdot", 16380}, {"none", 16379}};
    return table;
}

// Gathers the corners until the whole statement is read, because from and to may come in either
// order and a line's kind depends on both.
struct Geometry {
    bool at = false, size = false, to = false;
    std::int16_t x = 0, y = 0, w = 0, h = 0, x2 = 0, y2 = 0;
};

// Applies one attribute; false when the word is not one.
bool attribute(Parser& p, const std::string& a, tvr::Object& o, Geometry* g, bool& textGiven, bool& capacityGiven) {
    // For a default statement g is null, so the position words fall through to the final return
    // and are refused there.
    if ((a == "at" || a == "from") && g) {
        g->at = true;
        g->x = p.length("x");
        g->y = p.length("y");
    } else if (a == "size" && g) {
        g->size = true;
        g->w = p.length("width");
        g->h = p.length("height");
    } else if (a == "to" && g) {
        g->to = true;
        g->x2 = p.length("x");
        g->y2 = p.length("y");
    } else if (a == "font") {
        o.face = toCp932(p.quoted("font"));
    } else if (a == "height") {
        o.textHeight = p.length("height");
    } else if (a == "bold") {
        // The style byte holds the alignment in its two low bits and the font looks in 0x04 to
        // 0x20. These words add to what the defaults already set.
        o.style |= 0x04;
    } else if (a == "italic") {
        o.style |= 0x08;
    } else if (a == "underline") {
        o.style |= 0x10;
    } else if (a == "strike") {
        o.style |= 0x20;
    } else if (a == "plain") {
        // Drops the looks inherited from the defaults but keeps the alignment.
        o.style &= 0x03;
    } else if (a == "left" || a == "centre" || a == "center" || a == "right") {
        o.style = static_cast<std::uint8_t>((o.style & ~0x03) | (a == "left" ? 0 : a == "right" ? 2 : 1));
    } else if (a == "style") {
        // Replaces the whole byte, so looks or alignment named before it are lost and those after
        // it still apply.
        o.style = static_cast<std::uint8_t>(p.integer("style", 0, 255));
    } else if (a == "capacity") {
        o.capacity = static_cast<std::int16_t>(p.integer("capacity", 0, 32000));
        capacityGiven = true;
    } else if (a == "text") {
        o.text = toCp932(p.quoted("text"));
        textGiven = true;
    } else if (a == "pen") {
        const std::string w = p.peek().text;
        if (const auto s = penStyles().find(w); s != penStyles().end()) {
            p.next("pen");
            o.penCode = static_cast<std::int16_t>(s->second);
        } else if (w == "inside") {
            p.next("pen");
            const std::int16_t width = p.length("pen width");
            // 16384 + 16383 = 32767 is the largest value the 16-bit pen code can hold.
            if (width < 0 || width > 16383)
                p.fail("pen width out of range");
            o.penCode = static_cast<std::int16_t>(16384 + width);
        } else if (w == "code") {
            p.next("pen");
            // Reaches the codes that have no word, such as negative ones, which dump writes in
            // this form.
            o.penCode = static_cast<std::int16_t>(p.integer("pen code", -32768, 32767));
        } else {
            const std::int16_t width = p.length("pen width");
            // A plain width stops at 16378 because 16379 already means the style "none".
            if (width < 0 || width > 16378)
                p.fail("pen width out of range");
            o.penCode = width;
        }
    } else if (a == "color" || a == "colour") {
        o.color = p.color();
    } else if (a == "brush") {
        const std::string s = p.word("brush style");
        std::uint32_t fileStyle = 0;
        if (s == "code") {
            fileStyle = static_cast<std::uint32_t>(p.integer("brush code", 0, 255));
        } else {
            const auto style = brushStyles().find(s);
            if (style == brushStyles().end())
                p.fail("unknown brush style '" + s + "'");
            fileStyle = static_cast<std::uint32_t>(tvr::engineBrushToFile(style->second));
        }
        // Without a colour of its own, the brush keeps the one set before, for instance by a
        // default statement; only the style changes.
        std::uint32_t colour = o.brush & 0xFFFFFF;
        if (p.isColorNext())
            colour = p.color();
        // The style sits in the high byte and the colour in the low 24 bits, with red lowest.
        o.brush = (fileStyle << 24) | colour;
    } else if (a == "hidden") {
        o.visible = 0;
    } else if (a == "visible") {
        o.visible = 1;
    } else {
        return false;
    }
    return true;
}

// Fields a kind does not use are written as zeros, so that a dump compiles back byte for byte.
void clearUnused(tvr::Object& o) {
    // Has to run after the kind is final, as it decides by kind alone. Kinds that are 0 or above
    // RoundBox end up with little more than name, rectangle and visibility, which is all that dump
    // writes for them.
    if (o.kind != tvr::Text) {
        o.capacity = 0;
        o.textHeight = 0;
        o.style = 0;
        o.text.clear();
        o.face.clear();
    }
    if (o.kind == tvr::Text || o.kind > tvr::RoundBox || o.kind == 0) {
        o.penCode = 0;
        o.brush = 0;
    }
    if (o.kind == tvr::Line || o.kind == tvr::RisingLine)
        o.brush = 0;
    if (o.kind > tvr::RoundBox || o.kind == 0)
        o.color = 0;
}

// Two 16-bit corners can lie up to 65535 apart: from -30000 to 30000 is 60000, which is refused
// here rather than wrapped.
std::int16_t checked16(long v, Parser& p, const char* what) {
    if (v < -32768 || v > 32767)
        p.fail(std::string(what) + " out of range");
    return static_cast<std::int16_t>(v);
}

} // namespace

std::vector<unsigned char> compile(const std::string& source) {
    tvr::Object defaults;
    defaults.face = toCp932("ＭＳ 明朝");
    defaults.capacity = 64;
    double unit = units().at("mm");
    std::vector<tvr::Object> objects;

    for (const Statement& s : tokenize(source)) {
        Parser p(s.tokens, s.line, unit);
        const std::string head = p.word("statement");
        if (head == "unit") {
            const std::string u = p.word("unit");
            const auto found = units().find(u);
            if (found == units().end())
                p.fail("unknown unit '" + u + "'");
            unit = found->second;
            if (!p.done())
                p.fail("unexpected '" + p.peek().text + "'");
            continue;
        }
        bool textGiven = false, capacityGiven = false;
        // Changes the starting values for later objects only; those already read keep their own
        // copies.
        if (head == "default") {
            while (!p.done()) {
                const std::string a = p.word("attribute");
                if (!attribute(p, a, defaults, nullptr, textGiven, capacityGiven))
                    p.fail("not a default attribute: '" + a + "'");
            }
            continue;
        }

        // Works on a copy, so one object's attributes do not leak into the next.
        tvr::Object o = defaults;
        textGiven = capacityGiven = false;
        bool line = false, picture = false;
        if (head == "text") {
            o.kind = tvr::Text;
        } else if (head == "picture") {
            o.kind = tvr::Text;
            picture = true;
        } else if (head == "line") {
            o.kind = tvr::Line;
            line = true;
        } else if (head == "box") {
            o.kind = tvr::Box;
        } else if (head == "ellipse") {
            o.kind = tvr::Ellipse;
        } else if (head == "roundbox") {
            o.kind = tvr::RoundBox;
        } else if (head == "object") {
            // Accepts the kinds that have their own words too. The line flag stays false, so
            // object 3 keeps its rectangle as given, which dump uses for lines that from and to
            // cannot express.
            o.kind = static_cast<std::uint8_t>(p.integer("kind", 0, 255));
        } else {
            p.fail("unknown statement '" + head + "'");
        }
        const std::string name = p.word("object name");
        o.name = toCp932(name);
        // Counted after conversion, in CP932 bytes: six full-width characters fill the name.
        if (o.name.size() > 12)
            p.fail("the name '" + name + "' is longer than 12 bytes");

        Geometry g;
        std::string picturePath;
        while (!p.done()) {
            const Token& t = p.next("attribute");
            if (t.quoted) {
                o.text = toCp932(t.text);
                textGiven = true;
            } else if (picture && (t.text == "bmp" || t.text == "wmf")) {
                picturePath = (t.text == "bmp" ? "#BMP=" : "#WMF=") + toCp932(p.quoted("picture path"));
            } else if (!attribute(p, t.text, o, &g, textGiven, capacityGiven)) {
                p.fail("unknown attribute '" + t.text + "'");
            }
        }
        if (picture) {
            if (picturePath.empty())
                p.fail("a picture needs bmp \"path\" or wmf \"path\"");
            // The path travels as the object's text, replacing any other text given in the
            // statement.
            o.text = picturePath;
            textGiven = true;
        }
        if (!g.at)
            p.fail("the object '" + name + "' needs its position (at X Y)");
        if (g.size && g.to)
            p.fail("give either size or to, not both");
        if (line) {
            if (!g.to)
                p.fail("a line needs from X Y to X Y");
            // A line rising to the right is kind 3 (top-right to bottom-left).
            const long dx = static_cast<long>(g.x2) - g.x, dy = static_cast<long>(g.y2) - g.y;
            // With y growing downwards, a line from 100 50 to 20 90 has dx -80 and dy 40; the
            // product is negative, so it is a RisingLine with left 20, top 50, width 80 and height
            // 40. A horizontal or vertical line gives 0 and stays a Line.
            o.kind = dx * dy < 0 ? tvr::RisingLine : tvr::Line;
            o.left = std::min(g.x, g.x2);
            o.top = std::min(g.y, g.y2);
            o.width = checked16(std::labs(dx), p, "width");
            o.height = checked16(std::labs(dy), p, "height");
        } else {
            o.left = g.x;
            o.top = g.y;
            // A second corner left of or above the first gives a negative size, which is stored as
            // it is. With neither to nor size, width and height are 0.
            if (g.to) {
                o.width = checked16(static_cast<long>(g.x2) - g.x, p, "width");
                o.height = checked16(static_cast<long>(g.y2) - g.y, p, "height");
            } else {
                o.width = g.w;
                o.height = g.h;
            }
        }
        if (o.kind == tvr::Text) {
            // A capacity from the defaults grows to fit: with 64 and a text of 80 bytes the object
            // gets 80. One given on the object itself is a limit the text must keep.
            if (!capacityGiven)
                o.capacity = static_cast<std::int16_t>(std::max<std::size_t>(static_cast<std::size_t>(o.capacity), o.text.size()));
            else if (o.text.size() > static_cast<std::size_t>(o.capacity))
                p.fail("the text of '" + name + "' is longer than its capacity");
            if (o.face.size() > 31)
                p.fail("the face name is longer than 31 bytes");
        }
        clearUnused(o);
        objects.push_back(std::move(o));
    }
    try {
        return tvr::write(objects);
    } catch (const std::invalid_argument& e) {
        throw SourceError(0, e.what());
    }
}

namespace {

std::string quote(const std::string& cp932) {
    std::string out = "\"";
    // Escapes after the conversion to UTF-8; doing it on CP932 bytes would also hit the 0x5C that
    // can be the second half of a character.
    for (const char c : fromCp932(cp932)) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Undoes the byte swap of Parser::color: 0x0080FF prints as 0xFF8000.
std::string colorText(std::uint32_t ref) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X%02X%02X", ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
    return buffer;
}

// Reverses the pen attribute: 40 gives "pen 40", 16382 "pen dot", 16394 "pen inside 10" and -5
// "pen code -5".
std::string penText(std::int16_t code) {
    if (code >= 0 && code <= 16378)
        return "pen " + std::to_string(code);
    for (const auto& [name, value] : penStyles())
        if (value == code)
            return "pen " + name;
    if (code >= 16384)
        return "pen inside " + std::to_string(code - 16384);
    return "pen code " + std::to_string(code);
}

} // namespace

std::string dump(const std::vector<unsigned char>& file) {
    std::vector<tvr::Object> objects;
    std::string error;
    if (!tvr::read(file.data(), file.size(), objects, error))
        throw std::runtime_error(error);
    std::ostringstream out;
    // With dots as the unit the stored whole numbers are read back without rounding.
    out << "unit dot\n";
    for (const tvr::Object& o : objects) {
        const std::string name = quote(o.name);
        const std::string rect = " at " + std::to_string(o.left) + " " + std::to_string(o.top) + " size " +
                                 std::to_string(o.width) + " " + std::to_string(o.height);
        // The from and to form cannot give a negative size, and a rising line without width or
        // height would compile to kind Line. Such lines are written as object with their kind
        // number.
        const bool plainLine = o.width >= 0 && o.height >= 0 &&
                               (o.kind == tvr::Line || (o.kind == tvr::RisingLine && o.width > 0 && o.height > 0));
        switch (o.kind) {
        case tvr::Text: {
            static const char* const align[] = {"left", "centre", "right", "left"};
            out << "text " << name << rect << "\n    font " << quote(o.face) << " height " << o.textHeight;
            // The two top bits and alignment 3 have no words, so a style using them is written as
            // a number. The fourth entry of align is therefore not reached.
            if (o.style & 0xC0 || (o.style & 3) == 3)
                out << " style " << static_cast<int>(o.style);
            else
                out << (o.style & 0x04 ? " bold" : "") << (o.style & 0x08 ? " italic" : "")
                    << (o.style & 0x10 ? " underline" : "") << (o.style & 0x20 ? " strike" : "") << " "
                    << align[o.style & 3];
            out << " color " << colorText(o.color) << " capacity " << o.capacity;
            if (!o.text.empty())
                out << " " << quote(o.text);
            break;
        }
        case tvr::Line:
        case tvr::RisingLine:
            if (plainLine) {
                // A rising line starts at its right end: left 20 and width 80 give from 100 to 20,
                // which makes compile find a negative product again.
                const int x1 = o.kind == tvr::Line ? o.left : o.left + o.width;
                const int x2 = o.kind == tvr::Line ? o.left + o.width : o.left;
                out << "line " << name << " from " << x1 << " " << o.top << " to " << x2 << " "
                    << o.top + o.height;
            } else {
                out << "object " << static_cast<int>(o.kind) << " " << name << rect;
            }
            out << " " << penText(o.penCode) << " color " << colorText(o.color);
            break;
        case tvr::Box:
        case tvr::Ellipse:
        case tvr::RoundBox: {
            static const char* const kinds[] = {"box", "ellipse", "roundbox"};
            const int style = tvr::fileBrushToEngine(static_cast<int>(o.brush >> 24));
            // Starts as the raw style byte, which stays when no brush name matches the engine's
            // style.
            std::string brush = "code " + std::to_string(o.brush >> 24);
            for (const auto& [n, v] : brushStyles())
                if (v == style)
                    brush = n;
            out << kinds[o.kind - tvr::Box] << " " << name << rect << " " << penText(o.penCode) << " color "
                << colorText(o.color) << " brush " << brush << " " << colorText(o.brush & 0xFFFFFF);
            break;
        }
        default:
            out << "object " << static_cast<int>(o.kind) << " " << name << rect;
            break;
        }
        if (!o.visible)
            out << " hidden";
        out << "\n";
    }
    return out.str();
}

} // namespace tvrc
