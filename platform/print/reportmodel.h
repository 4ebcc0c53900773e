#pragma once
// A banded report as data: its page setup, its three bands and their controls. Positions and
// sizes are twips (1440 to the inch, 567 to the centimetre), relative to the band's top left
// corner; controls draw in the order they are listed, so a frame box listed first lies under the
// texts that follow it.

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace print {

inline constexpr int kTwipsPerInch = 1440;

enum class Align { Left, Centre, Right };
enum class Orientation { Portrait, Landscape };
enum class LineStyle { Solid, Dotted };

enum class ControlKind {
    Label, // fixed text (page codes %D %d %p %P replaced when printed)
    Field, // the text of one column of the report's rows, through the control's format
    Mark,  // a Yes/No column: the mark when true, nothing when false or empty
    Line,  // height 0: horizontal; width 0: vertical
    Box,   // a rectangle with its border and fill
};

struct FontSpec {
    QString face;  // as the layout names it ("ＭＳ Ｐゴシック"); mapped to an installed face
    double points; // quarter points occur (5.25, 8.25, 15.75)
    bool bold = false;

    bool operator==(const FontSpec&) const = default;
};

struct Control {
    ControlKind kind = ControlKind::Label;
    QString name; // the layout's name where code reaches the control ("Label1"), else empty
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption; // label: its text
    QString column;  // field and mark: the column bound
    QString format;  // field: its format ("#", "yyyy/MM/dd", ...); mark: the mark ("○", "／")
    Align align = Align::Left;
    bool grows = false;                 // labels and fields: the height extends to the text
    int laterWidth = 0;                 // growing texts: the width of the lines after the first (0: width)
    bool shrinks = false;               // texts that do not grow: see shrinking()
    std::optional<FontSpec> font;       // the report's default font when not given
    LineStyle style = LineStyle::Solid; // lines
    QColor fill;                        // boxes: no fill when invalid
    QColor border = QColor(Qt::black);  // boxes: no border when invalid

    // Modifiers for writing definitions as data.
    Control named(const QString& n) const;
    Control right() const;
    Control centre() const;
    Control growing() const;
    // Grows, its lines after the first running `w` wide from the same left: a text written into a
    // bracket goes on below it, as far as the band has room to its right.
    Control growingWider(int w) const;
    // A text too long for its box takes a smaller size, a quarter point at a time down to
    // kSmallestGrowingPoints, until it fits; what does not fit even then ends with "…".
    Control shrinking() const;
    Control withFormat(const QString& f) const;
    Control withFont(const QString& face, double points, bool bold = false) const;
    Control dotted() const;
    Control filled(const QColor& fillColour, const QColor& borderColour) const;
};

Control label(const QString& caption, int left, int top, int width, int height);
Control field(const QString& column, int left, int top, int width, int height);
Control mark(const QString& column, const QString& markText, int left, int top, int width, int height);
Control hline(int left, int top, int width);
Control vline(int left, int top, int height);
Control box(int left, int top, int width, int height);
// The heading strip of the list reports: light grey (224, 224, 224) with a white border.
Control greyBox(int left, int top, int width, int height);

struct Band {
    QString name;
    int height = 0; // 0: the band prints nothing
    QList<Control> controls;
};

struct Margins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct ReportDefinition {
    QString name;       // rpt32Alert, ...
    QString dataMember; // the command of the data environment whose rows it prints
    Orientation orientation = Orientation::Portrait;
    int width = 0; // printable width of a band
    Margins margins;
    FontSpec defaultFont;
    QString caption; // the preview window's caption
    Band pageHeader; // top of every page
    Band detail;     // once per row
    Band pageFooter; // bottom of every page
};

// The control `name` of the band `band`, or nullptr.
Control* findControl(ReportDefinition& report, const QString& band, const QString& name);
// The smallest size a growing text takes so that its band still fits on a page.
inline constexpr double kSmallestGrowingPoints = 7.0;

// Sets a label's caption at run time; false when the band has no such control.
bool setCaption(ReportDefinition& report, const QString& band, const QString& name, const QString& caption);

} // namespace print
