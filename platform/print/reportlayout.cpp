#include "platform/print/reportlayout.h"

#include "engine/facenames.h"
#include "platform/data/characters.h"
#include "platform/data/error.h"
#include "platform/data/recordset.h"
#include "platform/print/reportformat.h"
#include "platform/print/textblock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QVarLengthArray>

namespace print {

int RecordsetRows::count() const {
    return rs_.recordCount();
}

int RecordsetRows::column(const QString& name) const {
    return rs_.fieldIndex(name);
}

QVariant RecordsetRows::value(int row, int column) const {
    return rs_.valueAt(row, column);
}

QFont reportFont(const FontSpec& wanted) {
    QFont font(tavrin::installedFamily(wanted.face));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.points * 20))));
    font.setBold(wanted.bold);
    // Glyph advances as the face defines them, so a text breaks alike on screen and on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

int textHeight(const QString& text, const QFont& font, int width) {
    return TextBlock::measure(text, font, QFontMetricsF(font), width, Align::Left, true);
}

namespace {

// A band continued on a new page starts this far below the page's body.
constexpr int kContinuedTop = 120;
// A text above where a band is parted may reach below the cut by this much: less than a line
// even at the smallest size.
constexpr int kReachBelowCut = 120;
// The part of a band that stays on a page ends this far below the lowest of what it draws.
constexpr int kBelowLastOfPart = 60;
// Around the repeated heading of a section that goes on.
constexpr int kAboveRepeatedHeading = 90;
constexpr int kBelowRepeatedHeading = 120;
// A repeated heading, marked as continued, may run this close to the band's right edge.
constexpr int kRepeatedHeadingRight = 100;

bool isText(ControlKind k) {
    return k == ControlKind::Label || k == ControlKind::Field || k == ControlKind::Mark;
}

// Headings, and the rule over a section: never the last thing above where a band is parted.
bool keepsWithNext(Flow f) {
    return f != Flow::Plain;
}

// A text cut at `maxChars` characters as its column counts them (a character outside the basic
// plane is one), marked with "…".
QString upTo(QString text, int maxChars) {
    if (maxChars <= 0)
        return text;
    const qsizetype units = db::unitsOfCharacters(text, maxChars);
    if (units >= text.size())
        return text;
    text.truncate(units);
    return text + kEllipsis;
}

// A band with what its controls need resolved once: fonts and bound columns.
struct PreparedBand {
    const Band* band = nullptr;
    QList<int> fonts;         // per control; -1 for lines and boxes
    QList<int> columns;       // per control; -1 unless bound
    QList<qsizetype> byTop;   // the controls in the order of their tops
    QList<qsizetype> drawing; // the boxes first, then the others, each in the band's order
};

// A band laid out for one row and page, relative to its top left corner.
struct BandInstance {
    int height = 0;
    QList<PlacedItem> items;  // in the band's order
    QList<qsizetype> drawing; // the order to draw them in
    int lead = 0;             // a continued band: the height of what repeats above its rest
};

// Where a page begins: its first row and, when that row's band began on an earlier page, the part
// of it still to be placed.
struct PageStart {
    int row = 0;
    std::shared_ptr<const BandInstance> rest;
};

class Layouter {
public:
    Layouter(const ReportDefinition& report, const Rows& rows, const PageSetup& setup)
        : report_(report), rows_(rows), setup_(setup) {
        header_ = prepare(report_.pageHeader);
        detail_ = prepare(report_.detail);
        footer_ = prepare(report_.pageFooter);
        continuation_ = prepare(report_.continuation);
        fixedDetail_ = std::none_of(report_.detail.controls.begin(), report_.detail.controls.end(),
                                    [](const Control& c) { return c.grows && isText(c.kind); });
        needs_.resize(static_cast<std::size_t>(report_.detail.controls.size()));
        out_.paper = setup_.paper;
    }

    // The first pass: where every page begins. Only the heights of the bands are worked out (a
    // detail band without growing texts that fits a page is as high as it is drawn), nothing is
    // kept of the rows.
    QList<PageStart> paginate() {
        QList<PageStart> starts{PageStart{}};
        beginPage(1);
        walk(starts.first(), nullptr, &starts);
        return starts;
    }

    // A page laid out: its page header, the rows from `start` on as far as they fit, its footer.
    LaidOutPage page(int number, const PageStart& start) {
        beginPage(number);
        LaidOutPage out;
        place(out, header_.instance, report_.margins.top, setup_.paper.height() - report_.margins.bottom);
        walk(start, &out, nullptr);
        place(out, footer_.instance, bodyBottom_, setup_.paper.height() - report_.margins.bottom);
        return out;
    }

    const LaidOutReport& fonts() const { return out_; }

private:
    int fontIndex(const FontSpec& wanted) {
        const qsizetype i = out_.fontSpecs.indexOf(wanted);
        if (i >= 0)
            return static_cast<int>(i);
        out_.fontSpecs.append(wanted);
        out_.fonts.append(reportFont(wanted));
        out_.metrics.append(QFontMetricsF(out_.fonts.last()));
        return static_cast<int>(out_.fontSpecs.size() - 1);
    }

    // A band with what its controls need resolved once, and as it is built for the current page.
    struct PageBand {
        PreparedBand prepared;
        BandInstance instance;
    };

    int detailCount() const { return detail_.prepared.band->height > 0 ? rows_.count() : 0; }

    // The rows from `start` on. Laying out a page (`page` given): placed on it up to the end of
    // the page. Counting pages (`starts` given): at every break the next page begins and is noted.
    void walk(const PageStart& start, LaidOutPage* page, QList<PageStart>* starts) {
        const auto nextPage = [&](int row, std::shared_ptr<const BandInstance> rest) {
            starts->append(PageStart{row, std::move(rest)});
            beginPage(static_cast<int>(starts->size()));
        };
        std::optional<BandInstance> band;
        if (start.rest)
            band = *start.rest;
        const int count = detailCount();
        for (int row = start.row; band || row < count;) {
            if (!band) {
                const int fixed = detail_.prepared.band->height;
                if (page == nullptr && fixedDetail_ && fixed <= bodyBottom_ - bodyTop_) {
                    if (y_ + fixed > bodyBottom_ && y_ > bodyTop_)
                        nextPage(row, {});
                    y_ += fixed;
                    ++row;
                    continue;
                }
                // Counting pages, a band's height is enough until it has to be fitted or parted.
                const bool light = page == nullptr;
                band = build(detail_.prepared, row, 0, light);
                if (y_ + band->height > bodyBottom_ && y_ > bodyTop_) {
                    if (page != nullptr)
                        return;
                    nextPage(row, {});
                    band = build(detail_.prepared, row, 0, light);
                }
                if (y_ + band->height > bodyBottom_) {
                    if (light)
                        band = build(detail_.prepared, row);
                    band = fitted(detail_.prepared, row, std::move(*band), bodyBottom_ - y_);
                }
            }
            // Still too tall: it goes on on the next page, parted between two controls.
            for (Split split = splitPoint(*band, bodyBottom_ - y_);
                 y_ + band->height > bodyBottom_ && split.cut > 0;
                 split = splitPoint(*band, bodyBottom_ - y_)) {
                if (page != nullptr) {
                    place(*page, part(*band, 0, split.cut, split.bottom), y_, bodyBottom_);
                    return;
                }
                auto rest = std::make_shared<const BandInstance>(continued(*band, split.cut, row));
                nextPage(row, rest);
                band = *rest;
            }
            if (page != nullptr)
                place(*page, *band, y_, bodyBottom_);
            y_ += band->height;
            band.reset();
            ++row;
        }
    }

    PageBand prepare(const Band& band) {
        PreparedBand p;
        p.band = &band;
        for (const Control& c : band.controls) {
            p.fonts.append(isText(c.kind) ? fontIndex(c.font.value_or(report_.defaultFont)) : -1);
            int column = -1;
            if (c.kind == ControlKind::Field || c.kind == ControlKind::Mark) {
                column = rows_.column(c.column);
                if (column < 0)
                    throw db::Error(db::kItemNotFound,
                                    QStringLiteral("%1: 列 %2 がありません。").arg(report_.name, c.column));
            }
            p.columns.append(column);
        }
        p.byTop.resize(band.controls.size());
        for (qsizetype i = 0; i < p.byTop.size(); ++i)
            p.byTop[i] = i;
        std::stable_sort(p.byTop.begin(), p.byTop.end(), [&](qsizetype a, qsizetype b) {
            return band.controls[a].top < band.controls[b].top;
        });
        p.drawing.resize(band.controls.size());
        for (qsizetype i = 0; i < p.drawing.size(); ++i)
            p.drawing[i] = i;
        std::stable_partition(p.drawing.begin(), p.drawing.end(),
                              [&](qsizetype i) { return band.controls[i].kind == ControlKind::Box; });
        return PageBand{p, {}};
    }

    QString textOf(const Control& c, int column, int row) const {
        switch (c.kind) {
        case ControlKind::Label:
            return upTo(withPageCodes(c.caption, setup_.today, pageNumber_, -1), c.maxChars);
        case ControlKind::Field: {
            if (row < 0)
                return {};
            const QString text = upTo(formatValue(rows_.value(row, column), c.format), c.maxChars);
            return text.isEmpty() ? c.blank : text + c.closing;
        }
        case ControlKind::Mark:
            return row < 0 ? QString() : markValue(rows_.value(row, column), c.format);
        case ControlKind::Line:
        case ControlKind::Box:
            break;
        }
        return {};
    }

    // The band's controls with their texts; a growing control that needs more height than it
    // has takes it, and every control whose top lies at or below that control's bottom moves down
    // by as much (growths below one another add up), as does one that starts inside it and ends
    // below it; a box or a vertical line whose bottom lies at or below it stretches by as much. A
    // growing text of more than one line that needs more than its box takes at most `points` (0:
    // its own size). Counting pages over the detail band (`heightOnly`), only the texts that grow
    // are worked out (the others change no height), and a value met before needs the height it
    // needed then.
    BandInstance build(const PreparedBand& p, int row, double points = 0, bool heightOnly = false) {
        const Band& band = *p.band;
        BandInstance b;
        b.height = band.height;
        b.drawing = p.drawing;
        if (band.height <= 0)
            return b;
        const qsizetype n = band.controls.size();
        b.items.reserve(n);
        struct Growth {
            int top;    // design top
            int bottom; // design bottom
            int shiftAndGrowth;
        };
        QVarLengthArray<Growth, 16> growths;
        QVarLengthArray<int, 32> known(n, -1);
        QVarLengthArray<QString, 32> keys(heightOnly ? n : 0);
        for (qsizetype i = 0; i < n; ++i) {
            const Control& c = band.controls[i];
            PlacedItem item;
            item.kind = c.kind;
            item.rect = QRect(c.left, c.top, c.width, c.height);
            item.font = p.fonts[i];
            item.align = c.align;
            item.flow = c.flow;
            if (!heightOnly) { // what only drawing needs
                item.band = band.name;
                item.name = c.name;
                item.style = c.style;
                item.fill = c.fill;
                item.border = c.border;
            }
            if (heightOnly && c.grows && p.columns[i] >= 0) {
                const QVariant v = rows_.value(row, p.columns[i]);
                QString& key = keys[i];
                // A stored text is its own key (most values: dates are stored as text); other
                // values carry their type, so that the number 5 and the text "5" stay apart.
                key = v.typeId() == QMetaType::QString ? v.toString()
                                                       : QString::number(v.typeId()) + u'\x1f' + v.toString();
                const QHash<QString, int>& needs = needs_[i];
                if (const auto found = needs.constFind(key); found != needs.cend())
                    known[i] = *found;
            }
            if (isText(c.kind) && (!heightOnly || c.grows) && known[i] < 0) {
                item.text = textOf(c, p.columns[i], row);
                item.pageCount = c.kind == ControlKind::Label && hasPageCount(c.caption);
                item.wraps = c.kind != ControlKind::Label || !hasPageCodes(c.caption);
                if (c.fitsWidth)
                    fitWidth(item, c.width);
            }
            if (c.shrinks && !c.grows && !heightOnly && item.wraps && !item.text.isEmpty())
                shrinkToFit(item, c);
            b.items.append(std::move(item));
        }
        // What moves a control: a grown one above it, or one that it starts inside of and reaches
        // below (a mark standing a little above the heading it circles, under a grown text).
        const auto shiftOf = [&growths](int top, int bottom) {
            int shift = 0;
            for (const Growth& g : growths)
                if (g.bottom <= top || (g.top < top && g.bottom < bottom))
                    shift = std::max(shift, g.shiftAndGrowth);
            return shift;
        };
        // Growth in the order of the tops, so a control below a grown one is moved before it grows.
        int extra = 0;
        for (const qsizetype i : p.byTop) {
            const Control& c = band.controls[i];
            PlacedItem& item = b.items[i];
            const int shift = shiftOf(c.top, c.top + c.height);
            item.rect.translate(0, shift);
            int growth = 0;
            const int knownNeed = known[i];
            if (c.grows && isText(c.kind) && (knownNeed >= 0 || !item.text.isEmpty())) {
                int needed = knownNeed >= 0 ? knownNeed : neededHeight(item, c);
                if (heightOnly && knownNeed < 0 && !keys[i].isEmpty()) {
                    QHash<QString, int>& needs = needs_[i];
                    if (needs.size() >= 8192)
                        needs.clear();
                    needs.insert(keys[i], needed);
                }
                const int oneLine = static_cast<int>(
                    std::ceil(out_.metrics[item.font].ascent() + out_.metrics[item.font].descent()));
                // Only a text that needs more than its box: a smaller size of one that fits it
                // would leave the band as tall and the box emptier.
                if (points > 0 && needed > oneLine && needed > c.height) {
                    FontSpec smaller = out_.fontSpecs[item.font];
                    if (smaller.points > points) {
                        smaller.points = points;
                        item.font = fontIndex(smaller);
                        needed = neededHeight(item, c);
                    }
                }
                growth = std::max(0, needed - c.height);
                item.rect.setHeight(c.height + growth);
                growths.append({c.top, c.top + c.height, shift + growth});
            }
            extra = std::max(extra, shift + growth);
        }
        // Boxes and vertical lines reaching below a grown control, after every growth is known.
        for (qsizetype i = 0; i < n && !heightOnly; ++i) {
            const Control& c = band.controls[i];
            const bool vertical = c.kind == ControlKind::Line && c.width == 0;
            if (c.kind == ControlKind::Box || vertical) {
                QRect& r = b.items[i].rect;
                const int bottom = c.top + c.height;
                r.setBottom(r.bottom() + shiftOf(bottom, bottom) - shiftOf(c.top, c.top + c.height));
            }
        }
        b.height += extra;
        return b;
    }

    int neededHeight(const PlacedItem& item, const Control& c) {
        // Most growing texts are one line that fits: the sum of their characters' advances, with
        // room to spare, tells so without shaping them. Any other text is measured as it is drawn.
        if (fitsOnOneLine(item, c.width))
            return static_cast<int>(
                std::ceil(out_.metrics[item.font].ascent() + out_.metrics[item.font].descent()));
        return TextBlock::measure(item.text, out_.fonts[item.font], out_.metrics[item.font], c.width, c.align,
                                  item.wraps);
    }

    // Whether a text in a font fits the box of its control whole.
    bool fitsBox(const QString& text, int font, const Control& c) const {
        return TextBlock::measure(text, out_.fonts[font], out_.metrics[font], c.width, c.align, true) <=
               c.height;
    }

    // A shrinking text too long for its box: in the largest size down to the smallest that holds it
    // whole; else in the smallest size, as much of it as fits, ended with "…".
    void shrinkToFit(PlacedItem& item, const Control& c) {
        const QFontMetricsF& metrics = out_.metrics[item.font];
        // Most fit on one line with room to spare: told by the characters' advances alone.
        if (metrics.ascent() + metrics.descent() <= c.height && fitsOnOneLine(item, c.width))
            return;
        if (fitsBox(item.text, item.font, c))
            return;
        FontSpec asSet = out_.fontSpecs[item.font];
        for (double points = std::floor(asSet.points * 4 - 1) / 4; points >= kSmallestGrowingPoints;
             points -= 0.25) {
            FontSpec smaller = asSet;
            smaller.points = points;
            const int font = fontIndex(smaller);
            if (fitsBox(item.text, font, c)) {
                item.font = font;
                return;
            }
        }
        if (asSet.points > kSmallestGrowingPoints) {
            asSet.points = kSmallestGrowingPoints;
            item.font = fontIndex(asSet);
        }
        // The longest beginning that fits with the mark; a pair of surrogates is not parted, and
        // blanks before the mark are left out.
        const QString& text = item.text;
        const auto cutAt = [&text](qsizetype n) {
            if (n > 0 && text[n - 1].isHighSurrogate())
                --n;
            while (n > 0 && text[n - 1].isSpace())
                --n;
            return text.left(n) + kEllipsis;
        };
        qsizetype fits = 0;
        for (qsizetype low = 1, high = text.size() - 1; low <= high;) {
            const qsizetype n = (low + high) / 2;
            if (fitsBox(cutAt(n), item.font, c)) {
                fits = n;
                low = n + 1;
            } else {
                high = n - 1;
            }
        }
        item.text = cutAt(fits);
    }

    bool fitsOnOneLine(const PlacedItem& item, int width) {
        if (item.font >= static_cast<int>(advances_.size()))
            advances_.resize(out_.fonts.size());
        QHash<char16_t, double>& advances = advances_[static_cast<std::size_t>(item.font)];
        double sum = 0;
        for (const QChar ch : item.text) {
            if (ch == u'\r' || ch == u'\n' || ch.isSurrogate())
                return false;
            auto a = advances.constFind(ch.unicode());
            if (a == advances.cend())
                a = advances.insert(ch.unicode(), out_.metrics[item.font].horizontalAdvance(ch));
            sum += *a;
        }
        return !item.wraps || sum * 1.02 + 1 <= width;
    }

    // A text that fits its width: a quarter point smaller at a time, down to the smallest size,
    // while it needs a second line.
    void fitWidth(PlacedItem& item, int width) {
        if (item.text.contains(u'\n') || item.text.contains(u'\r'))
            return; // lines of its own: it grows
        FontSpec smaller = out_.fontSpecs[item.font];
        while (smaller.points - 0.25 >= kSmallestGrowingPoints && !fitsOnOneLine(item, width)) {
            smaller.points = std::ceil(smaller.points * 4 - 1) / 4;
            item.font = fontIndex(smaller);
        }
    }

    // A row's band that does not fit `room` laid out again with its texts of more than one line a
    // quarter point smaller at a time, until it fits; when it does not fit at the smallest size,
    // the band as it was, to be parted at its own sizes.
    BandInstance fitted(const PreparedBand& p, int row, BandInstance band, int room) {
        double largest = 0;
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const Control& c = p.band->controls[i];
            if (c.grows && band.items[i].rect.height() > c.height)
                largest = std::max(largest, out_.fontSpecs[band.items[i].font].points);
        }
        for (double points = std::floor(largest * 4 - 1) / 4; points >= kSmallestGrowingPoints;
             points -= 0.25) {
            BandInstance smaller = build(p, row, points);
            if (smaller.height <= room)
                return smaller;
        }
        return band;
    }

    // Where a band is parted: the controls above `cut` stay, the rest go on; the part that stays
    // reaches down to `bottom`, the lowest of what it draws.
    struct Split {
        int cut = 0;
        int bottom = 0;
    };

    // Where a band too tall for `room` may be parted: the lowest top of a text, a mark or a line
    // within the room (below what a continued band repeats) such that what stays above it, all it
    // draws, fits the room and ends with no heading last; no cut when there is none. What stays is
    // drawn whole: a text above the cut may reach below it by less than a line (what starts beside
    // that part of it goes on), a mark never over a text that goes on.
    static Split splitPoint(const BandInstance& band, int room) {
        Split best;
        for (const PlacedItem& candidate : band.items) {
            const int y = candidate.rect.top();
            if (candidate.kind == ControlKind::Box || y <= std::max(kContinuedTop, band.lead) ||
                y > room - kContinuedTop || y <= best.cut)
                continue;
            int bottom = 0;
            bool whole = true;
            for (const PlacedItem& i : band.items) {
                const int end = i.rect.top() + i.rect.height();
                if (i.kind == ControlKind::Box || i.rect.top() >= y || (isText(i.kind) && i.text.isEmpty()))
                    continue;
                bottom = std::max(bottom, end);
                if (!isText(i.kind) || end <= y)
                    continue;
                if (i.kind == ControlKind::Mark)
                    whole =
                        whole &&
                        !std::any_of(band.items.cbegin(), band.items.cend(), [y, end](const PlacedItem& t) {
                            return (t.kind == ControlKind::Label || t.kind == ControlKind::Field) &&
                                   !t.text.isEmpty() && t.rect.top() >= y && t.rect.top() < end;
                        });
                else
                    whole = whole && end - y <= kReachBelowCut;
            }
            bottom += kBelowLastOfPart;
            if (whole && bottom <= room && !headingLeftAlone(band, y))
                best = Split{y, bottom};
        }
        return best;
    }

    // Whether the lowest heading or section rule above `y` would be the last thing above it: no
    // text drawn starts between it and `y`.
    static bool headingLeftAlone(const BandInstance& band, int y) {
        int heading = -1;
        for (const PlacedItem& i : band.items)
            if (keepsWithNext(i.flow) && i.rect.top() < y)
                heading = std::max(heading, i.rect.top());
        if (heading < 0)
            return false;
        return std::none_of(band.items.cbegin(), band.items.cend(), [heading, y](const PlacedItem& i) {
            return isText(i.kind) && !keepsWithNext(i.flow) && !i.text.isEmpty() && i.rect.top() > heading &&
                   i.rect.top() < y;
        });
    }

    // The heading of the section that goes on below `cut`: the lowest heading above it, unless a
    // rule closes its section above the cut or nothing drawn of it lies below the cut before the
    // next heading or rule.
    static const PlacedItem* sectionGoingOn(const BandInstance& band, int cut) {
        const PlacedItem* heading = nullptr;
        for (const PlacedItem& i : band.items)
            if (i.flow == Flow::Heading && i.rect.top() < cut &&
                (heading == nullptr || i.rect.top() > heading->rect.top()))
                heading = &i;
        if (heading == nullptr)
            return nullptr;
        int next = band.height; // where the next section begins
        for (const PlacedItem& i : band.items) {
            const bool bounds = i.flow == Flow::Heading || i.flow == Flow::SectionEnd;
            if (i.flow == Flow::SectionEnd && i.rect.top() > heading->rect.top() && i.rect.top() < cut)
                return nullptr;
            if (bounds && i.rect.top() >= cut)
                next = std::min(next, i.rect.top());
        }
        const bool goesOn =
            std::any_of(band.items.cbegin(), band.items.cend(), [cut, next](const PlacedItem& i) {
                return isText(i.kind) && !i.text.isEmpty() && i.rect.top() >= cut && i.rect.top() < next;
            });
        return goesOn ? heading : nullptr;
    }

    // The rest of a row's band from `cut` on, for the next page: the report's continuation band of
    // the row, the heading of the section that goes on marked as continued, then the band's
    // controls from the cut on.
    BandInstance continued(const BandInstance& band, int cut, int row) {
        const BandInstance lead = build(continuation_.prepared, row);
        QList<PlacedItem> repeated;
        for (const qsizetype i : lead.drawing)
            repeated.append(lead.items[i]);
        int top = lead.height;
        if (const PlacedItem* section = sectionGoingOn(band, cut);
            section != nullptr && !report_.continued.isEmpty()) {
            top += kAboveRepeatedHeading;
            PlacedItem heading = *section;
            heading.name.clear();
            heading.text += report_.continued;
            const int width =
                std::max(heading.rect.width(), report_.width - kRepeatedHeadingRight - heading.rect.left());
            const int height =
                std::max(heading.rect.height(),
                         TextBlock::measure(heading.text, out_.fonts[heading.font],
                                            out_.metrics[heading.font], width, heading.align, true));
            heading.rect = QRect(heading.rect.left(), top, width, height);
            top += height + kBelowRepeatedHeading;
            repeated.append(std::move(heading));
        } else if (lead.height == 0 || !startsWithRule(band, cut)) {
            top += kContinuedTop; // but a rule where the band is cut runs on along the lead's last
        }
        BandInstance out = part(band, cut, band.height, band.height - cut + top, top, repeated);
        out.lead = top;
        return out;
    }

    static bool startsWithRule(const BandInstance& band, int cut) {
        return std::any_of(band.items.cbegin(), band.items.cend(), [cut](const PlacedItem& i) {
            return i.kind == ControlKind::Line && i.rect.height() == 0 && i.rect.top() == cut;
        });
    }

    // The part of a band with the controls that start from `from` to `to`, as a band of its own
    // `height` high: those controls (moved up, `margin` below its top), and the boxes and vertical
    // lines that reach across its edges, cut to keep their distances from the band's edges, so that
    // a frame round the band closes on each page. `lead` stands in the margin, over the boxes and
    // under the rest.
    static BandInstance part(const BandInstance& band, int from, int to, int height, int margin = 0,
                             const QList<PlacedItem>& lead = {}) {
        BandInstance out;
        out.height = height;
        bool led = false;
        const auto addLead = [&] {
            for (const PlacedItem& item : lead) {
                out.drawing.append(out.items.size());
                out.items.append(item);
            }
            led = true;
        };
        for (const qsizetype i : band.drawing) {
            PlacedItem item = band.items[i];
            const bool spans =
                item.kind == ControlKind::Box || (item.kind == ControlKind::Line && item.rect.width() == 0);
            if (!led && item.kind != ControlKind::Box)
                addLead();
            const int top = item.rect.top();
            const int bottom = top + item.rect.height();
            if (spans && top < to && bottom > from) {
                const int newTop = top >= from ? top - from + margin : top;
                const int newBottom = bottom <= to ? std::min(bottom - from + margin, out.height)
                                                   : out.height - (band.height - bottom);
                item.rect =
                    QRect(item.rect.left(), newTop, item.rect.width(), std::max(0, newBottom - newTop));
            } else if (!spans && top >= from && top < to) {
                item.rect.translate(0, margin - from);
            } else {
                continue;
            }
            out.drawing.append(out.items.size());
            out.items.append(std::move(item));
        }
        if (!led)
            addLead();
        return out;
    }

    // Puts a band on the page at `top`, cut at `limit`.
    void place(LaidOutPage& pageItems, const BandInstance& band, int top, int limit) const {
        if (band.height <= 0)
            return;
        const QRect clip(0, top, setup_.paper.width(), std::max(0, std::min(band.height, limit - top)));
        for (const qsizetype i : band.drawing) {
            PlacedItem item = band.items[i];
            item.rect.translate(report_.margins.left, top);
            item.clip = clip;
            pageItems.items.append(std::move(item));
        }
    }

    // The page header and footer of page `number` (their labels may show the page number), and
    // the body between them.
    void beginPage(int number) {
        pageNumber_ = number;
        header_.instance = build(header_.prepared, -1);
        footer_.instance = build(footer_.prepared, -1);
        bodyTop_ = report_.margins.top + header_.instance.height;
        bodyBottom_ = setup_.paper.height() - report_.margins.bottom - footer_.instance.height;
        y_ = bodyTop_;
    }

    const ReportDefinition& report_;
    const Rows& rows_;
    const PageSetup setup_;
    LaidOutReport out_; // the fonts; the pages are handed out one by one
    PageBand header_;
    PageBand detail_;
    PageBand footer_;
    PageBand continuation_;
    bool fixedDetail_ = true;
    std::vector<QHash<char16_t, double>> advances_; // per font: the advance of each character met
    std::vector<QHash<QString, int>> needs_;        // per detail control: the height each value needs
    int pageNumber_ = 1;
    int bodyTop_ = 0;
    int bodyBottom_ = 0;
    int y_ = 0;
};

} // namespace

struct PagedReport::Pages {
    Layouter layouter;
    QList<PageStart> starts;
};

PagedReport::PagedReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup)
    : pages_(std::make_unique<Pages>(Pages{Layouter(report, rows, setup), {}})) {
    pages_->starts = pages_->layouter.paginate();
}

PagedReport::~PagedReport() = default;
PagedReport::PagedReport(PagedReport&&) noexcept = default;
PagedReport& PagedReport::operator=(PagedReport&&) noexcept = default;

int PagedReport::pageCount() const {
    return static_cast<int>(pages_->starts.size());
}

const LaidOutReport& PagedReport::fonts() const {
    return pages_->layouter.fonts();
}

QSize PagedReport::paper() const {
    return fonts().paper;
}

LaidOutPage PagedReport::page(int index) const {
    return pages_->layouter.page(index + 1, pages_->starts.at(index));
}

LaidOutReport PagedReport::all() const {
    QList<LaidOutPage> pages;
    for (int i = 0; i < pageCount(); ++i)
        pages.append(page(i));
    LaidOutReport out = fonts(); // after the pages: a text shrunk to fit may have added a font
    out.pages = std::move(pages);
    return out;
}

LaidOutReport layoutReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup) {
    return PagedReport(report, rows, setup).all();
}

} // namespace print
