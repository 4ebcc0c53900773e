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

// How a control takes part when a detail band taller than a page goes on on the next one.
enum class Flow {
    Plain,
    KeptWithNext, // a heading over what follows it: never the last thing on a sheet
    Heading,      // a section's heading: kept with what follows, and repeated, marked as continued,
                  // on the next sheet where its section goes on
    SectionEnd,   // a rule that closes the section above it
};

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
    bool grows = false;     // labels and fields: the height extends to the text
    int maxChars = 0;       // texts: a longer text prints this many characters and "…"
    QString closing;        // fields: what follows a text that is not empty
    QString blank;          // fields: what an empty one prints
    bool fitsWidth = false; // texts: set smaller, down to the smallest size, to stay on one line
    Flow flow = Flow::Plain;
    bool shrinks = false;   // texts that do not grow: see shrinking()
    std::optional<FontSpec> font;       // the report's default font when not given
    LineStyle style = LineStyle::Solid; // lines
    QColor fill;                        // boxes: no fill when invalid
    QColor border = QColor(Qt::black);  // boxes: no border when invalid

    // Modifiers for writing definitions as data.
    Control named(const QString& n) const;
    Control right() const;
    Control centre() const;
    Control growing() const;
    // A field written into a printed bracket: its text followed by `close`, on however many lines
    // it takes; empty, `empty` (the bracket's inside and its end as the form prints them).
    Control closedBy(const QString& close, const QString& empty) const;
    // A text of at most `n` characters (its column's size, counted as the column counts them: one
    // outside the basic plane is one): a longer one prints `n` and "…".
    Control upTo(int n) const;
    // A one-line text set smaller, a quarter point at a time down to 7 pt, where it would need a
    // second line at its own size.
    Control fittingWidth() const;
    Control keptWithNext() const;
    Control heading() const;
    Control endingSection() const;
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
    // Where a row's detail band goes on from one page to the next: at the top of the band's rest,
    // this band of the same row (a title, the row's name), then the heading of the section that
    // goes on with `continued` after it ("（続き）").
    Band continuation;
    QString continued;
};

// The control `name` of the band `band`, or nullptr.
Control* findControl(ReportDefinition& report, const QString& band, const QString& name);
// The smallest size a growing text takes so that its band still fits on a page, and a text that
// fits its width.
inline constexpr double kSmallestGrowingPoints = 7.0;
// What ends a text cut at its column's size.
inline constexpr char16_t kEllipsis = u'…';

// Sets a label's caption at run time; false when the band has no such control.
bool setCaption(ReportDefinition& report, const QString& band, const QString& name, const QString& caption);

} // namespace print
