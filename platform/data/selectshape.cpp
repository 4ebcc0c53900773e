/*
 * Turns a SELECT text into a flat token list and reads from it where the top-level FROM starts and
 * which tables it names. The tokens keep their offsets into the original text, so analyseSelect
 * can hand back a position at which withRowids splices in the extra columns without rebuilding the
 * statement. A shape left at its defaults means not rewritable; callers look at that before
 * calling withRowids.
 */
#include "platform/data/selectshape.h"

#include <QStringList>

namespace db::detail {

namespace {

// begin and end are a half-open range in the original text, quotes included. Only a Word has
// `upper` filled, so a quoted "from" can never be taken for the keyword.
struct Token {
    enum Kind { Word, Quoted, String, Number, Punct } kind;
    int begin;
    int end;
    QString text; // identifiers unquoted; words upper-cased in `upper`
    QString upper;
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7f;
}

// Spaces and comments yield no token, and text inside quotes becomes a single one, so a comma,
// parenthesis or keyword there cannot mislead the analysis.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = static_cast<int>(s.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            int j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    // A doubled closing quote stands for one quote and the token goes on: 'it''s'
                    // gives it's. Brackets have no such escape, so the first ] ends the name.
                    if (close != u']' && j + 1 < n && s[j + 1] == close) {
                        text += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            out.append({c == u'\'' ? Token::String : Token::Quoted, i, std::min(j + 1, n), text, {}});
            i = j + 1;
        } else if (c.isDigit()) {
            int j = i;
            while (j < n && (isWordChar(s[j]) || s[j] == u'.'))
                ++j;
            out.append({Token::Number, i, j, s.mid(i, j - i), {}});
            i = j;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            const QString w = s.mid(i, j - i);
            out.append({Token::Word, i, j, w, w.toUpper()});
            i = j;
        } else {
            out.append({Token::Punct, i, i + 1, QString(c), {}});
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* upper) { return t.kind == Token::Word && t.upper == QLatin1String(upper); }
bool isPunct(const Token& t, char16_t c) { return t.kind == Token::Punct && t.text[0] == c; }

bool endsFrom(const Token& t) {
    static const char* const words[] = {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "WINDOW"};
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return isPunct(t, u';');
}

// These words can follow a table name, so they must not be read as its alias: in "a LEFT JOIN b",
// LEFT is not what a is called.
bool isJoinWord(const Token& t) {
    static const char* const words[] = {"ON", "USING", "LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS",
                                        "NATURAL", "JOIN", "INDEXED", "NOT"};
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return endsFrom(t);
}

// Index of the token after the parenthesis that closes the one at `open`.
int skipParens(const QList<Token>& t, int open) {
    // A parenthesis that never closes gives the token count, which ends the caller's loop.
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (isPunct(t[i], u'('))
            ++depth;
        else if (isPunct(t[i], u')') && --depth == 0)
            return i + 1;
    }
    return static_cast<int>(t.size());
}

bool isName(const Token& t) { return t.kind == Token::Quoted || (t.kind == Token::Word && !isJoinWord(t)); }

} // namespace

SelectShape analyseSelect(const QString& sql) {
    SelectShape shape;
    const QList<Token> t = tokenize(sql);
    const int n = static_cast<int>(t.size());
    if (n < 2 || !isWord(t[0], "SELECT") || isWord(t[1], "DISTINCT"))
        return shape;

    int from = -1;
    int depth = 0;
    // Only depth 0 counts here, so a GROUP BY inside a WHERE subquery does no harm. The scan runs
    // to the end because a UNION may come after the FROM list.
    for (int i = 0; i < n; ++i) {
        if (isPunct(t[i], u'('))
            ++depth;
        else if (isPunct(t[i], u')'))
            --depth;
        else if (depth == 0) {
            if (isWord(t[i], "GROUP") || isWord(t[i], "UNION") || isWord(t[i], "INTERSECT") ||
                isWord(t[i], "EXCEPT") || isWord(t[i], "WINDOW"))
                return shape;
            if (from < 0 && isWord(t[i], "FROM"))
                from = i;
        }
    }
    if (from < 0)
        return shape;
    // A column of a subquery in the select list or in FROM reports the subquery's base table,
    // which a rowid of the outer FROM would not locate: such statements stay read-only.
    for (int i = 1; i < n && !(i > from && endsFrom(t[i])); ++i)
        if (isWord(t[i], "SELECT"))
            return shape;

    // True at the places where a table may stand: after FROM, a comma or JOIN. Otherwise tokens
    // are passed over, parentheses whole, so a comma in an ON condition's function call starts no
    // table.
    bool expectTable = true;
    for (int i = from + 1; i < n && !endsFrom(t[i]);) {
        if (!expectTable) {
            if (isPunct(t[i], u',') || isWord(t[i], "JOIN"))
                expectTable = true;
            i = isPunct(t[i], u'(') ? skipParens(t, i) : i + 1;
            continue;
        }
        if (isPunct(t[i], u'(')) {
            ++i; // a parenthesised join: its tables count like the others
            continue;
        }
        expectTable = false;
        if (!isName(t[i])) {
            ++i;
            continue;
        }
        QString name = t[i].text;
        ++i;
        if (i + 1 < n && isPunct(t[i], u'.') && isName(t[i + 1])) { // schema.table
            name = t[i + 1].text;
            i += 2;
        }
        // It gets no entry, as it is no base table; an alias after it is skipped while the next
        // comma or JOIN is sought.
        if (i < n && isPunct(t[i], u'(')) { // a table-valued function
            i = skipParens(t, i);
            continue;
        }
        QString ref = name;
        // AS is tested first because isName would accept it as an alias. "main.orders AS o" gives
        // name orders and ref o.
        if (i + 1 < n && isWord(t[i], "AS") && isName(t[i + 1])) {
            ref = t[i + 1].text;
            i += 2;
        } else if (i < n && isName(t[i])) {
            ref = t[i].text;
            ++i;
        }
        shape.tables.append({name, ref});
    }
    shape.rewritable = true;
    shape.fromOffset = t[from].begin;
    return shape;
}

// Needs a rewritable shape and at least one alias per table, in the same order. With alias r0,
// "SELECT a FROM t" (offset 9) becomes "SELECT a , "t".rowid AS "r0" FROM t".
QString withRowids(const QString& sql, const SelectShape& shape, const QStringList& aliases) {
    QString extra;
    for (int i = 0; i < shape.tables.size(); ++i)
        extra += QStringLiteral(", %1.rowid AS %2").arg(quoteIdentifier(shape.tables[i].ref), quoteIdentifier(aliases[i]));
    return sql.left(shape.fromOffset) + extra + u' ' + sql.mid(shape.fromOffset);
}

QString quoteIdentifier(const QString& name) {
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace db::detail
