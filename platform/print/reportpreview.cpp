/*
 * Shows the pages of a paged report in a scrolling view and wraps that view in a dialog with a
 * tool bar. The view works out where each page lies from the zoom, the number of columns and its
 * own size, and lays out and paints a page only when a paint event reaches it. Tool bar actions
 * call the view or change the printer. The view reports back through `changed`, and the tool bar
 * is then filled again from the state of the view and the printer. When the printer's paper
 * changes, the report is paginated again and the view gets the new pages.
 */
#include "platform/print/reportpreview.h"

#include "platform/context/appcontext.h"
#include "platform/print/printsupport.h"
#include "platform/print/reportpaint.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Qt's own texts of its print preview, in the language Qt speaks here.
QString qtText(const char* text) {
    // The text is the key of the lookup as well as the fallback: it has to match Qt's source text
    // exactly, or it comes back untranslated.
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

// Zooming in multiplies by the step and zooming out divides by it, so one of each leads back to
// the start: 100 % to 110 % to 100 %.
constexpr double kZoomStep = 1.1;
// The limits hold for a fitted zoom as well as for a chosen one: 1 % to 1000 %.
constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 10.0;
// The painted pages kept, in kilobytes: a few pages at a large zoom.
constexpr int kPixmapBudget = 64 * 1024;

} // namespace

// ---- PageView -------------------------------------------------------------------------------

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent), pixmaps_(kPixmapBudget) {
    setObjectName(QStringLiteral("PageView"));
    // The viewport fills itself with the dark colour before each paint event, so paintEvent draws
    // just the pages and their shadows.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Null takes the report away and leaves current page 0. Cached pixmaps are keyed by page index
// alone, so those of the former report have to go, or they would be shown as pages of the new one.
void PageView::setReport(const PagedReport* report) {
    report_ = report;
    pixmaps_.clear();
    painted_.clear();
    // Page 7 becomes page 5 in a report of five pages, and 0 becomes 1 once there are pages.
    current_ = pageCount() > 0 ? std::clamp(current_, 1, pageCount()) : 0;
    relayout();
    // Scrolling comes after relayout(), which sets the ranges the scroll bars clamp to.
    // setCurrentPage() is silent when the page number stays the same, hence the notify() below.
    setCurrentPage(current_);
    viewport()->update();
    notify();
}

int PageView::pageCount() const {
    return report_ != nullptr ? report_->pageCount() : 0;
}

// A twip is 1/1440 inch: paper 12240 twips wide is 816 pixels wide at 96 dpi and zoom 1. The
// horizontal resolution serves both directions, which keeps the paper's proportions.
QSizeF PageView::pageSize() const {
    if (report_ == nullptr)
        return {};
    const double pixelsPerTwip = logicalDpiX() / 1440.0 * zoom_;
    return QSizeF(report_->paper()) * pixelsPerTwip;
}

// Never 0, since pageRect() and contentSize() divide by it. Mode::All makes a grid about as wide
// as it is high: 7 pages give ceil(2.65) = 3 columns, and so 3 rows.
int PageView::columns() const {
    switch (mode_) {
    case Mode::Single:
        return 1;
    case Mode::Facing:
        return 2;
    case Mode::All:
        return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pageCount())))));
    }
    return 1;
}

// The gap grows with the zoom, so that relayout() can solve for a fitting zoom: 52.8 pixels for a
// page of 816 x 1056, but at least 4 for tiny pages.
double PageView::spacing() const {
    const QSizeF page = pageSize();
    return std::max(4.0, std::max(page.width(), page.height()) * 0.05);
}

// `index` is 0-based and fills the grid row by row: with two columns, index 3 is the second page
// of the second row. The place depends on the viewport's width too, so a rectangle must not be
// kept over a resize.
QRectF PageView::pageRect(int index) const {
    const QSizeF page = pageSize();
    const double gap = spacing();
    const int cols = columns();
    const QSizeF content = contentSize();
    // The columns in the middle of the view when the view is wider than the pages.
    const double width = cols * page.width() + (cols + 1) * gap;
    const double left = std::max(0.0, (std::max(content.width(), double(viewport()->width())) - width) / 2);
    return QRectF(left + gap + (index % cols) * (page.width() + gap),
                  gap + (index / cols) * (page.height() + gap), page.width(), page.height());
}

// There is a gap on the outer sides as well as between the pages, so one more gap than pages in
// each direction. A last row that is not full counts as a row: 5 pages in 2 columns take 3 rows.
QSizeF PageView::contentSize() const {
    if (pageCount() == 0)
        return {};
    const QSizeF page = pageSize();
    const double gap = spacing();
    const int cols = columns();
    const int rows = (pageCount() + cols - 1) / cols;
    return QSizeF(cols * page.width() + (cols + 1) * gap, rows * page.height() + (rows + 1) * gap);
}

// Settles the zoom first and the scroll ranges after it, as the ranges follow from the page size
// at that zoom. It does not scroll to a page: the callers do that afterwards.
void PageView::relayout() {
    if (report_ != nullptr && pageCount() > 0 && zoomMode_ != Zoom::Custom) {
        // The zoom at which the pages (one, two or all of them) fill the view's width or the view.
        const QSizeF paper = QSizeF(report_->paper()) * (logicalDpiX() / 1440.0);
        const int cols = columns();
        // Single and facing pages fit one row, the others being reached by scrolling; the overview
        // has to fit all its rows.
        const int rows = mode_ == Mode::All ? (pageCount() + cols - 1) / cols : 1;
        const QSizeF area = viewport()->size();
        // The gaps are 5 % of a page's larger side: part of what has to fit.
        const double gapShare = 0.05 * std::max(paper.width(), paper.height());
        // Pages and gaps both scale with the zoom, so the zoom is the view's size divided by their
        // size at zoom 1. One page of 816 x 1056 with gaps of 52.8 needs 921.6 x 1161.6; a view of
        // 1000 x 800 gives 1.085 by width and 0.689 by height, and FitPage takes the smaller.
        const double byWidth = area.width() / (cols * paper.width() + (cols + 1) * gapShare);
        const double byHeight = area.height() / (rows * paper.height() + (rows + 1) * gapShare);
        const double fitted = zoomMode_ == Zoom::FitWidth ? byWidth : std::min(byWidth, byHeight);
        // A view without any size keeps the old zoom, and an unchanged zoom keeps the painted
        // pages.
        if (fitted > 0 && std::abs(fitted - zoom_) > 1e-9) {
            zoom_ = std::clamp(fitted, kMinZoom, kMaxZoom);
            pixmaps_.clear();
        }
    }
    const QSizeF content = contentSize();
    // The range is what sticks out of the view, 0 when everything fits. A shrinking range can move
    // the scroll bar's value, which reaches updateCurrent() through scrollContentsBy() and may
    // change the current page.
    horizontalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(content.width())) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(
        0, std::max(0, static_cast<int>(std::ceil(content.height())) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // At least 1, so that the arrows still scroll in a very low view.
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 20));
    horizontalScrollBar()->setSingleStep(std::max(1, viewport()->width() / 20));
}

// Any number may be passed: it is clamped to the pages, which lets the tool bar ask for the page
// before the first. Without pages nothing happens.
void PageView::setCurrentPage(int page) {
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 1, pageCount());
    const QRectF r = pageRect(page - 1);
    // The gap above the page is scrolled into view with it.
    verticalScrollBar()->setValue(static_cast<int>(r.top() - spacing()));
    // Sideways the view moves only when a part of the page lies outside it, so paging through a
    // column does not jump.
    if (r.right() - horizontalScrollBar()->value() > viewport()->width() ||
        r.left() < horizontalScrollBar()->value())
        horizontalScrollBar()->setValue(static_cast<int>(r.left() - spacing()));
    // Set after the scrolling, because scrolling makes the page seen most the current one. With
    // facing pages, going to page 4 shows 3 and 4 equally and updateCurrent() picks 3; this puts 4
    // back.
    if (current_ != page) {
        current_ = page;
        notify();
    }
}

// Changing to Custom keeps the zoom reached so far, as relayout() then leaves it alone.
void PageView::setZoomMode(Zoom mode) {
    const int page = current_;
    zoomMode_ = mode;
    showAgainAt(page);
}

// Ends any fitting, even when the factor equals the present zoom; otherwise the next resize would
// replace the chosen zoom.
void PageView::setZoomFactor(double factor) {
    const int page = current_;
    zoomMode_ = Zoom::Custom;
    factor = std::clamp(factor, kMinZoom, kMaxZoom);
    if (std::abs(factor - zoom_) > 1e-9) {
        zoom_ = factor;
        pixmaps_.clear();
    }
    showAgainAt(page);
}

void PageView::setViewMode(Mode mode) {
    const int page = current_;
    mode_ = mode;
    // An overview has to show all pages, so it turns fitting on. Leaving it does not bring back
    // the zoom mode used before.
    if (mode == Mode::All)
        zoomMode_ = Zoom::FitPage;
    showAgainAt(page);
}

// The pages placed again for a new zoom or view, the same page still the current one.
void PageView::showAgainAt(int page) {
    relayout();
    // relayout() may have scrolled and so made another page current; this returns to the page
    // asked for.
    setCurrentPage(page);
    viewport()->update();
    notify();
}

void PageView::notify() {
    // Calling an empty std::function throws, and the view is used before anyone has set `changed`:
    // the preview sets its report first.
    if (changed)
        changed();
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Read before relayout(), which can change the current page by scrolling.
    const int page = current_;
    relayout();
    // A fitted zoom follows the new size, so the old scroll position no longer means the same
    // place. With a custom zoom the position stays where the user left it.
    if (zoomMode_ != Zoom::Custom)
        setCurrentPage(page);
    notify();
}

// Repaints the whole viewport from the new scroll values instead of moving the pixels already
// there.
void PageView::scrollContentsBy(int, int) {
    viewport()->update();
    updateCurrent();
}

// The current page is the one of which most is seen.
void PageView::updateCurrent() {
    if (pageCount() == 0)
        return;
    const QRectF seen(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                      viewport()->height());
    // With -1 as the best area, the first page looked at is taken even when nothing of it is seen.
    int best = current_;
    double bestArea = -1;
    const int cols = columns();
    const double rowHeight = pageSize().height() + spacing();
    // Starts a row early to allow for the gaps: rows of 1108.8 pixels scrolled by 2500 give row 2,
    // so the search begins at row 1. Tops never decrease with the index, so the first page below
    // the view ends the loop.
    const int firstRow = std::max(0, static_cast<int>(seen.top() / rowHeight) - 1);
    for (int i = firstRow * cols; i < pageCount(); ++i) {
        const QRectF r = pageRect(i);
        if (r.top() > seen.bottom())
            break;
        const QRectF both = r.intersected(seen);
        const double area = both.isEmpty() ? 0 : both.width() * both.height();
        // A later page has to show clearly more to win, so of two facing pages seen equally the
        // earlier one is current and rounding cannot flip the choice.
        if (area > bestArea + 0.5) {
            bestArea = area;
            best = i + 1;
        }
    }
    if (best != current_) {
        current_ = best;
        notify();
    }
}

// A page painted at `size`, kept while the budget allows; a null pixmap for a page too large to
// keep (a large zoom), which the view then paints straight onto itself.
QPixmap PageView::painted(int index, const QSize& size) {
    // The key is the page index alone, so the size is compared as well: a pixmap painted at
    // another size is not used.
    if (QPixmap* cached = pixmaps_.object(index);
        cached != nullptr && cached->deviceIndependentSize().toSize() == size)
        return *cached;
    const double ratio = devicePixelRatioF();
    // Four bytes for each device pixel: 816 x 1056 at ratio 1 costs 3366 KB.
    const qint64 kilobytes =
        static_cast<qint64>(size.width() * ratio) * static_cast<qint64>(size.height() * ratio) * 4 / 1024;
    // One page may take a quarter of the budget, 16384 KB. That page at 200 % costs 13464 KB and
    // is kept; at 300 % it would cost 30294 KB and gets a null pixmap.
    if (kilobytes > kPixmapBudget / 4)
        return {};
    auto* pixmap = new QPixmap(size * ratio);
    // Set before painting, so that the painter works in the view's own pixels while the pixmap
    // holds the screen's finer ones.
    pixmap->setDevicePixelRatio(ratio);
    pixmap->fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is copied and handed over.
        QPainter painter(pixmap);
        paintOn(painter, index, size.width() / double(report_->paper().width()));
    }
    // The cache owns the pixmap from insert() on and may delete it at a later insert. The copy
    // shares the image data, so it is cheap and stays valid.
    const QPixmap shown = *pixmap;
    // A cost of at least 1 makes tiny pages count towards the budget too.
    pixmaps_.insert(index, pixmap, static_cast<int>(std::max<qint64>(1, kilobytes)));
    return shown;
}

// Paints one page with its top left corner at the painter's origin; `scale` is pixels per twip.
// Both the pixmap and the direct way of painting end here, so `painted_` records either.
void PageView::paintOn(QPainter& painter, int index, double scale) {
    PainterCanvas canvas(painter, *report_, scale, {});
    // Begun as page 1 whatever the index: the canvas calls its new page function for the pages
    // after the first, and the one passed here is empty.
    canvas.beginPage(1);
    paintPage(report_->page(index), report_->pageCount(), canvas);
    painted_.insert(index + 1);
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (pageCount() == 0)
        return;
    const QPointF offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The part to repaint, moved into content coordinates, where pageRect() places the pages.
    const QRectF seen = QRectF(event->rect()).translated(offset);
    const int cols = columns();
    const double rowHeight = pageSize().height() + spacing();
    const int firstRow = std::max(0, static_cast<int>(seen.top() / rowHeight) - 1);
    const double shadow = std::max(2.0, pageSize().width() / 100);
    for (int i = firstRow * cols; i < pageCount(); ++i) {
        const QRectF r = pageRect(i);
        if (r.top() > seen.bottom())
            break;
        // Tested with the shadow included, so a repaint that touches just the shadow's strip still
        // draws it. Other pages of the row may be in the area, so the loop goes on.
        if (!r.adjusted(0, 0, shadow, shadow).intersects(seen))
            continue;
        const QRectF onView = r.translated(-offset);
        // Two strips, shifted down and to the right by the shadow's width, look like a sheet lying
        // above the background.
        painter.fillRect(QRectF(onView.right(), onView.top() + shadow, shadow, onView.height()), Qt::black);
        painter.fillRect(QRectF(onView.left() + shadow, onView.bottom(), onView.width(), shadow), Qt::black);
        // A page is painted when a whole pixel of it is seen, not for its shadow or a rounding.
        const QRectF seenOfPage = r.intersected(seen);
        const QSize size = r.size().toSize();
        if (size.isEmpty() || seenOfPage.width() < 1 || seenOfPage.height() < 1)
            continue;
        const QPixmap page = painted(i, size);
        if (page.isNull()) {
            // Paints a page too large for a pixmap, clipped to what needs repainting. The
            // painter's state is restored because the pages after it are placed from the
            // viewport's origin.
            painter.save();
            painter.setClipRect(onView.intersected(QRectF(event->rect())));
            painter.fillRect(onView, Qt::white);
            painter.translate(onView.topLeft());
            paintOn(painter, i, size.width() / double(report_->paper().width()));
            painter.restore();
            continue;
        }
        painter.drawPixmap(onView.topLeft(), page);
    }
}

// ---- ReportPreview --------------------------------------------------------------------------

ReportPreview::ReportPreview(ReportDefinition report, const Rows& rows, QWidget* parent)
    : QDialog(parent), report_(std::move(report)), rows_(rows), today_(app::now().date()) {
    // Set before paperTwips() is asked, as the paper is measured in the printer's orientation.
    printer_.setPageOrientation(report_.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    printer_.setFullPage(true);
    printer_.setDocName(report_.caption);
    paged_.emplace(report_, rows_, PageSetup{paperTwips(printer_), today_});
    setWindowTitle(report_.caption);

    // The view has to exist before buildToolBar(), which puts it into the layout. `changed` is set
    // after the first setReport(), so the tool bar is filled once, by the explicit call.
    view_ = new PageView(this);
    buildToolBar();
    view_->setReport(&*paged_);
    view_->changed = [this] { refreshToolBar(); };
    refreshToolBar();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 3 / 4, area.height() * 9 / 10);
    }
}

// Left to itself, QWidget would delete the child view after this class's members, the pages among
// them, were already gone.
ReportPreview::~ReportPreview() {
    // The view holds a pointer to the pages: it goes first.
    delete view_;
    view_ = nullptr;
}

// Laid out on the first call and kept. The reference holds until paginate() meets other paper and
// drops the result.
const LaidOutReport& ReportPreview::laidOut() const {
    if (!all_)
        all_ = paged_->all();
    return *all_;
}

// Does nothing while the paper is the same, so it can be called after every dialog at no cost to
// the painted pages.
void ReportPreview::paginate() {
    const QSize paper = paperTwips(printer_);
    if (paper == paged_->paper())
        return;
    // The same day as before: the window shows the moment it was made.
    PagedReport repaged(report_, rows_, PageSetup{paper, today_});
    // The new pages are complete by now, so an exception while building them leaves the window as
    // it was. The view lets go of the old ones before they are replaced under its pointer.
    view_->setReport(nullptr);
    paged_ = std::move(repaged);
    // Belongs to the former paper; laidOut() makes it again when asked.
    all_.reset();
    view_->setReport(&*paged_);
}

void ReportPreview::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(24, 24));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    // `text` is Qt's source text, which qtText() translates. The window owns the action.
    const auto action = [this, bar](const char* text, const char* icon, bool checkable) {
        auto* a = new QAction(previewIcon(icon), qtText(text), this);
        a->setCheckable(checkable);
        bar->addAction(a);
        return a;
    };
    auto* fitting = new QActionGroup(this);
    fitWidth_ = action("Fit width", "zoom-fit-width", true);
    fitWidth_->setObjectName(QStringLiteral("fitWidthAction"));
    fitPage_ = action("Fit page", "zoom-fit-page", true);
    fitPage_->setObjectName(QStringLiteral("fitPageAction"));
    fitting->addAction(fitWidth_);
    fitting->addAction(fitPage_);
    // Both may be off, which stands for a custom zoom. Clicking the one that is on switches it off
    // and keeps the zoom.
    fitting->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    fitPage_->setChecked(true);
    // `triggered` comes from the user, not from setChecked(), so refreshToolBar() can set the
    // check marks without calling back into the view.
    connect(fitWidth_, &QAction::triggered, this,
            [this](bool on) { view_->setZoomMode(on ? PageView::Zoom::FitWidth : PageView::Zoom::Custom); });
    connect(fitPage_, &QAction::triggered, this,
            [this](bool on) { view_->setZoomMode(on ? PageView::Zoom::FitPage : PageView::Zoom::Custom); });
    bar->addSeparator();

    zoom_ = new QComboBox(bar);
    zoom_->setEditable(true);
    zoom_->setInsertPolicy(QComboBox::NoInsert);
    zoom_->setMinimumContentsLength(7);
    for (const char* z : {"12.5%", "25%", "50%", "100%", "125%", "150%", "200%", "400%", "800%"})
        zoom_->addItem(QString::fromLatin1(z));
    // Lets through up to four digits, one decimal and an optional percent sign: "150", "12.5%",
    // but not "12.55". A value such as 9999 passes and is clamped by setZoomFactor().
    zoom_->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{1,4}(\\.\\d)?%?$")), zoom_));
    bar->addWidget(zoom_);
    // An entry picked from the list and one typed with Return both come here; applying the same
    // text twice gives the same zoom.
    const auto zoomTo = [this](const QString& text) {
        bool ok = false;
        const double percent = QString(text).remove(u'%').trimmed().toDouble(&ok);
        if (ok && percent > 0)
            view_->setZoomFactor(percent / 100);
    };
    connect(zoom_, &QComboBox::textActivated, this, zoomTo);
    connect(zoom_->lineEdit(), &QLineEdit::returnPressed, this,
            [this, zoomTo] { zoomTo(zoom_->lineEdit()->text()); });
    connect(action("Zoom out", "zoom-out", false), &QAction::triggered, this,
            [this] { view_->setZoomFactor(view_->zoomFactor() / kZoomStep); });
    connect(action("Zoom in", "zoom-in", false), &QAction::triggered, this,
            [this] { view_->setZoomFactor(view_->zoomFactor() * kZoomStep); });
    bar->addSeparator();

    auto* orientation = new QActionGroup(this);
    portrait_ = action("Portrait", "layout-portrait", true);
    landscape_ = action("Landscape", "layout-landscape", true);
    orientation->addAction(portrait_);
    orientation->addAction(landscape_);
    connect(portrait_, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(landscape_, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Landscape); });
    bar->addSeparator();

    first_ = action("First page", "go-first", false);
    previous_ = action("Previous page", "go-previous", false);
    connect(first_, &QAction::triggered, this, [this] { view_->setCurrentPage(1); });
    connect(previous_, &QAction::triggered, this,
            [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    auto* numbers = new QWidget(bar);
    auto* numbersLayout = new QHBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    pageNumber_ = new QLineEdit(numbers);
    pageNumber_->setObjectName(QStringLiteral("pageNumber"));
    pageNumber_->setAlignment(Qt::AlignRight);
    // The upper bound is a placeholder until refreshToolBar() knows the number of pages.
    pageNumbers_ = new QIntValidator(1, 1, pageNumber_);
    pageNumber_->setValidator(pageNumbers_);
    pageTotal_ = new QLabel(numbers);
    pageTotal_->setObjectName(QStringLiteral("pageTotal"));
    numbersLayout->addWidget(pageNumber_);
    numbersLayout->addWidget(pageTotal_);
    numbers->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bar->addWidget(numbers);
    // With a validator set, this signal comes only for acceptable input, so an empty field moves
    // nothing. It comes on leaving the field as well as on Return.
    connect(pageNumber_, &QLineEdit::editingFinished, this,
            [this] { view_->setCurrentPage(pageNumber_->text().toInt()); });
    next_ = action("Next page", "go-next", false);
    last_ = action("Last page", "go-last", false);
    connect(next_, &QAction::triggered, this, [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] { view_->setCurrentPage(view_->pageCount()); });
    bar->addSeparator();

    auto* modes = new QActionGroup(this);
    single_ = action("Show single page", "view-pages-single", true);
    single_->setObjectName(QStringLiteral("singleModeAction"));
    facing_ = action("Show facing pages", "view-pages-facing", true);
    facing_->setObjectName(QStringLiteral("facingModeAction"));
    overview_ = action("Show overview of all pages", "view-pages-overview", true);
    overview_->setObjectName(QStringLiteral("overviewModeAction"));
    for (QAction* a : {single_, facing_, overview_})
        modes->addAction(a);
    // Matches the view's initial mode. refreshToolBar() does not touch these three, so later it is
    // the group that keeps them right.
    single_->setChecked(true);
    connect(single_, &QAction::triggered, this, [this] { view_->setViewMode(PageView::Mode::Single); });
    connect(facing_, &QAction::triggered, this, [this] { view_->setViewMode(PageView::Mode::Facing); });
    connect(overview_, &QAction::triggered, this, [this] { view_->setViewMode(PageView::Mode::All); });
    bar->addSeparator();

    pageSetup_ = action("Page setup", "page-setup", false);
    connect(pageSetup_, &QAction::triggered, this, [this] { pageSetup(); });
    connect(action("Print", "printer", false), &QAction::triggered, this, [this] { print(); });
}

// Fills the tool bar from the view and the printer, so each change, whatever caused it, shows the
// same way. Without pages both numbers are 0 and the four page buttons are off.
void ReportPreview::refreshToolBar() {
    const int pages = view_->pageCount();
    const int current = view_->currentPage();
    first_->setEnabled(current > 1);
    previous_->setEnabled(current > 1);
    next_->setEnabled(current < pages);
    last_->setEnabled(current < pages);
    pageSetup_->setEnabled(canSetUpPage());
    pageNumbers_->setRange(1, std::max(1, pages));
    const QString total = QStringLiteral(" / %1").arg(pages);
    pageTotal_->setText(total);
    // Wide enough for the largest number, as the total is.
    pageNumber_->setFixedWidth(
        pageNumber_->fontMetrics().horizontalAdvance(QString::number(std::max(1, pages))) +
        pageNumber_->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8);
    // While the user is typing a page number, scrolling must not overwrite it.
    if (!pageNumber_->hasFocus())
        pageNumber_->setText(QString::number(current));
    zoom_->setCurrentText(QString::number(view_->zoomFactor() * 100, 'f', 1) + u'%');
    fitWidth_->setChecked(view_->zoomMode() == PageView::Zoom::FitWidth);
    fitPage_->setChecked(view_->zoomMode() == PageView::Zoom::FitPage);
    // Read from the printer, since its page setup dialog can turn the paper as well.
    const bool landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
    portrait_->setChecked(!landscape);
    landscape_->setChecked(landscape);
}

void ReportPreview::setOrientation(QPageLayout::Orientation orientation) {
    printer_.setPageOrientation(orientation);
    paginate();
    refreshToolBar();
}

// Page setup is the print system's own dialog: with no print server there is no printer to set
// up (the output is a file), and the dialog would open empty.
bool ReportPreview::canSetUpPage() const {
    return printer_.outputFormat() == QPrinter::NativeFormat;
}

void ReportPreview::pageSetup() {
    // Checked again because the printer's output format may have changed since the button was
    // enabled; the refresh then disables it.
    if (!canSetUpPage()) {
        refreshToolBar();
        return;
    }
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog has changed the printer itself, so its new paper is compared with that of the
    // pages.
    paginate();
    refreshToolBar();
}

void ReportPreview::print() {
    QPrintDialog dialog(&printer_, this);
    // The largest page number is kept at 1 or more, so the range stays valid for an empty report.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Cancelling the dialog leaves the window open; after printing, accept() closes it.
    printPages();
    accept();
}

void ReportPreview::printPages() {
    // The dialog may have chosen other paper: the pages are counted on what is printed.
    paginate();
    printReport(*paged_, printer_);
}

} // namespace print
