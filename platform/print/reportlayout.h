#pragma once
// Laying out a banded report on pages, in twips: the page header at the top of every page, one
// detail band per row as long as it fits above the page footer, which closes every page. A detail
// band that does not fit starts a new page, and one taller than a page goes on on the next page,
// parted between two controls (never below a heading whose section has nothing above the cut),
// its boxes closed on each part; the rest starts with the report's continuation band and the
// heading of the section that goes on, marked as continued. Growing labels and fields make their
// band taller and move the controls below them down by as much; a box or a vertical line that
// reaches below a grown control stretches with it, so a frame drawn around the band grows with it.
// A band that would pass the bottom of an empty page is laid out again with its grown texts in
// smaller sizes, a quarter point at a time down to 7 pt; when even that does not fit, it is parted
// at its own sizes. A shrinking text too long for its box keeps the box and takes a smaller size
// (Control::shrinking).
//
// Within a band the boxes lie under the other controls: they are drawn first (in their order),
// then the rest in theirs, so a filled box never hides a text that reaches into it.
//
// The layout is the first of two passes: it counts the pages. The second, paintReport, draws the
// pages with the number of pages (%P) known.

#include "platform/print/reportmodel.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <memory>

namespace db {
class Recordset;
}

namespace print {

// The rows a report prints.
class Rows {
public:
    virtual ~Rows() = default;
    virtual int count() const = 0;
    // The column of a name, or -1 when there is none.
    virtual int column(const QString& name) const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

// The rows of a recordset, in its order (it must outlive the report's layout).
class RecordsetRows : public Rows {
public:
    explicit RecordsetRows(const db::Recordset& rs) : rs_(rs) {}
    int count() const override;
    int column(const QString& name) const override;
    QVariant value(int row, int column) const override;

private:
    const db::Recordset& rs_;
};

struct PageSetup {
    QSize paper; // twips, turned as the report prints (landscape: wider than high)
    QDate today; // for %D and %d
};

// What a page shows: one placed control.
struct PlacedItem {
    ControlKind kind = ControlKind::Label;
    QString band;  // the band's name
    QString name;  // the control's name, if it has one
    QRect rect;    // on the page, twips; a text's rect has the height it grew to
    QRect clip;    // the band's area on the page: nothing is drawn outside it
    QString text;  // labels, fields and marks; %P still to be replaced when pageCount is set
    int font = -1; // index into LaidOutReport::fonts
    Align align = Align::Left;
    LineStyle style = LineStyle::Solid;
    QColor fill;
    QColor border;
    bool pageCount = false;
    bool wraps = true; // false for a label with page codes: its text's width is not known beforehand
    Flow flow = Flow::Plain;
};

struct LaidOutPage {
    QList<PlacedItem> items; // in drawing order
};

struct LaidOutReport {
    QSize paper;
    QList<FontSpec> fontSpecs;
    QList<QFont> fonts; // fontSpecs made into fonts, sized in twips
    QList<QFontMetricsF> metrics;
    QList<LaidOutPage> pages;
};

// A report laid out page by page: made, it has counted its pages and knows the first row of each;
// a page's items are built when the page is asked for. What it keeps grows with the pages, not
// with the rows, so a preview holds only the pages it shows. The definition and the rows must
// outlive it. Raises db::Error (item not found) when a field names a column the rows do not have.
class PagedReport {
public:
    PagedReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup);
    ~PagedReport();
    PagedReport(PagedReport&&) noexcept;
    PagedReport& operator=(PagedReport&&) noexcept;

    int pageCount() const;
    QSize paper() const;
    // The fonts of the report (its pages left empty), as a painter needs them.
    const LaidOutReport& fonts() const;
    // Page `index` (0-based), built now.
    LaidOutPage page(int index) const;
    // Every page.
    LaidOutReport all() const;

private:
    struct Pages;
    std::unique_ptr<Pages> pages_;
};

// Every page at once. Raises db::Error (item not found) when a field names a column the rows do
// not have.
LaidOutReport layoutReport(const ReportDefinition& report, const Rows& rows, const PageSetup& setup);

// The font of a face name and size, its pixel size in twips (one pixel per twip).
QFont reportFont(const FontSpec& wanted);

// The height, in twips, that a text needs in a given width.
int textHeight(const QString& text, const QFont& font, int width);

} // namespace print
