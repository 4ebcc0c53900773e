#pragma once
// An editor's controls as data: which frame of which tab holds each control, its kind, the label
// beside it, its column and tool tip. The builder makes the widgets (named as the tables name
// them, so tests find them) and lays the frames out; the editor binds and wires them.

#include <QHash>
#include <QList>
#include <QPalette>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QTabWidget;

namespace editors {

enum class ControlKind {
    Text,    // one line (forms::TextBox)
    Memo,    // several lines with a vertical scroll bar (forms::MemoBox)
    Check,   // forms::CheckBox; the label is its own caption
    Date,    // forms::DTPicker, followed by its era label
    Combo,   // forms::DataCombo
    Age,     // the unbound age box beside the birth date
    Title,   // a title label (no control behind it)
    Caption, // a plain label standing before the next control of its row
};

struct FrameSpec {
    int tab;
    int row;          // frames of one tab with the same row stand side by side
    const char* name; // objectName of the group box; nullptr: the tab's loose controls
    const char16_t* caption;
    int columns = 1; // its controls stand in this many columns, filled top to bottom, left first
};

// A combo's list: the statement of its lookup recordset, the column it stores and the one it shows.
struct Lookup {
    const char* combo;
    const char16_t* statement;
    const char16_t* boundColumn;
    const char16_t* listField;
};

struct ControlSpec {
    const char* frame; // FrameSpec::name; nullptr: loose on the tab given by `tab`
    const char* name;
    ControlKind kind;
    const char16_t* label = nullptr;  // the label before the control (a check box's own caption)
    const char16_t* suffix = nullptr; // the label after it ("）", "歳")
    const char16_t* column = nullptr; // bound column; nullptr: unbound
    const char16_t* tip = nullptr;
    bool sameRow = false;           // stays on the row of the control before it
    const char* eraLabel = nullptr; // Date: the label showing its era year
    int tab = 0;                    // for loose controls only
};

// A date picker and the label showing its era year.
struct EraPair {
    const char* picker;
    const char* label;
};

// A check box and the inputs it enables while ticked. `grayedKeeps`: grayed leaves them as they are
// (otherwise grayed disables them like clear).
struct EnablingRule {
    const char* check;
    QList<const char*> inputs;
    bool grayedKeeps = false;
};

// The widgets the builder made, by objectName.
class FormControls {
public:
    void add(QWidget* w) { byName_.insert(w->objectName(), w); }
    QWidget* widget(const QString& name) const { return byName_.value(name); }
    template <typename T> T* get(const char* name) const {
        return qobject_cast<T*>(byName_.value(QString::fromLatin1(name)));
    }

private:
    QHash<QString, QWidget*> byName_;
};

// The label the builder put before `control` (none for a control without one).
QLabel* labelOf(const QWidget* control);
// The rows the builder laid a page or a frame out in, top to bottom. A widget laid out otherwise
// is a fault of the window's code (std::logic_error).
QBoxLayout* rowsOf(const QWidget* w);
// One colour of a control's palette.
void setColor(QWidget* w, QPalette::ColorRole role, const QColor& color);

// Adds one page per tab caption to `tabs`, with the frames and controls of the tables; the labels
// of the date pickers in `dateTipFrames` carry the date example tip.
void buildForm(QTabWidget* tabs, const QList<QString>& tabCaptions, const QList<FrameSpec>& frames,
               const QList<ControlSpec>& controls, const QList<QString>& dateTipFrames, FormControls& out);

} // namespace editors
