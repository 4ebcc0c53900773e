/*
 * Builds the pages of a tabbed form from lists of specs. For each tab caption buildForm makes a
 * page, puts the controls without a frame in a strip at the top and the group boxes in rows below
 * it, and leaves the inside of each to fillFrame, which gets its widgets from makeControl.
 * Controls, era labels and group boxes are handed to `out`; the labels beside controls and the
 * suffixes are not. The order of the specs is the order on the screen. labelOf and rowsOf look
 * things up in the finished layout, and setColor recolors a single widget.
 */
#include "editors/formtable.h"

#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

#include <stdexcept>

namespace editors {

namespace {

// Tighter than the style's spacing, so that every tab shows whole on a 1366 by 768 screen.
constexpr int kPageMargin = 6;
constexpr int kFrameSpacing = 6; // between frames
constexpr int kRowSpacing = 4;   // between the rows of a frame
constexpr QMargins kFrameMargins(6, 4, 6, 6);
// A memo shows this many lines at least; its scroll bar reaches the rest.
constexpr int kMemoLines = 3;

QString text(const char16_t* t) {
    return t == nullptr ? QString() : QString::fromUtf16(t);
}

// Check, Caption and Title show the spec's label themselves; for the other kinds fillFrame adds a
// separate label. Each kind needs a case here, because `w` is used after the switch without a null
// check.
QWidget* makeControl(const ControlSpec& c, QWidget* parent) {
    QWidget* w = nullptr;
    switch (c.kind) {
    case ControlKind::Text:
        w = new forms::TextBox(parent);
        break;
    case ControlKind::Age:
        w = new forms::TextBox(parent);
        w->setMaximumWidth(48);
        break;
    case ControlKind::Memo: {
        auto* memo = new forms::MemoBox(parent);
        // Text lines plus the document margin and the frame, both above and below. With a line
        // spacing of 16, a margin of 4 and a frame of 1 that is 48 + 8 + 2 = 58 pixels.
        memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * kMemoLines +
                               2 * qCeil(memo->document()->documentMargin()) + 2 * memo->frameWidth());
        w = memo;
        break;
    }
    case ControlKind::Check:
        w = new forms::CheckBox(text(c.label), parent);
        break;
    case ControlKind::Date: {
        auto* picker = new forms::DTPicker(parent);
        picker->setMinimumWidth(130);
        w = picker;
        break;
    }
    case ControlKind::Combo:
        w = new forms::DataCombo(parent);
        w->setMinimumWidth(90);
        break;
    case ControlKind::Caption:
        w = new QLabel(text(c.label), parent);
        break;
    case ControlKind::Title: {
        auto* title = new QLabel(text(c.label), parent);
        title->setFrameShape(QFrame::Panel);
        title->setFrameShadow(QFrame::Raised);
        title->setAlignment(Qt::AlignCenter);
        title->setMinimumWidth(120);
        QFont f = title->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        title->setFont(f);
        w = title;
        break;
    }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    if (c.tip != nullptr)
        w->setToolTip(text(c.tip));
    return w;
}

// One frame (or the loose controls of a tab): rows of label, control, suffix; a memo under its label.
// Rows of short controls keep to the top of a frame (`keepTop`); a frame with memos gives them the
// height.
void fillFrame(QWidget* frame, QVBoxLayout* layout, const QList<const ControlSpec*>& specs, bool dateTip,
               bool keepTop, FormControls& out) {
    layout->setSpacing(kRowSpacing);
    QHBoxLayout* row = nullptr;
    bool rowStretches = false;
    // A row of fixed-width controls keeps them to the left.
    auto endRow = [&] {
        if (row != nullptr && !rowStretches)
            row->addStretch();
        // With no open row, the next control starts a new one whatever its sameRow says.
        row = nullptr;
        rowStretches = false;
    };
    for (const ControlSpec* c : specs) {
        QWidget* w = makeControl(*c, frame);
        out.add(w);
        QLabel* label = nullptr;
        if (c->label != nullptr && c->kind != ControlKind::Check && c->kind != ControlKind::Title &&
            c->kind != ControlKind::Caption) {
            label = new QLabel(text(c->label), frame);
            // The buddy link is what labelOf searches by; it also sends a mnemonic in the label to
            // the control.
            label->setBuddy(w);
            if (c->kind == ControlKind::Date && dateTip)
                label->setToolTip(QString::fromUtf16(texts::kTipDateExample));
        }
        // A memo on a line of its own closes the open row and goes straight into the vertical
        // layout, where its stretch of 1 takes the spare height. A memo with sameRow is placed in
        // a row like the other controls.
        if (c->kind == ControlKind::Memo && !c->sameRow) {
            endRow();
            if (label != nullptr)
                layout->addWidget(label);
            layout->addWidget(w, 1);
            continue;
        }
        if (row == nullptr || !c->sameRow) {
            endRow();
            row = new QHBoxLayout;
            layout->addLayout(row);
        }
        if (label != nullptr)
            row->addWidget(label);
        const bool stretches =
            c->kind == ControlKind::Text || c->kind == ControlKind::Combo || c->kind == ControlKind::Memo;
        rowStretches = rowStretches || stretches;
        row->addWidget(w, stretches ? 1 : 0);
        if (c->kind == ControlKind::Date && c->eraLabel != nullptr) {
            auto* era = new QLabel(texts::kEraPlaceholder, frame);
            era->setObjectName(QString::fromLatin1(c->eraLabel));
            // The placeholder's width becomes the minimum, so a shorter text set later does not
            // pull the suffix to the left.
            era->setMinimumWidth(era->sizeHint().width());
            out.add(era);
            row->addWidget(era);
        }
        if (c->suffix != nullptr)
            row->addWidget(new QLabel(text(c->suffix), frame));
    }
    endRow();
    // Only the specs passed in count, so in a frame of several columns each column decides for
    // itself whether it keeps to the top.
    bool hasMemo = false;
    for (const ControlSpec* c : specs)
        hasMemo = hasMemo || c->kind == ControlKind::Memo;
    if (keepTop && !hasMemo)
        layout->addStretch();
}

} // namespace

// Searches all labels below the control's parent, so the control must have one. Returns null for a
// control built without a separate label, such as a check box.
QLabel* labelOf(const QWidget* control) {
    for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}

// A widget with no layout, or with one that is not a box layout, raises logic_error. For a group
// box of several columns the result holds the layout of the columns, not the rows themselves.
QBoxLayout* rowsOf(const QWidget* w) {
    auto* rows = qobject_cast<QBoxLayout*>(w->layout());
    if (rows == nullptr)
        throw std::logic_error("no rows laid out in " + w->objectName().toStdString());
    return rows;
}

// Changes the role in all color groups, so the disabled look takes the color too; the other roles
// stay as they are.
void setColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

// A control in a frame goes where its frame goes: its own tab is read only when it has no frame. A
// control whose frame name is not in `frames` is not built.
void buildForm(QTabWidget* tabs, const QList<QString>& tabCaptions, const QList<FrameSpec>& frames,
               const QList<ControlSpec>& controls, const QList<QString>& dateTipFrames, FormControls& out) {
    for (int tab = 0; tab < tabCaptions.size(); ++tab) {
        // Created without a parent; addTab at the end of the loop hands the page to the tab
        // widget.
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
        pageLayout->setSpacing(kFrameSpacing);

        // Holds pointers into `controls`, which stays unchanged during the call.
        QList<const ControlSpec*> loose;
        for (const ControlSpec& c : controls)
            if (c.frame == nullptr && c.tab == tab)
                loose.append(&c);
        if (!loose.isEmpty()) {
            auto* strip = new QWidget(page);
            auto* stripLayout = new QVBoxLayout(strip);
            stripLayout->setContentsMargins(0, 0, 0, 0);
            // Its own height only: the page's stretch takes the rest, not a band under the title.
            fillFrame(strip, stripLayout, loose, false, false, out);
            pageLayout->addWidget(strip);
        }

        // Rows of frames with memos share the height; the others keep their own.
        auto hasMemo = [&](int row) {
            for (const FrameSpec& f : frames)
                if (f.tab == tab && f.row == row)
                    for (const ControlSpec& c : controls)
                        if (c.frame != nullptr && qstrcmp(c.frame, f.name) == 0 &&
                            c.kind == ControlKind::Memo)
                            return true;
            return false;
        };
        bool anyMemo = false;
        QHBoxLayout* rowLayout = nullptr;
        int currentRow = -1;
        for (const FrameSpec& f : frames) {
            if (f.tab != tab)
                continue;
            // Only the frame before it on the same tab is compared, so frames of one row must
            // follow each other: rows 0, 0, 1 give two layouts, but 0, 1, 0 give three.
            if (rowLayout == nullptr || f.row != currentRow) {
                rowLayout = new QHBoxLayout;
                rowLayout->setSpacing(kFrameSpacing);
                const bool memo = hasMemo(f.row);
                anyMemo = anyMemo || memo;
                pageLayout->addLayout(rowLayout, memo ? 1 : 0);
                currentRow = f.row;
            }
            auto* box = new QGroupBox(text(f.caption), page);
            box->setObjectName(QString::fromLatin1(f.name));
            out.add(box);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(kFrameMargins);
            QList<const ControlSpec*> inFrame;
            for (const ControlSpec& c : controls)
                if (c.frame != nullptr && qstrcmp(c.frame, f.name) == 0)
                    inFrame.append(&c);
            const bool dateTip = dateTipFrames.contains(QString::fromLatin1(f.name));
            // Also catches a column count of 0, which would be a division by zero below.
            if (f.columns <= 1) {
                fillFrame(box, boxLayout, inFrame, dateTip, true, out);
            } else {
                auto* columns = new QHBoxLayout;
                columns->setSpacing(12);
                boxLayout->addLayout(columns, 1);
                // Rounded up, so the last column may be shorter: 7 controls in 3 columns are split
                // 3, 3, 1. Few controls can fill fewer columns than asked for: 4 in 3 columns give
                // 2 and 2. A frame without controls gives 0, and the loop does not run.
                const qsizetype perColumn = (inFrame.size() + f.columns - 1) / f.columns;
                for (qsizetype first = 0; first < inFrame.size(); first += perColumn) {
                    auto* column = new QVBoxLayout;
                    columns->addLayout(column, 1);
                    // A control that comes first in its column starts a new row there, even if its
                    // sameRow is set.
                    fillFrame(box, column, inFrame.mid(first, perColumn), dateTip, true, out);
                }
            }
            rowLayout->addWidget(box, 1);
        }
        // With no memo row to take the spare height, the stretch at the bottom keeps the frames
        // together at the top of the page.
        if (!anyMemo)
            pageLayout->addStretch();
        tabs->addTab(page, tabCaptions.at(tab));
    }
}

} // namespace editors
