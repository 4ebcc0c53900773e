/*
 * Builds the controls of a banded report as values and finds them again by name. A factory such as
 * label() or box() sets the kind, the position and what that kind shows, and the modifiers chained
 * after it each return a changed copy. A result that is not used is therefore lost, and one
 * control can serve as the pattern for several. Once the controls are in a ReportDefinition,
 * findControl() and setCaption() reach them in place.
 */
#include "platform/print/reportmodel.h"

namespace print {

Control Control::named(const QString& n) const {
    Control c = *this;
    c.name = n;
    return c;
}

Control Control::right() const {
    Control c = *this;
    c.align = Align::Right;
    return c;
}

Control Control::centre() const {
    Control c = *this;
    c.align = Align::Centre;
    return c;
}

Control Control::growing() const {
    Control c = *this;
    c.grows = true;
    return c;
}

Control Control::closedBy(const QString& close, const QString& empty) const {
    Control c = *this;
    c.closing = close;
    c.blank = empty;
    return c;
}

Control Control::upTo(int n) const {
    Control c = *this;
    c.maxChars = n;
    return c;
}

Control Control::fittingWidth() const {
    Control c = *this;
    c.fitsWidth = true;
    return c;
}

Control Control::keptWithNext() const {
    Control c = *this;
    c.flow = Flow::KeptWithNext;
    return c;
}

// Shares the one flow field with keptWithNext() and endingSection(), so in a chain the last of the
// three wins.
Control Control::heading() const {
    Control c = *this;
    c.flow = Flow::Heading;
    return c;
}

Control Control::endingSection() const {
    Control c = *this;
    c.flow = Flow::SectionEnd;
    return c;
}

Control Control::shrinking() const {
    Control c = *this;
    c.shrinks = true;
    return c;
}

// On a mark this replaces the mark itself, because mark() keeps its text in the same field.
Control Control::withFormat(const QString& f) const {
    Control c = *this;
    c.format = f;
    return c;
}

// Replaces the whole font: bold falls back to false unless it is passed again.
Control Control::withFont(const QString& face, double points, bool bold) const {
    Control c = *this;
    c.font = FontSpec{face, points, bold};
    return c;
}

Control Control::dotted() const {
    Control c = *this;
    c.style = LineStyle::Dotted;
    return c;
}

Control Control::filled(const QColor& fillColour, const QColor& borderColour) const {
    Control c = *this;
    c.fill = fillColour;
    c.border = borderColour;
    return c;
}

namespace {

Control placed(ControlKind kind, int left, int top, int width, int height) {
    Control c;
    c.kind = kind;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

} // namespace

Control label(const QString& caption, int left, int top, int width, int height) {
    Control c = placed(ControlKind::Label, left, top, width, height);
    c.caption = caption;
    return c;
}

Control field(const QString& column, int left, int top, int width, int height) {
    Control c = placed(ControlKind::Field, left, top, width, height);
    c.column = column;
    return c;
}

Control mark(const QString& column, const QString& markText, int left, int top, int width, int height) {
    Control c = placed(ControlKind::Mark, left, top, width, height);
    c.column = column;
    c.format = markText;
    return c;
}

// The zero height is what makes the line horizontal; vline() has zero width instead.
Control hline(int left, int top, int width) {
    return placed(ControlKind::Line, left, top, width, 0);
}

Control vline(int left, int top, int height) {
    return placed(ControlKind::Line, left, top, 0, height);
}

Control box(int left, int top, int width, int height) {
    return placed(ControlKind::Box, left, top, width, height);
}

Control greyBox(int left, int top, int width, int height) {
    return box(left, top, width, height).filled(QColor(224, 224, 224), QColor(Qt::white));
}

// The pointer leads into the band's own list, so adding or removing controls there can leave it
// dangling. Of several controls with the same name the first is found, and an empty name matches
// the first unnamed control.
Control* findControl(ReportDefinition& report, const QString& band, const QString& name) {
    for (Band* b : {&report.pageHeader, &report.detail, &report.pageFooter, &report.continuation}) {
        if (b->name != band)
            continue;
        for (Control& c : b->controls)
            if (c.name == name)
                return &c;
    }
    return nullptr;
}

// Also false when the control is not a label. Call it before the layout is made, which counts the
// pages from the captions as they are then.
bool setCaption(ReportDefinition& report, const QString& band, const QString& name, const QString& caption) {
    Control* c = findControl(report, band, name);
    if (c == nullptr || c->kind != ControlKind::Label)
        return false;
    c->caption = caption;
    return true;
}

} // namespace print
