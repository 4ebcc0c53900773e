#include "platform/print/reportlayout.h"

#include "platform/data/error.h"
#include "platform/data/recordset.h"
#include "platform/print/facenames.h"
#include "platform/print/reportformat.h"
#include "platform/print/textblock.h"

#include <algorithm>
#include <cmath>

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
    QFont font(installedFamily(wanted.face));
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

bool isText(ControlKind k) {
    return k == ControlKind::Label || k == ControlKind::Field || k == ControlKind::Mark;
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
};

class Layouter {
public:
    Layouter(const ReportDefinition& report, const Rows& rows, const PageSetup& setup)
        : report_(report), rows_(rows), setup_(setup) {
        header_ = prepare(report_.pageHeader);
        detail_ = prepare(report_.detail);
        footer_ = prepare(report_.pageFooter);
        fixedDetail_ = std::none_of(report_.detail.controls.begin(), report_.detail.controls.end(),
                                    [](const Control& c) { return c.grows && isText(c.kind); });
        out_.paper = setup_.paper;
    }

    // The first pass: where every page begins, the first detail row of each (a page may begin at
    // the end of the rows: the last page of a report without rows). Only the heights of the bands
    // are worked out; a detail band without growing controls is as high as it is drawn.
    QList<int> paginate() {
        QList<int> firsts{0};
        beginPage(1);
        const int count = detailCount();
        for (int row = 0; row < count; ++row) {
            int height = detailHeight(row);
            if (y_ + height > bodyBottom_ && y_ > bodyTop_) {
                firsts.append(row);
                beginPage(static_cast<int>(firsts.size()));
                height = detailHeight(row);
            }
            y_ += height;
        }
        return firsts;
    }

    // A page laid out: its page header, the detail rows from `first` up to `end` and its footer.
    LaidOutPage page(int number, int first, int end) {
        beginPage(number);
        LaidOutPage out;
        place(out, header_.instance, report_.margins.top, setup_.paper.height() - report_.margins.bottom);
        for (int row = first; row < end; ++row) {
            const BandInstance band = build(detail_, row);
            place(out, band, y_, bodyBottom_);
            y_ += band.height;
        }
        place(out, footer_.instance, bodyBottom_, setup_.paper.height() - report_.margins.bottom);
        return out;
    }

    int detailCount() const { return detail_.prepared.band->height > 0 ? rows_.count() : 0; }
    const LaidOutReport& fonts() const { return out_; }

private:
    // A band with what its controls need resolved once: fonts and bound columns.
    struct PageBand {
        PreparedBand prepared;
        BandInstance instance; // as built for the current page
    };

    int fontIndex(const FontSpec& wanted) {
        const qsizetype i = out_.fontSpecs.indexOf(wanted);
        if (i >= 0)
            return static_cast<int>(i);
        out_.fontSpecs.append(wanted);
        out_.fonts.append(reportFont(wanted));
        out_.metrics.append(QFontMetricsF(out_.fonts.last()));
        return static_cast<int>(out_.fontSpecs.size() - 1);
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
            return withPageCodes(c.caption, setup_.today, pageNumber_, -1);
        case ControlKind::Field:
            return row < 0 ? QString() : formatValue(rows_.value(row, column), c.format);
        case ControlKind::Mark:
            return row < 0 ? QString() : markValue(rows_.value(row, column), c.format);
        case ControlKind::Line:
        case ControlKind::Box:
            break;
        }
        return {};
    }

    int detailHeight(int row) const {
        return fixedDetail_ ? detail_.prepared.band->height : build(detail_, row).height;
    }

    // The band's controls with their texts; a growing control that needs more height than it
    // has takes it, and every control whose top lies at or below that control's bottom moves down
    // by as much (growths below one another add up).
    BandInstance build(const PageBand& page, int row) const {
        const PreparedBand& p = page.prepared;
        const Band& band = *p.band;
        BandInstance b;
        b.height = band.height;
        b.drawing = p.drawing;
        if (band.height <= 0)
            return b;
        const qsizetype n = band.controls.size();
        b.items.reserve(n);
        struct Growth {
            int bottom; // design bottom
            int shiftAndGrowth;
        };
        QList<Growth> growths;
        for (qsizetype i = 0; i < n; ++i) {
            const Control& c = band.controls[i];
            PlacedItem item;
            item.kind = c.kind;
            item.band = band.name;
            item.name = c.name;
            item.rect = QRect(c.left, c.top, c.width, c.height);
            item.font = p.fonts[i];
            item.align = c.align;
            item.style = c.style;
            item.fill = c.fill;
            item.border = c.border;
            if (isText(c.kind)) {
                item.text = textOf(c, p.columns[i], row);
                item.pageCount = c.kind == ControlKind::Label && hasPageCount(c.caption);
                item.wraps = c.kind != ControlKind::Label || !hasPageCodes(c.caption);
            }
            b.items.append(std::move(item));
        }
        // Growth in the order of the tops, so a control below a grown one is moved before it grows.
        int extra = 0;
        for (const qsizetype i : p.byTop) {
            const Control& c = band.controls[i];
            PlacedItem& item = b.items[i];
            int shift = 0;
            for (const Growth& g : growths)
                if (g.bottom <= c.top)
                    shift = std::max(shift, g.shiftAndGrowth);
            item.rect.translate(0, shift);
            int growth = 0;
            if (c.grows && isText(c.kind) && !item.text.isEmpty()) {
                const int needed = TextBlock::measure(item.text, out_.fonts[item.font],
                                                      out_.metrics[item.font], c.width, c.align, item.wraps);
                growth = std::max(0, needed - c.height);
                item.rect.setHeight(c.height + growth);
                growths.append({c.top + c.height, shift + growth});
            }
            extra = std::max(extra, shift + growth);
        }
        b.height += extra;
        return b;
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
        header_.instance = build(header_, -1);
        footer_.instance = build(footer_, -1);
        bodyTop_ = report_.margins.top + header_.instance.height;
        bodyBottom_ = setup_.paper.height() - report_.margins.bottom - footer_.instance.height;
        y_ = bodyTop_;
    }

    const ReportDefinition& report_;
    const Rows& rows_;
    const PageSetup setup_;
    LaidOutReport out_; // the fonts; pages are handed out one by one
    PageBand header_;
    PageBand detail_;
    PageBand footer_;
    bool fixedDetail_ = true;
    int pageNumber_ = 1;
    int bodyTop_ = 0;
    int bodyBottom_ = 0;
    int y_ = 0;
};

} // namespace

struct PagedReport::Pages {
    Layouter layouter;
    QList<int> firsts;
};

PagedReport::PagedReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup)
    : pages_(std::make_unique<Pages>(Pages{Layouter(report, rows, setup), {}})) {
    pages_->firsts = pages_->layouter.paginate();
}

PagedReport::~PagedReport() = default;
PagedReport::PagedReport(PagedReport&&) noexcept = default;
PagedReport& PagedReport::operator=(PagedReport&&) noexcept = default;

int PagedReport::pageCount() const {
    return static_cast<int>(pages_->firsts.size());
}

const LaidOutReport& PagedReport::fonts() const {
    return pages_->layouter.fonts();
}

QSize PagedReport::paper() const {
    return fonts().paper;
}

LaidOutPage PagedReport::page(int index) const {
    const QList<int>& firsts = pages_->firsts;
    const int end = index + 1 < firsts.size() ? firsts[index + 1] : pages_->layouter.detailCount();
    return pages_->layouter.page(index + 1, firsts.at(index), end);
}

LaidOutReport PagedReport::all() const {
    LaidOutReport out = fonts();
    for (int i = 0; i < pageCount(); ++i)
        out.pages.append(page(i));
    return out;
}

LaidOutReport layoutReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup) {
    return PagedReport(report, rows, setup).all();
}

} // namespace print
