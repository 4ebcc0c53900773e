#pragma once
// Where the line printer's pages go: the system's default printer, or a recording of what was
// drawn (tests). Positions and sizes are twips from the top-left corner of the printable area.
// Both back ends measure text the same way (lineFontMetrics), so a line breaks at the same
// place on paper as in a recording.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QPrinterInfo;

namespace print {

// A font as the printer object holds it: face name as the lists name it, size in points.
struct LineFont {
    QString face;
    double points = 9;
    bool bold = false;
    bool underline = false;

    friend bool operator==(const LineFont&, const LineFont&) = default;
};

// The installed font of a line font (the face mapped to its IPA family), sized in twips: one
// pixel is one twip, wherever it is used.
QFont lineQFont(const LineFont& font);
QFontMetricsF lineFontMetrics(const LineFont& font);
// The text without its control characters (a carriage return handed on by a long text): what is
// drawn and measured.
QString drawableText(const QString& text);

// A text shaped once in a line font: its width and the glyphs that draw it come from the same
// shaping, so a text is measured and drawn alike and never shaped twice. The glyphs are those of
// the line font's face; characters it lacks are shaped as Qt draws them, in the faces it falls
// back on.
struct LineText {
    QString text;          // as printed, control characters included
    double width = 0;      // twips
    double ascent = 0;     // of the line font: from the top of the line to the baseline
    QList<QGlyphRun> runs; // positions from the text's left end, on its baseline
};
LineText shapeLineText(const LineFont& font, const QString& text);
// The ascent of a line font: from the top of its line to its baseline.
double lineAscent(const LineFont& font);

class LineDevice {
public:
    virtual ~LineDevice() = default;

    // The paper, before the job starts.
    virtual void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) = 0;
    // The size of the paper in twips.
    virtual QSizeF paperSize() const = 0;

    // Starts the job (at its first output); false when the system refuses it.
    virtual bool begin() = 0;
    virtual bool newPage() = 0;
    // Text whose top-left corner is at `at`. Control characters draw nothing.
    virtual void drawText(const QPointF& at, const LineFont& font, const LineText& text) = 0;
    // Ends the job and hands it to the printer; false when that fails.
    virtual bool end() = 0;
};

// ---- The default printer

// A printer device on the given printer (A4 portrait until set otherwise); nullptr for a null
// printer (no default printer is set up).
std::shared_ptr<LineDevice> printerLineDevice(const QPrinterInfo& printer);
// A device on a printer set up by the caller (a PDF file, say). Margins are those of the printer.
std::shared_ptr<LineDevice> printerLineDevice(std::unique_ptr<QPrinter> printer);

// The device of the next job: the default printer, or what a test has put in its place. nullptr
// when there is no default printer.
std::shared_ptr<LineDevice> openDefaultLineDevice();
using LineDeviceFactory = std::function<std::shared_ptr<LineDevice>()>;
// Replaces the default printer for the jobs that follow; an empty factory restores it.
void setLineDeviceFactory(LineDeviceFactory factory);

// ---- The recording back end

// Keeps every drawn text with its page (from 1), position and font; can be told to refuse the job.
class RecordingLineDevice : public LineDevice {
public:
    struct Item {
        int page = 0;
        QPointF at;
        LineFont font;
        QString text;
    };

    bool refuseJob = false;

    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) override;
    QSizeF paperSize() const override;
    bool begin() override;
    bool newPage() override;
    void drawText(const QPointF& at, const LineFont& font, const LineText& text) override;
    bool end() override;

    const QList<Item>& items() const { return items_; }
    int jobs() const { return jobs_; }   // jobs begun
    int ended() const { return ended_; } // jobs ended
    bool pageSet() const { return pageSet_; }

private:
    QList<Item> items_;
    QPageLayout layout_{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    bool pageSet_ = false;
    int jobs_ = 0;
    int ended_ = 0;
    int page_ = 0;
};

} // namespace print
