/*
 * Shows one recorded page of a job in a modal dialog. Buttons, scroll bars and clicks change the
 * page, zoom or scroll position in the job and then call syncScroll, which brings the bars and
 * caption in line and asks for a repaint. paintEvent places the page from those values and writes
 * the frame's pixel origin back to the job, where the next click reads it. One drawn picture is
 * held between paints and replaced when the page, zoom, place or size no longer match.
 */
#include "engine/preview.h"

#include "engine/job.h"
#include "engine/previewgeometry.h"
#include "engine/previewtexts.h"
#include "engine/printrange.h"
#include "engine/textfaces.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace tavrin {

namespace {

// The window's icon: a sheet with lines of text under a magnifying glass.
QIcon previewIcon() {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // The shapes are given on a 16-unit grid and scaled by u. The pen of 1/u units stays one
        // pixel wide: at size 32, u is 2 and 0.5 units make one pixel.
        const double u = size / 16.0;
        p.scale(u, u);
        p.setPen(QPen(Qt::black, 1.0 / u));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 0.5, 9, 13));
        for (int y = 3; y <= 9; y += 2)
            p.drawLine(QPointF(4, y + 0.5), QPointF(10, y + 0.5));
        p.setPen(QPen(QColor(0, 0, 128), 1.5));
        p.setBrush(QColor(160, 200, 255, 180));
        p.drawEllipse(QRectF(7, 7, 6, 6));
        p.drawLine(QPointF(12.5, 12.5), QPointF(15, 15));
        // Painting must end before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The text is held as a function, so it is fetched when a window is built and not during static
// initialisation.
struct ButtonSpec {
    int id;
    QString (*text)();
};
// The order is the order on the bar: layOut gives entry i the rectangle of index i + 1.
const std::array<ButtonSpec, 6> kButtons{{
    {PreviewWindow::Print, &previewtext::print},
    {PreviewWindow::Next, &previewtext::nextPage},
    {PreviewWindow::Previous, &previewtext::previousPage},
    {PreviewWindow::ZoomIn, &previewtext::zoomIn},
    {PreviewWindow::ZoomOut, &previewtext::zoomOut},
    {PreviewWindow::Close, &previewtext::close},
}};

QScrollBar* makeScrollBar(Qt::Orientation orientation, QWidget* parent) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setRange(kScrollMin, kScrollMax);
    bar->setSingleStep(100);
    bar->setPageStep(300);
    // A dragged box takes effect where it is released.
    bar->setTracking(false);
    // A new bar stands at 0, which is the middle of this range; kScrollMin is its left or top end.
    // No signal is connected yet, so scrolled is not called.
    bar->setValue(kScrollMin);
    return bar;
}

} // namespace

PreviewWindow::PreviewWindow(int slot, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("D_PREVIEW"));
    setWindowTitle(previewtext::previewTitle());
    setWindowIcon(previewIcon());
    // A dialog window: the window manager keeps it over its owner and gives it the keys when the
    // owner is activated.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setFont(QFont(familyForFace(previewtext::dialogFace()), 10));
    // Qt need not clear the background, because paintEvent fills the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new QPushButton(kButtons[i].text(), this);
        button->setObjectName(QStringLiteral("Command%1").arg(kButtons[i].id));
        button->setAutoDefault(false); // Enter closes the window, whichever button has the focus
        const int id = kButtons[i].id;
        connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
        buttons_[i] = button;
    }
    horizontal_ = makeScrollBar(Qt::Horizontal, this);
    horizontal_->setObjectName(QStringLiteral("HScroll"));
    vertical_ = makeScrollBar(Qt::Vertical, this);
    vertical_->setObjectName(QStringLiteral("VScroll"));
    connect(horizontal_, &QScrollBar::valueChanged, this, [this](int v) { scrolled(Qt::Horizontal, v); });
    connect(vertical_, &QScrollBar::valueChanged, this, [this](int v) { scrolled(Qt::Vertical, v); });

    // From here on the window is tied to its job. Until now slot_ was -1, and syncScroll returns
    // early for that value. The parameter hides the function slot, hence the qualified call below.
    slot_ = slot;
    JobSlot& s = tavrin::slot(slot_);
    s.slotPreview = this;
    PrintJob& j = job(slot_);
    // The page number must be set before caption() reads it for the title.
    j.previewPage = 1;
    j.previewZoom = 100;
    j.previewScrollX = kScrollMin;
    j.previewScrollY = kScrollMin;
    setWindowTitle(caption());
    setWindowState(Qt::WindowMaximized);
    layOut();
}

// The entry is cleared only if it still names this window, so a preview registered later is left
// alone.
PreviewWindow::~PreviewWindow() {
    if (slot_ >= 0 && slot(slot_).slotPreview == this)
        slot(slot_).slotPreview = nullptr;
}

// Taken from the bars' size hints, not their geometry, so the result holds before layOut has
// placed them.
QSize PreviewWindow::clientSize() const {
    return QSize(width() - vertical_->sizeHint().width(), height() - horizontal_->sizeHint().height());
}

QString PreviewWindow::caption() const {
    const PrintJob& j = job(slot_);
    return previewtext::previewCaption(fromCp932(j.documentName), j.previewPage, j.pageCount);
}

// The bars lie just outside the client area, at its right and bottom edges. The corner between
// them belongs to neither and is filled in paintEvent.
void PreviewWindow::layOut() {
    const QSize client = clientSize();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setGeometry(previewButtonRect(int(i) + 1, client.width()));
    const int bar = vertical_->sizeHint().width();
    const int hbar = horizontal_->sizeHint().height();
    vertical_->setGeometry(client.width(), 0, bar, client.height());
    horizontal_->setGeometry(0, client.height(), client.width(), hbar);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOut();
    syncScroll();
}

// Copies the job's positions to the bars, never the other way. The signals are blocked because
// setValue would otherwise call scrolled, which calls this method again.
void PreviewWindow::syncScroll() {
    if (slot_ < 0)
        return;
    const PrintJob& j = job(slot_);
    if (horizontal_->value() != j.previewScrollX) {
        const QSignalBlocker block(horizontal_);
        horizontal_->setValue(j.previewScrollX);
    }
    if (vertical_->value() != j.previewScrollY) {
        const QSignalBlocker block(vertical_);
        vertical_->setValue(j.previewScrollY);
    }
    setWindowTitle(caption());
    const QSize client = clientSize();
    update(QRect(0, kPreviewButtonBar, client.width(), client.height() - kPreviewButtonBar));
}

// The job is written first, since syncScroll takes its values from there.
void PreviewWindow::scrolled(Qt::Orientation orientation, int position) {
    PrintJob& j = job(slot_);
    (orientation == Qt::Horizontal ? j.previewScrollX : j.previewScrollY) = std::int16_t(clampScroll(position));
    syncScroll();
}

// Serves both the buttons and the keys. Turning a page keeps the zoom and scroll position. At the
// first or last page and at the zoom limits nothing changes, and no repaint is asked for.
void PreviewWindow::command(int id) {
    PrintJob& j = job(slot_);
    switch (id) {
    case Ok:
    case Cancel:
    case Close:
        done(0);
        return;
    case Print: {
        PrintRangeDialog dialog(this);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.exec();
        return;
    }
    case Next:
        if (j.previewPage < j.pageCount) {
            ++j.previewPage;
            syncScroll();
        }
        return;
    case Previous:
        if (j.previewPage > 1) {
            --j.previewPage;
            syncScroll();
        }
        return;
    case ZoomIn:
        if (j.previewZoom < 300) {
            j.previewZoom = std::int16_t(zoomIn(j.previewZoom));
            syncScroll();
        }
        return;
    case ZoomOut:
        if (j.previewZoom > 25) {
            j.previewZoom = std::int16_t(zoomOut(j.previewZoom));
            syncScroll();
        }
        return;
    default:
        return;
    }
}

void PreviewWindow::jobChanged() {
    setWindowTitle(caption());
    // The picture is matched by the address of its page record, which a new record may reuse, so
    // it has to be dropped here.
    pagePicture_ = {};
    update();
}

void PreviewWindow::paintEvent(QPaintEvent*) try {
    PrintJob& j = job(slot_);
    const QSize client = clientSize();
    // placePage gives an all-zero place for a zoom of 0 or less, so 100 stands in.
    const int zoom = j.previewZoom > 0 ? j.previewZoom : 100;
    const PagePlacement place = placePage(j.pageWidth, j.pageHeight, zoom, j.previewScrollX,
                                          j.previewScrollY, client.width(), client.height());
    // mousePressEvent passes these to clickScroll, so a click is measured against the page as last
    // painted.
    j.previewOriginX = wrap16(place.originX);
    j.previewOriginY = wrap16(place.originY);

    // Page units to pixels: the page's corner lies px * z / 600 pixels from the left.
    QTransform pageToWindow;
    // Qt applies the later call to a point first: x becomes (x + px) * zoom / 600. With the two
    // calls swapped, px would count as pixels.
    pageToWindow.scale(zoom / 600.0, zoom / 600.0);
    pageToWindow.translate(place.px, place.py);
    const int w = j.pageWidth;
    const int h = j.pageHeight;
    const int index = findPage(slot_, j.previewPage);
    const PageRecord* page = index >= 0 ? pageEntry(index).page.get() : nullptr;

    // The grey area, the page's shadow and its sheet.
    auto drawSheet = [&](QPainter& painter) {
        painter.fillRect(QRect(QPoint(0, 0), client), palette().color(QPalette::Dark));
        painter.save();
        painter.setTransform(pageToWindow);
        // Width 0 gives a line one pixel wide at any zoom.
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::black);
        painter.drawRect(QRect(w, 15, 15, h)); // the shadow on the right ...
        painter.drawRect(QRect(15, h, w, 15)); // ... and below
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(0, 0, w, h));
        painter.restore();
    };

    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window)); // the corner between the bars
    painter.setClipRect(QRect(QPoint(0, 0), client));

    // What a page draws is drawn once for a zoom: the whole page when its picture is small
    // enough to keep, else the part the window shows for the place it is scrolled to. A later
    // paint (a window moved over this one, a scroll within a kept page) shows that picture again.
    const qreal ratio = devicePixelRatioF();
    const QSize pagePixels(int(std::ceil(w * zoom / 600.0 * ratio)), int(std::ceil(h * zoom / 600.0 * ratio)));
    // Four bytes a pixel, multiplied in 64 bits. At ratio 1 a page of 4800 by 6600 units takes 800
    // x 1100 x 4 = 3,520,000 bytes at zoom 100 and is kept whole; at zoom 300 it would take
    // 31,680,000, over the limit, so just the window's part is drawn.
    const bool whole = !pagePixels.isEmpty() && qint64(pagePixels.width()) * pagePixels.height() * 4 <= kPagePictureBytes;
    // A whole picture leaves its place at zero, so scrolling does not make it stale; a partial one
    // carries px and py and is redrawn when they change.
    const PagePicture wanted{page, zoom, whole ? QPoint() : QPoint(place.px, place.py),
                             whole ? pagePixels : client * ratio, {}};
    const bool kept = page && pagePicture_.page == wanted.page && pagePicture_.zoom == wanted.zoom &&
                      pagePicture_.at == wanted.at && pagePicture_.image.size() == wanted.size;
    if (page && !kept) {
        // The old picture is released before the new one is allocated, so the two never take up
        // memory together.
        pagePicture_ = {};
        QImage image(wanted.size, QImage::Format_RGB32);
        if (!image.isNull()) {
            // Set before the painter opens, so that drawing is in window pixels while the image
            // holds device pixels.
            image.setDevicePixelRatio(ratio);
            QPainter onPicture(&image);
            if (whole) {
                image.fill(Qt::white);
                onPicture.setClipRect(QRectF(0, 0, pagePixels.width() / ratio, pagePixels.height() / ratio));
                page->replay(onPicture, zoom / 600.0);
            } else {
                drawSheet(onPicture);
                onPicture.setClipRect(QRect(QPoint(0, 0), client));
                page->replay(onPicture, pageToWindow);
            }
            onPicture.end();
            // The description first, then the image: wanted carries an empty image that would
            // overwrite the new one.
            pagePicture_ = wanted;
            pagePicture_.image = std::move(image);
        }
    }
    if (!page || pagePicture_.image.isNull()) { // no page, or no memory to keep its picture
        drawSheet(painter);
        if (page)
            page->replay(painter, pageToWindow);
    } else if (whole) {
        drawSheet(painter);
        // Divides by 600.0 as pageToWindow does, so the picture lands exactly on its sheet.
        painter.drawImage(QPointF(place.px * zoom / 600.0, place.py * zoom / 600.0), pagePicture_.image);
    } else {
        painter.drawImage(QPointF(0, 0), pagePicture_.image);
    }
} catch (...) {
    // No memory left to paint with: the window stays as it was.
}

void PreviewWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    PrintJob& j = job(slot_);
    const QSize client = clientSize();
    const QPoint scroll = clickScroll(j.pageWidth, j.pageHeight, j.previewZoom,
                                      QPoint(j.previewOriginX, j.previewOriginY),
                                      QPoint(j.previewScrollX, j.previewScrollY), client.width(),
                                      client.height(), event->position().toPoint());
    // clickScroll returns either a clamped value or the old position, so both fit in 16 bits.
    j.previewScrollX = std::int16_t(scroll.x());
    j.previewScrollY = std::int16_t(scroll.y());
    syncScroll();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command(Ok);
        return;
    case Qt::Key_Escape:
        command(Cancel);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void previewJobChanged(int s) {
    // The cast gives null when no preview is registered, and the call then does nothing.
    if (auto* window = dynamic_cast<PreviewWindow*>(slot(s).slotPreview))
        window->jobChanged();
}

void runPreviewWindow(int slot) {
    // The window lives on the stack: exec blocks until it is closed, and its destructor then takes
    // it out of the slot.
    PreviewWindow window(slot, windowOver(job(slot).ownerWindow));
    window.exec();
}

} // namespace tavrin
