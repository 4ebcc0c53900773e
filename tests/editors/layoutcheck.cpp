/*
 * Works out which texts the print menus' editors send to a report layout, then holds the layout
 * file to that. rulesFor builds the rules from the form printers and the schema, and checkLayout
 * first inspects the stored objects, then plays the layout through the real engine and compares
 * what was drawn. A field's text is found by difference: an empty play gives the baseline, and a
 * play with one field filled shows what that field adds. Sizes are counted in characters from the
 * schema and doubled into CP932 bytes, the unit of an object's capacity. The engine's job and
 * message hook are shared state, so a play sets them up and releases them before the next one
 * starts.
 */
#include "editors/layoutcheck.h"

#include "core/conditiongroups.h"
#include "core/conventions.h"
#include "core/schema.h"
#include "core/statements.h"
#include "editors/layoutfields.h"
#include "editors/texts.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "engine/tvrformat.h"
#include "platform/data/textexport.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/textbox.h"
#include "tools/pageimage.h"

#include <QDateEdit>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <optional>
#include <variant>
#include <vector>

namespace layout_tests {

namespace {

// Names and texts in a layout file are CP932 bytes, while the rules are keyed by QString, so a
// name must pass through here before it is looked up.
QString decoded(const std::string& cp932) {
    return db::fromCp932(QByteArray::fromStdString(cp932));
}

// A value as the fill routines send a box's text: its line ends those the engine breaks lines at.
QByteArray asSent(const QString& value) {
    // The value goes through a real MemoBox and the editors' own rule function, so the engine gets
    // the bytes a printing editor would send and not a plain conversion.
    forms::MemoBox box;
    box.setValue(value);
    return db::toCp932(*editors::ReportFieldValueRules(editors::FieldRule::Text, &box, QDate()));
}

// What a page drew, text by text, in drawing order.
using Drawn = QList<std::pair<QPoint, QString>>;

// Plays the layout with the given texts set, in a job that prints nothing. The engine's own boxes
// (a picture file it cannot read, say) become problems.
Drawn play(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& texts,
           QStringList& problems) {
    Drawn drawn;
    // The hook holds a reference to the caller's list, so both ways out of this function clear it.
    // Left in place, it could write to a list that no longer exists.
    tavrin::setMessageHook([&problems](QWidget*, const QString& caption, const QString& text) {
        problems.append(QStringLiteral("the engine reports %1: %2").arg(caption, text));
    });
    if (pageimage::startSheetJob("layoutcheck") != 0) {
        problems.append(QStringLiteral("the engine refused the job"));
        tavrin::setMessageHook({});
        return drawn;
    }
    // Zero means the layout was loaded. Otherwise nothing is set or played and the result stays
    // empty. The texts have to be set between loading and playing, because the play draws them.
    if (TV_LoadReport(0, 0, db::toCp932(path).constData()) == 0) {
        for (const auto& [name, text] : texts)
            TV_RepSetText(name.constData(), text.constData());
        TV_PlayReport();
        // The records are copied out while the job is still open, before TV_AbortDoc drops it.
        // Records other than texts are skipped, so lines and frames never count as a difference.
        if (const tavrin::PageRecord* page = pageimage::currentPage()) {
            for (const tavrin::Record& r : page->records())
                if (const auto* t = std::get_if<tavrin::TextRecord>(&r))
                    drawn.append({t->at, t->text});
        }
    }
    TV_AbortDoc();
    tavrin::setMessageHook({});
    return drawn;
}

// What `filled` drew beyond `baseline`: the page is the same but for one object's texts.
QString added(const Drawn& baseline, const Drawn& filled) {
    // Counts the records both pages share at the start, position and text alike. With baseline A B
    // C and filled A x y B C, front is 1, back becomes 2, and the result is "xy".
    qsizetype front = 0;
    while (front < baseline.size() && front < filled.size() && baseline[front] == filled[front])
        ++front;
    // The shared tail may not reach into the shared front, or a record would be counted twice.
    // With baseline A A and filled A A A, front is 2, no baseline record is left for back, and the
    // one added A is returned.
    qsizetype back = 0;
    while (back < baseline.size() - front && back < filled.size() - front &&
           baseline[baseline.size() - 1 - back] == filled[filled.size() - 1 - back])
        ++back;
    QString out;
    for (qsizetype i = front; i < filled.size() - back; ++i)
        out += filled[i].second;
    return out;
}

// A text as the page shows it: blanks and line breaks take room but draw nothing.
QString visible(QString text) {
    // Removes the half-width and the full-width space as well as CR and LF. A value wrapped over
    // several lines then compares equal to the same value written in one.
    text.remove(u' ').remove(u'\u3000').remove(u'\r').remove(u'\n');
    return text;
}

// ---- The most a field's text takes, from the schema ----------------------------------------------

// The items of a statement's select list, split at the commas outside parentheses and quotes.
QStringList selectList(const QString& statement, QString* table) {
    // The lazy first group ends at the first FROM between blanks, and the second takes the table
    // name without its double quotes. Statements may run over several lines, hence the dot
    // matching line ends too.
    static const QRegularExpression shape(QStringLiteral(R"re(^\s*SELECT\s+(.*?)\s+FROM\s+"?([^"\s]+)"?)re"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(statement);
    if (!m.hasMatch())
        return {};
    if (table)
        *table = m.captured(2);
    QStringList items;
    QString item;
    // A comma splits only at depth 0 outside quotes, so "f(a, b) AS x, c" gives two items. A
    // doubled quote inside a text flips the flag twice and leaves it as it was.
    int depth = 0;
    bool quoted = false;
    for (const QChar c : m.captured(1)) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        // The splitting comma is dropped, but quotes and parentheses stay in the item, since
        // resultChars still has to tell quoted texts from column names.
        if (c == u',' && !quoted && depth == 0) {
            items.append(item.trimmed());
            item.clear();
        } else {
            item.append(c);
        }
    }
    // The last item has no comma after it and must be added here.
    items.append(item.trimmed());
    return items;
}

// The most characters a column's value takes. Whole numbers count as the longest int,
// "-2147483648", 11 characters. Yes/no and date columns give 0, which sentBytes treats as an
// unknown size.
int columnChars(const schema::Column& c) {
    switch (c.type) {
    case schema::Type::Text:
    case schema::Type::Memo:
        return c.size;
    case schema::Type::AutoNumber:
    case schema::Type::Key:
    case schema::Type::Long:
        return int(QString::number(INT_MIN).size());
    case schema::Type::YesNo:
    case schema::Type::Date:
        break;
    }
    return 0;
}

// A control's column as the tables name it: "表.列", or bare as the certificates' join names every
// column but its key.
const schema::Column* columnNamed(const QString& name) {
    // A name with a dot is split at the first one into table and column and looked up directly.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        return schema::findColumn(name.left(dot), name.mid(dot + 1));
    const schema::Column* found = nullptr;
    for (const QString& table : schema::tables(schema::currentVersion()))
        if (const schema::Column* c = schema::findColumn(table, name)) {
            // A bare name found in two tables is ambiguous, and either size might be the wrong
            // one, so the column counts as unknown.
            if (found)
                return nullptr;
            found = c;
        }
    return found;
}

int cp932Bytes(const QString& text) {
    return int(db::toCp932(text).size());
}

// The most bytes one field of an editor sends: twice its characters (CP932 takes two bytes for a
// full-width character, and a line end goes as CR LF); none when its source is not known.
std::optional<int> sentBytes(const FormPrinter& p, const editors::ReportField& f) {
    using R = editors::FieldRule;
    // The rule decides where the size comes from: dates and marks are measured by producing one,
    // combos by their list's statement, and text boxes by the searches after the switch.
    switch (f.rule) {
    case R::Today:
    case R::Date:
        // The Today rule needs no box and takes its date from the last argument, so it serves for
        // both kinds. 31 December has two digits in both month and day.
        return cp932Bytes(*editors::ReportFieldValueRules(R::Today, nullptr, QDate(2008, 12, 31)));
    case R::Check:
    case R::Tick: {
        forms::CheckBox ticked;
        ticked.setValue(forms::CheckBox::Ticked);
        return cp932Bytes(*editors::ReportFieldValueRules(f.rule, &ticked, QDate()));
    }
    case R::Combo:
        // The first lookup of this combo whose list column has a known size decides. One that the
        // schema cannot size is passed over and the search goes on.
        for (const editors::Lookup& l : p.lookups())
            if (QLatin1StringView(l.combo) == QLatin1StringView(f.control))
                if (const std::optional<int> chars =
                        resultChars(QString::fromUtf16(l.statement), QString::fromUtf16(l.listField)))
                    return 2 * *chars;
        return std::nullopt;
    case R::Text:
        break;
    }
    // The hospital boxes are matched by position: box i shows item i of the select list. This
    // holds only while the statement yields exactly five items, so any other count makes the size
    // unknown.
    for (int i = 0; i < 5; ++i)
        if (QLatin1StringView(p.hospitalBoxes[i]) == QLatin1StringView(f.control)) {
            const QString statement = QString::fromUtf16(core::sql::kHospitalTexts);
            const QStringList boxes = selectList(statement, nullptr);
            if (boxes.size() != 5)
                return std::nullopt;
            if (const std::optional<int> chars = resultChars(statement, boxes[i]))
                return 2 * *chars;
            return std::nullopt;
        }
    for (const editors::ControlSpec& c : p.controls()) {
        if (QLatin1StringView(c.name) != QLatin1StringView(f.control))
            continue;
        if (c.kind == editors::ControlKind::Age) {
            // The age on any birth date a picker takes, a date ahead of today included.
            const QDateEdit picker;
            // Both ends of the picker's range are measured and the longer is kept, since a sign
            // takes a byte just as a digit does. Ages are single-byte text, so nothing is doubled.
            const QDate today = QDate::currentDate();
            return std::max(cp932Bytes(QString::number(core::AgeRule(picker.minimumDate(), today))),
                            cp932Bytes(QString::number(core::AgeRule(picker.maximumDate(), today))));
        }
        // A control bound to no column, or to one without a character size, is reported as unknown
        // and not as 0 bytes, which any capacity would satisfy.
        const schema::Column* column = c.column ? columnNamed(QString::fromUtf16(c.column)) : nullptr;
        if (!column || columnChars(*column) == 0)
            return std::nullopt;
        // The key is measured in its display format with the longest int, because the format may
        // add characters to the bare number.
        if (column->type == schema::Type::Key) // the chart ID, as the record editors' box shows it
            return cp932Bytes(forms::DisplayFormat::number(editors::texts::kChartIdFormat).apply(INT_MIN));
        // A column of 50 characters needs 100 bytes. For a number this is more than it can take,
        // which errs on the side of a larger capacity.
        return 2 * columnChars(*column);
    }
    // The condition groups' texts, which the certificate windows build from their own table.
    for (const core::ConditionGroup& g : core::conditionGroups())
        if (g.otherText.name && QLatin1StringView(g.otherText.name) == QLatin1StringView(f.control))
            if (const schema::Column* column = columnNamed(QString::fromUtf16(g.otherText.column)))
                return 2 * columnChars(*column);
    // Without a size the field ends up in unknownSources, and checkLayout turns that into a
    // problem, so a new source cannot slip through unmeasured.
    return std::nullopt;
}

// The row of the size table that holds a field's longest value on the layout: the layout's own,
// else the one for every layout.
const Longest* longestRow(const LayoutRules& rules, const QString& name) {
    // The order of the table's rows does not matter between the two kinds: a row for this layout
    // replaces a general one already chosen, and a general row is taken only while nothing is
    // chosen.
    const Longest* chosen = nullptr;
    for (const Longest& r : kLongest) {
        if (QString::fromUtf16(r.field) != name)
            continue;
        if (!r.layout && !chosen)
            chosen = &r;
        else if (r.layout && QString::fromLatin1(r.layout) == rules.layout)
            chosen = &r;
    }
    return chosen;
}

// Width and height may be negative, so the corners are sorted first. QRect includes its last
// point, hence the -1: an object at 100 with width 50 covers 100 to 149, and a neighbour starting
// at 150 does not intersect it.
QRect rectOf(const tvr::Object& o) {
    return QRect(
        QPoint(std::min<int>(o.left, o.left + o.width), std::min<int>(o.top, o.top + o.height)),
        QPoint(std::max<int>(o.left, o.left + o.width) - 1, std::max<int>(o.top, o.top + o.height) - 1));
}

} // namespace

// An unknown layout name is no error here: the rules come back with printedBy empty, and
// checkLayout reports that.
LayoutRules rulesFor(const QString& layoutName) {
    LayoutRules rules;
    rules.layout = layoutName;
    for (const FormPrinter& p : formPrinters()) {
        const QList<editors::PrintMenuItem>& menu = p.menu();
        const bool prints = std::any_of(menu.begin(), menu.end(), [&](const editors::PrintMenuItem& item) {
            return item.layout && QString::fromLatin1(item.layout) == layoutName;
        });
        if (!prints)
            continue;
        // printedBy and sentBy grow together, so entry i of both belongs to the same editor. The
        // reference to the new set stays valid because nothing else is appended until the next
        // printer.
        rules.printedBy.append(QString::fromLatin1(p.editor));
        QSet<QString>& own = rules.sentBy.emplace_back();
        for (const editors::ReportField& f : p.fields()) {
            const bool mark = f.rule == editors::FieldRule::Check || f.rule == editors::FieldRule::Tick;
            const bool text = f.rule == editors::FieldRule::Text || f.rule == editors::FieldRule::Combo;
            const std::optional<int> bytes = sentBytes(p, f);
            // A field may have a second object name, tickedName. Both names get the same size and
            // the same kind, and a null one is skipped.
            for (const char16_t* name : {f.name, f.tickedName}) {
                if (!name)
                    continue;
                const QString n = QString::fromUtf16(name);
                rules.sent.insert(n);
                own.insert(n);
                if (mark)
                    rules.marks.insert(n);
                if (text)
                    rules.texts.insert(n);
                // When several editors send the same name, the object must hold the longest of
                // them: 60 bytes from one and 100 from another leave 100. An unknown size is noted
                // once for each name and editor.
                if (bytes)
                    rules.columnBytes[n] = std::max(rules.columnBytes.value(n), *bytes);
                else
                    rules.unknownSources.append(
                        QStringLiteral("%1 (%2 of %3)")
                            .arg(n, QLatin1StringView(f.control), QLatin1StringView(p.editor)));
            }
        }
    }
    return rules;
}

// Runs in stages: the stored objects first, then, if they gave no problem, each field through the
// engine, and last the overlaps. A file that cannot be opened or parsed ends the check at once
// with the problems found so far.
QStringList checkLayout(const QString& path, const LayoutRules& rules) {
    QStringList problems;
    if (rules.printedBy.isEmpty())
        problems.append(QStringLiteral("no print item of any editor prints this layout"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return problems << QStringLiteral("cannot read the file");
    const QByteArray bytes = file.readAll();
    std::vector<tvr::Object> objects;
    std::string error;
    if (!tvr::read(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                   objects, error))
        return problems << QStringLiteral("the engine refuses it: %1").arg(QString::fromStdString(error));

    QHash<QString, int> seen;
    // These point into objects, which must not grow or be reordered from here on.
    QList<const tvr::Object*> fields;
    for (const tvr::Object& o : objects) {
        const QString name = decoded(o.name);
        const QString label = name.isEmpty() ? QStringLiteral("(unnamed %1)").arg(int(o.kind)) : name;
        // Reported when the count reaches exactly 2, so a name given three times still yields one
        // problem.
        if (!name.isEmpty() && ++seen[name] == 2)
            problems.append(QStringLiteral("%1: the name is given twice").arg(name));
        // The extents may run backwards, so the edges are sorted before comparing. An object may
        // end exactly on the border: x2 of 2362 passes, 2363 does not.
        const int x1 = std::min<int>(o.left, o.left + o.width), x2 = std::max<int>(o.left, o.left + o.width);
        const int y1 = std::min<int>(o.top, o.top + o.height), y2 = std::max<int>(o.top, o.top + o.height);
        if (x1 < kAreaLeft || y1 < kAreaTop || x2 > kAreaRight || y2 > kAreaBottom)
            problems.append(QStringLiteral("%1: (%2,%3)-(%4,%5) leaves the printable area")
                                .arg(label)
                                .arg(x1)
                                .arg(y1)
                                .arg(x2)
                                .arg(y2));

        const bool sent = rules.sent.contains(name);
        // Lines, frames and the like need no text check. They are wrong only when they carry a
        // name the editors send, since a text would be set on something that is no text object.
        if (o.kind != tvr::Text) {
            if (sent)
                problems.append(QStringLiteral("%1: a field that is no text object").arg(name));
            continue;
        }
        // A text object is either a field, empty until an editor fills it, or a fixed caption with
        // its text stored. Being both or neither is a problem.
        if (sent && !o.text.empty())
            problems.append(QStringLiteral("%1: a field object must store no text (it stores \"%2\")")
                                .arg(name, decoded(o.text)));
        else if (!sent && o.text.empty())
            problems.append(
                QStringLiteral("%1: stores no text, and no editor printing the layout sends it").arg(label));
        // Only the first object of a name is kept as a field.
        if (sent && seen.value(name) == 1)
            fields.append(&o);
    }
    for (const QString& unknown : rules.unknownSources)
        problems.append(QStringLiteral("%1: the schema gives no size for its text").arg(unknown));
    // The engine checks below rely on unique names and known sizes: an unknown size would read as
    // 0 from columnBytes and pass the capacity test unnoticed.
    if (!problems.isEmpty())
        return problems;

    // Each field filled alone with its longest value: what the page draws beyond the empty
    // layout is what the engine fitted of it, and it must be the whole value.
    const Drawn baseline = play(path, {}, problems);
    for (const tvr::Object* o : fields) {
        const QString name = decoded(o->name);
        const int columnBytes = rules.columnBytes.value(name);
        if (o->capacity < columnBytes)
            problems.append(QStringLiteral("%1: capacity %2 bytes cannot hold its column's %3")
                                .arg(name)
                                .arg(o->capacity)
                                .arg(columnBytes));
        // At its column's size, and longer, as an imported file may hold it: what does not fit is
        // cut with a closing "…".
        if (rules.texts.contains(name)) {
            // Tries a text of the column's full size and one certain to be too long. With a column
            // of 40 bytes and a capacity of 60, these are 20 and 40 characters, the second 10 more
            // than 60 bytes hold at two bytes each.
            for (const int chars : {columnBytes / 2, o->capacity / 2 + 10}) {
                const QString whole = freeText(chars);
                const Drawn filled =
                    play(path, {{QByteArray::fromStdString(o->name), db::toCp932(whole)}}, problems);
                const QString drawn = visible(added(baseline, filled));
                // Accepts the whole text, or a true beginning of it followed by "…". The text
                // before the mark is compared too, so wrong or missing characters in the middle
                // still fail.
                if (drawn != whole && !(drawn.endsWith(u'…') && whole.startsWith(drawn.chopped(1))))
                    problems.append(
                        QStringLiteral("%1: of %2 characters draws \"%3\", cut without a closing \"…\"")
                            .arg(name)
                            .arg(chars)
                            .arg(drawn));
            }
        }
        // A mark always gets a value here, so this catches the other fields that have no row in
        // the size table.
        const std::optional<QString> value = longestValue(rules, *o);
        if (!value) {
            problems.append(QStringLiteral("%1: no longest value in tests/editors/layoutfields.h").arg(name));
            continue;
        }
        const Longest* row = longestRow(rules, name);
        // The lower limit applies to rows without a fixed text. Fixed texts, and marks without a
        // row, must reach 33 units. At 300 units an inch, 33 is 7.92 pt and 29 is 6.96 pt.
        if (o->textHeight < (row && !row->text ? kSmallestFreeTextHeight : kSmallestHeight))
            problems.append(QStringLiteral("%1: %2 pt is too small to read")
                                .arg(name)
                                .arg(o->textHeight * 72.0 / 300.0, 0, 'f', 1));
        const Drawn filled = play(path, {{QByteArray::fromStdString(o->name), asSent(*value)}}, problems);
        const QString drawn = visible(added(baseline, filled));
        const QString whole = visible(*value);
        // Unlike the free texts above, the longest value may not be shortened, so a closing "…"
        // counts as a failure here.
        if (drawn != whole)
            problems.append(QStringLiteral("%1: draws \"%2\" of \"%3\" (%4 line(s) of height %5 in %6 wide)")
                                .arg(name, drawn, whole)
                                .arg(o->height / std::max<int>(1, o->textHeight))
                                .arg(o->textHeight)
                                .arg(o->width));
    }

    // Two fields that one editor fills may not share room: the longer would print over the other.
    for (const QSet<QString>& own : rules.sentBy) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString a = decoded(fields[i]->name);
            // Marks are exempt from the overlap test on both sides of a pair.
            if (!own.contains(a) || rules.marks.contains(a))
                continue;
            // Starting after i compares each pair once and never a field with itself.
            for (qsizetype k = i + 1; k < fields.size(); ++k) {
                const QString b = decoded(fields[k]->name);
                if (own.contains(b) && !rules.marks.contains(b) &&
                    rectOf(*fields[i]).intersects(rectOf(*fields[k])))
                    problems.append(QStringLiteral("%1: overlaps %2").arg(a, b));
            }
        }
    }
    // The same overlap can turn up under two editors, and an engine message can repeat with every
    // play, so equal lines are merged at the end.
    problems.removeDuplicates();
    return problems;
}

// Goes through the select list until an item yields the field. A statement that is no plain SELECT
// gives an empty list and so no size.
std::optional<int> resultChars(const QString& statement, const QString& field) {
    QString table;
    const QStringList items = selectList(statement, &table);
    // The first group is greedy, so the last AS in the item separates the expression from its
    // name.
    static const QRegularExpression alias(QStringLiteral(R"(^(.*)\s+AS\s+(\S+)$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    for (const QString& item : items) {
        // A star or the bare column name needs no parsing, and the table's own column gives the
        // size. If the table lacks it, later items may still match.
        if (item == QStringLiteral("*") || item == field) {
            if (const schema::Column* c = schema::findColumn(table, field))
                return columnChars(*c);
            continue;
        }
        const QRegularExpressionMatch m = alias.match(item);
        if (!m.hasMatch() || m.captured(2) != field)
            continue;
        // The quoted texts as they stand, then the table's columns the rest names.
        QString rest = m.captured(1);
        // Adds up the parts of the expression. For "a + '-' + b AS c" with columns of 20 and 30
        // characters, the quoted text gives 1 and the columns 50, together 51.
        int chars = 0;
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        for (const QRegularExpressionMatch& q : quoted.globalMatch(rest))
            chars += int(q.captured(1).size());
        // The quoted texts must go before the columns are counted, or a column name inside a
        // literal would add its size.
        rest.remove(quoted);
        for (const schema::Column& c : schema::columns(table, schema::currentVersion())) {
            // The name must stand alone, so a column whose name is part of a longer one is not
            // counted with it. The Unicode option makes \w cover Japanese letters, without which
            // the boundaries would not hold for such names.
            const QRegularExpression named(QStringLiteral("(?<![\\w])%1(?![\\w])")
                                               .arg(QRegularExpression::escape(QString::fromUtf16(c.name))),
                                           QRegularExpression::UseUnicodePropertiesOption);
            // A column named twice counts twice, which is right for joined text and too much at
            // worst where the expression picks one of them.
            chars += int(rest.count(named)) * columnChars(c);
        }
        return chars;
    }
    return std::nullopt;
}

// The row's settings are tried in a fixed order: memo, fixed text, number of characters, number of
// lines. The first one set decides, so a row with a text ignores its chars and lines.
std::optional<QString> longestValue(const LayoutRules& rules, const tvr::Object& field) {
    const QString name = decoded(field.name);
    const Longest* chosen = longestRow(rules, name);
    if (!chosen)
        return rules.marks.contains(name) ? std::optional<QString>(QStringLiteral("○")) : std::nullopt;
    // A row's memo must name a column of this table, because its size is read straight from the
    // lookup's result.
    if (chosen->memo) {
        const QString column = QString::fromUtf16(chosen->memo);
        return reports_tests::longestMemo(column,
                                          schema::findColumn(QStringLiteral("32条診断書"), column)->size);
    }
    if (chosen->text)
        return QString::fromUtf16(chosen->text);
    // A count of characters wins over a count of lines. By lines, a box 1000 wide with a text
    // height of 40 holds 25 full-width characters a line, so 2 lines give 50. The divisor is at
    // least 1 to keep a zero height from dividing.
    if (chosen->chars > 0)
        return freeText(chosen->chars);
    // Full lines of the box: its width holds that many full-width characters a line.
    return freeText(chosen->lines * (field.width / std::max<int>(1, field.textHeight)));
}

// Gives the caller texts ready for TV_RepSetText. A file that cannot be opened or parsed gives an
// empty list without any message, as checkLayout is where such faults are reported.
QList<std::pair<QByteArray, QByteArray>> longestTexts(const QString& path, const LayoutRules& rules,
                                                      const QSet<QString>& sent) {
    QList<std::pair<QByteArray, QByteArray>> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = file.readAll();
    std::vector<tvr::Object> objects;
    std::string error;
    if (!tvr::read(reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size()),
                   objects, error))
        return out;
    // The name goes out in the file's own bytes, and decoding serves only the comparison. A field
    // with no longest value is left out.
    for (const tvr::Object& o : objects)
        if (o.kind == tvr::Text && sent.contains(decoded(o.name)))
            if (const std::optional<QString> value = longestValue(rules, o))
                out.append({QByteArray::fromStdString(o.name), asSent(*value)});
    return out;
}

} // namespace layout_tests
