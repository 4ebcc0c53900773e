#include "editors/layoutcheck.h"

#include "editors/layoutfields.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "engine/tvrformat.h"
#include "platform/data/textexport.h"
#include "tools/pageimage.h"

#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <variant>
#include <vector>

namespace layout_tests {

namespace {

QString decoded(const std::string& cp932) {
    return db::fromCp932(QByteArray::fromStdString(cp932));
}

// Rare kanji, one per field, whose drawn copies tell the fields' texts apart on the page; for
// fields sized in half-width characters, half-width katakana.
QList<QChar> halfWidthCandidates() {
    QList<QChar> out;
    for (char16_t c = 0xFF66; c <= 0xFF9D; ++c)
        out.append(QChar(c));
    return out;
}

QList<QChar> markerCandidates() {
    QList<QChar> out;
    for (int lead : {0x98, 0x99}) {
        for (int trail = lead == 0x98 ? 0x9F : 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const char code[2] = {char(lead), char(trail)};
            const QString c = db::fromCp932(QByteArray(code, 2));
            if (c.size() == 1)
                out.append(c.front());
        }
    }
    return out;
}

// The characters drawn, per character, per line (the y of the glyph groups).
using Drawn = QHash<QChar, QMap<int, int>>;

// Plays the layout with the given texts set, in a job that prints nothing. The engine's own boxes
// (a picture file it cannot read, say) become problems.
Drawn play(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& texts,
           QStringList& problems) {
    Drawn drawn;
    tavrin::setMessageHook([&problems](QWidget*, const QString& caption, const QString& text) {
        problems.append(QStringLiteral("the engine reports %1: %2").arg(caption, text));
    });
    if (pageimage::startSheetJob("layoutcheck") != 0) {
        problems.append(QStringLiteral("the engine refused the job"));
        tavrin::setMessageHook({});
        return drawn;
    }
    if (TV_LoadReport(0, 0, db::toCp932(path).constData()) == 0) {
        for (const auto& [name, text] : texts)
            TV_RepSetText(name.constData(), text.constData());
        TV_PlayReport();
        if (const tavrin::PageRecord* page = pageimage::currentPage()) {
            for (const tavrin::Record& r : page->records()) {
                if (const auto* t = std::get_if<tavrin::TextRecord>(&r))
                    for (QChar c : t->text)
                        ++drawn[c][t->at.y()];
            }
        }
    }
    TV_AbortDoc();
    tavrin::setMessageHook({});
    return drawn;
}

int total(const QMap<int, int>& perLine) {
    int n = 0;
    for (int v : perLine)
        n += v;
    return n;
}

const Realistic* realisticSize(const LayoutRules& rules, const QString& field) {
    const QString& layout = rules.layout;
    static constexpr Realistic kMark = {nullptr, u"", Size::Chars, 1};
    const Realistic* general = rules.marks.contains(field) ? &kMark : nullptr;
    for (const Realistic& r : kRealistic) {
        if (QString::fromUtf16(r.field) != field)
            continue;
        if (!r.layout)
            general = &r;
        else if (QString::fromLatin1(r.layout) == layout)
            return &r;
    }
    return general;
}

} // namespace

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
        rules.printedBy.append(QString::fromLatin1(p.editor));
        for (const editors::ReportField& f : p.fields()) {
            const bool mark = f.rule == editors::FieldRule::Check || f.rule == editors::FieldRule::Tick;
            for (const char16_t* name : {f.name, f.tickedName}) {
                if (!name)
                    continue;
                rules.sent.insert(QString::fromUtf16(name));
                if (mark)
                    rules.marks.insert(QString::fromUtf16(name));
            }
        }
    }
    return rules;
}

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
    QList<const tvr::Object*> fields;
    for (const tvr::Object& o : objects) {
        const QString name = decoded(o.name);
        const QString label = name.isEmpty() ? QStringLiteral("(unnamed %1)").arg(int(o.kind)) : name;
        if (!name.isEmpty() && ++seen[name] == 2)
            problems.append(QStringLiteral("%1: the name is given twice").arg(name));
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
        if (o.kind != tvr::Text) {
            if (sent)
                problems.append(QStringLiteral("%1: a field that is no text object").arg(name));
            continue;
        }
        if (sent && !o.text.empty())
            problems.append(QStringLiteral("%1: a field object must store no text (it stores \"%2\")")
                                .arg(name, decoded(o.text)));
        else if (!sent && o.text.empty())
            problems.append(
                QStringLiteral("%1: stores no text, and no editor printing the layout sends it").arg(label));
        if (sent && seen.value(name) == 1)
            fields.append(&o);
    }
    if (!problems.isEmpty())
        return problems;

    // Each field filled with more of its own character than the object can hold: what the engine
    // draws of it is what the object holds.
    QStringList baselineProblems;
    const Drawn baseline = play(path, {}, baselineProblems);
    problems.append(baselineProblems);
    QList<QChar> full, half;
    for (QChar c : markerCandidates())
        if (!baseline.contains(c))
            full.append(c);
    for (QChar c : halfWidthCandidates())
        if (!baseline.contains(c))
            half.append(c);
    QList<const Realistic*> sizes;
    QList<QChar> markers;
    QList<std::pair<QByteArray, QByteArray>> texts;
    for (const tvr::Object* o : fields) {
        const Realistic* size = realisticSize(rules, decoded(o->name));
        QList<QChar>& pool = size && size->size == Size::HalfWidth ? half : full;
        if (pool.isEmpty())
            return problems
                   << QStringLiteral("too few characters to tell %1 fields apart").arg(fields.size());
        const QChar marker = pool.takeFirst();
        const int count = size && size->size == Size::HalfWidth ? o->capacity + 2 : o->capacity / 2 + 2;
        sizes.append(size);
        markers.append(marker);
        texts.append({QByteArray::fromStdString(o->name), db::toCp932(QString(count, marker))});
    }
    const Drawn filled = play(path, texts, problems);

    for (int i = 0; i < fields.size(); ++i) {
        const tvr::Object& o = *fields[i];
        const QString name = decoded(o.name);
        const Realistic* size = sizes[i];
        if (!size) {
            problems.append(
                QStringLiteral("%1: no realistic size in tests/editors/layoutfields.h").arg(name));
            continue;
        }
        const QMap<int, int> perLine = filled.value(markers[i]);
        const int drawn = total(perLine);
        const int lines = int(perLine.size());
        const int perFirstLine = perLine.isEmpty() ? 0 : perLine.first();
        const QString what = QStringLiteral("(capacity %1 bytes, %2 line(s) of %3 characters at height %4)")
                                 .arg(o.capacity)
                                 .arg(lines)
                                 .arg(perFirstLine)
                                 .arg(o.textHeight);
        if (size->size != Size::Lines && drawn < size->count)
            problems.append(QStringLiteral("%1: holds %2 of its %3 %4 characters %5")
                                .arg(name)
                                .arg(drawn)
                                .arg(size->count)
                                .arg(size->size == Size::Chars ? QStringLiteral("full-width")
                                                               : QStringLiteral("half-width"))
                                .arg(what));
        if (size->size == Size::Lines && (perFirstLine == 0 || drawn < size->count * perFirstLine))
            problems.append(QStringLiteral("%1: holds %2 characters, not its %3 full lines %4")
                                .arg(name)
                                .arg(drawn)
                                .arg(size->count)
                                .arg(what));
    }
    return problems;
}

} // namespace layout_tests
