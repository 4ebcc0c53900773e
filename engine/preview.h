#pragma once
// The preview window D_PREVIEW: shown modally inside TV_EndDoc for a preview job, it shows one
// recorded page at a time, turns pages, zooms, scrolls and opens the print-range dialog. It
// keeps its state in the job (previewPage, previewZoom, previewScroll*, previewOrigin*) and
// reads the job afresh at every paint, so a job started while it is open is what it shows; the
// job tells it when its name or page count changes (previewJobChanged), which sets the caption.

#include <QDialog>
#include <QImage>

#include <array>

class QPushButton;
class QScrollBar;

namespace tavrin {

class PageRecord;

class PreviewWindow : public QDialog {
public:
    // Button and command ids of the window.
    enum Command { Ok = 1, Cancel = 2, Print = 101, Next = 102, Previous = 103, ZoomIn = 104, ZoomOut = 105, Close = 106 };

    // Registers itself as the slot's preview; maximised, modal to its owner.
    PreviewWindow(int slot, QWidget* owner);
    ~PreviewWindow() override;

    void command(int id);
    // The job's name or page count changed: a new caption, and the page painted again.
    void jobChanged();
    // Size of the client area: the window less its scroll bars.
    QSize clientSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Moves each scroll box that differs from the job's position to it and repaints the
    // page area below the button bar.
    void syncScroll();
    void scrolled(Qt::Orientation orientation, int position);
    void layOut();
    QString caption() const;

    int slot_ = -1;
    // The page shown, drawn at the zoom shown: all of it (at most kPagePictureBytes), or the
    // window's part of it for the place `at` it is scrolled to.
    struct PagePicture {
        const PageRecord* page = nullptr;
        int zoom = 0;
        QPoint at;
        QSize size;
        QImage image;
    };
    static constexpr qint64 kPagePictureBytes = 16 * 1024 * 1024;
    PagePicture pagePicture_;
    std::array<QPushButton*, 6> buttons_{};
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
};

// Called by the job whenever its document name or page count changes.
void previewJobChanged(int slot);

// The preview hook of TV_EndDoc: runs the window for the slot and returns when it is closed.
void runPreviewWindow(int slot);

} // namespace tavrin
