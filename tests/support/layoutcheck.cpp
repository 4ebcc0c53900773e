/*
 * Measures the widgets of a window as they stand and writes one line of text for each thing that
 * does not fit. A Walk starts at the window, compares the visible children of a container with its
 * edges and with one another, then passes each child to the measuring function for its kind or
 * descends into it. All findings go into one list, in walk order. expectLaidOut settles the
 * layout, saves a picture and fails the running test when that list is not empty.
 */
#include "support/layoutcheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QtMath>

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// The object name wins; without one, the class and caption stand in, so an unnamed label showing
// 氏名 becomes QLabel "氏名", and a widget with no caption gives its class alone.
QString describe(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? cls : QStringLiteral("%1 \"%2\"").arg(cls, text);
}

QString size(const QSize& s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString rect(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a text needs and the room its control gives it; a fault when it does not fit.
void fits(const QWidget* w, const QString& text, const QSize& needed, const QRect& room, QStringList& out) {
    // Only sizes are compared, and an exact fit passes: a text 30 wide fits a room 30 wide, one of
    // 31 is reported.
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    out << QStringLiteral("%1: the text \"%2\" needs %3 but has %4")
               .arg(describe(w), text, size(needed), size(room.size()));
}

void labelText(const QLabel* l, QStringList& out) {
    const QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull())
        return;
    // The label's margin lies inside its contents rectangle, so it comes off every side: 100x20
    // with a margin of 2 leaves 96x16.
    const int m = l->margin();
    const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
    // Automatic format is decided by Qt's own test for markup, so that tags are not measured as
    // visible characters.
    const bool rich =
        l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // A text document has a margin of its own by default, which would make the text seem
        // larger than the label draws it.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        // The width must be set before the size is read, because the height follows from the line
        // breaks.
        if (l->wordWrap())
            doc.setTextWidth(room.width());
        // Wrapped rich text asks for no width, so only its height can be at fault; fractions of a
        // pixel round up.
        needed = QSize(qCeil(l->wordWrap() ? 0 : doc.idealWidth()), qCeil(doc.size().height()));
    } else {
        // A label shows its '&' as an access key only when it has a buddy.
        const int mnemonic = l->buddy() ? Qt::TextShowMnemonic : 0;
        // Wrapped text is laid out at the room's width and may grow past its height: three lines
        // of 15 need 45, too much for a room 30 high.
        if (l->wordWrap())
            needed = l->fontMetrics()
                         .boundingRect(room, mnemonic | Qt::TextWordWrap | int(l->alignment()), text)
                         .size();
        else
            needed = l->fontMetrics().size(mnemonic, text);
    }
    fits(l, text, needed, room, out);
}

void buttonText(const QAbstractButton* b, QStringList& out) {
    if (b->text().isEmpty())
        return;
    // The style option is filled by hand because the buttons' own initStyleOption is protected.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // The rectangle depends on the kind of button: check boxes and radio buttons give part of
    // their width to the indicator.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(b))
        return; // tool buttons and the like: their own drawing
    // The mnemonic flag keeps the '&' out of the width, so 保存(&S) is measured as 保存(S).
    QSize needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    // An icon 16 wide adds 20, counting a gap of 4; its height is not measured.
    if (!b->icon().isNull())
        needed.rwidth() += b->iconSize().width() + 4;
    fits(b, b->text(), needed, b->style()->subElementRect(contents, &opt, b), out);
}

void groupTitle(const QGroupBox* g, QStringList& out) {
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.textAlignment = g->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box must be named here, since it moves the title's corner.
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The style draws the title from the label's corner, whatever width it gave the label.
    const QSize needed = g->fontMetrics().size(Qt::TextShowMnemonic, g->title());
    // Position counts as well as size: a title 55 wide starting at x = 8 is reported in a frame 60
    // wide, as it would end at 63.
    if (!g->rect().contains(QRect(label.topLeft(), needed)))
        out << QStringLiteral("%1: the title \"%2\" needs %3 but lies at %4 in a frame of %5")
                   .arg(describe(g), g->title(), size(needed), rect(label), size(g->size()));
}

// Every tab lies whole in its bar: no tab pushed behind the scroll arrows.
void tabs(const QTabBar* bar, QStringList& out) {
    // The bar's parent is named when there is one, so the fault shows the tab widget a test knows
    // and not Qt's inner bar.
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i) && !bar->rect().contains(bar->tabRect(i)))
            out << QStringLiteral("%1: the tab \"%2\" lies at %3 in a bar of %4")
                       .arg(describe(bar->parentWidget() ? bar->parentWidget() : bar), bar->tabText(i),
                            rect(bar->tabRect(i)), size(bar->size()));
}

void menuItems(const QMenuBar* bar, QStringList& out) {
    // An item that got no place has a null rectangle, which contains() rejects, so it is reported
    // too.
    for (QAction* a : bar->actions())
        if (a->isVisible() && !a->isSeparator() && !bar->rect().contains(bar->actionGeometry(a)))
            out << QStringLiteral("%1: the menu \"%2\" lies at %3 in a bar of %4")
                       .arg(describe(bar), a->text(), rect(bar->actionGeometry(a)), size(bar->size()));
}

// container and control call each other down the widget tree. The window is only borrowed and must
// outlive the walk.
class Walk {
public:
    explicit Walk(const QWidget* window) : window_(window) {}

    void container(const QWidget* parent) {
        QList<const QWidget*> kids;
        // Visibility is asked relative to the window, so pages of unselected tabs drop out. Child
        // windows are skipped because their geometry is not in the parent's coordinates.
        for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->isVisibleTo(window_))
                kids.append(w);
        for (qsizetype i = 0; i < kids.size(); ++i) {
            const QWidget* w = kids[i];
            if (!parent->rect().contains(w->geometry()))
                faults << QStringLiteral("%1 at %2 reaches outside %3 of %4")
                              .arg(describe(w), rect(w->geometry()), describe(parent), size(parent->size()));
            // Starting after i reports each pair once. Neighbours that merely touch do not
            // intersect: x 0 to 9 beside x 10 is fine.
            for (qsizetype j = i + 1; j < kids.size(); ++j)
                if (w->geometry().intersects(kids[j]->geometry()))
                    faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                                  .arg(describe(w), rect(w->geometry()), describe(kids[j]),
                                       rect(kids[j]->geometry()));
            control(w);
        }
    }

    QStringList faults;

private:
    void control(const QWidget* w) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            return labelText(l, faults);
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            return buttonText(b, faults);
        if (const auto* t = qobject_cast<const QTabWidget*>(w)) {
            tabs(t->tabBar(), faults);
            // Only the current page is entered, starting with its children, as Qt places the page
            // itself.
            if (t->currentWidget())
                container(t->currentWidget());
            return;
        }
        if (const auto* m = qobject_cast<const QMenuBar*>(w))
            return menuItems(m, faults);
        // This must come before the QAbstractScrollArea case below, which would also match a
        // QScrollArea and end the walk there.
        if (const auto* s = qobject_cast<const QScrollArea*>(w)) {
            // The scrolled widget may be larger than its view; what it holds must lie inside it.
            if (s->widget())
                container(s->widget());
            return;
        }
        // Controls drawn whole by Qt: their inner widgets are Qt's own.
        if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QTabBar*>(w))
            return;
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            groupTitle(g, faults);
        // Group boxes arrive here after their title check, together with plain widgets and frames,
        // so their children are walked as well.
        container(w);
    }

    const QWidget* window_;
};

} // namespace

// Nothing here activates a layout, so pending layout requests must be handled before the call.
QStringList layoutFaults(const QWidget* window) {
    Walk walk(window);
    walk.container(window);
    return walk.faults;
}

QString screenshotFile(const QString& name) {
    // With /b/bin in the variable and the name main/open, the path is
    // /b/bin/../screenshots/main/open.png. Without the variable it is relative to the working
    // directory.
    const QString file = QDir(qEnvironmentVariable("KOVLU_PROGRAM_DIR"))
                             .filePath(QStringLiteral("../screenshots/") + name + QStringLiteral(".png"));
    QDir().mkpath(QFileInfo(file).path());
    return file;
}

void expectLaidOut(QWidget* window, const QString& name) {
    QCoreApplication::sendPostedEvents(); // pending layout requests of a page just shown
    // An expectation and not an assertion, so the layout is still checked when the picture cannot
    // be saved.
    EXPECT_TRUE(window->grab().save(screenshotFile(name))) << name.toStdString();
    const QStringList faults = layoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace testing_support
