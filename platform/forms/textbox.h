#pragma once
// Text boxes and labels bound to a column. A box with a display format shows the formatted value
// while it is not being edited and the plain value while it has the focus.

#include "platform/forms/bindable.h"
#include "platform/forms/displayformat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace forms {

class TextBox : public QLineEdit, public Bindable {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    void setDisplayFormat(const DisplayFormat& format);
    const DisplayFormat& displayFormat() const { return format_; }

    // At most n characters as a column counts them (code points). Qt's own maximum counts UTF-16
    // units: a character outside the basic plane would take two, and a value loaded whole would
    // be cut on the screen. Typing or pasting past the limit keeps what came first, as Qt's does.
    void setMaxCharacters(int n);
    int maxCharacters() const { return maxCharacters_; }

    // The value: what was loaded or set while nobody typed, else the typed text; null when empty.
    // text() is what the box shows, the display format applied.
    QVariant value() const { return value_; }
    void setValue(const QVariant& value);

    QVariant boundValue() const override { return value_; }
    void setBoundValue(const QVariant& value) override { setValue(value); }

Q_SIGNALS:
    // Every change of the value: typing, binding, code (setValue or setText).
    void valueChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(const QString& text);
    void refresh();

    DisplayFormat format_;
    QVariant value_;
    int maxCharacters_ = 0;
    bool showing_ = false;
};

// A text box of several lines with a vertical scroll bar (long texts; no display format).
class MemoBox : public QPlainTextEdit, public Bindable {
    Q_OBJECT
public:
    explicit MemoBox(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    QVariant value() const;
    void setValue(const QVariant& value);

    QVariant boundValue() const override { return value(); }
    void setBoundValue(const QVariant& value) override { setValue(value); }

Q_SIGNALS:
    void valueChanged();
};

// A label showing a column through a display format.
class Label : public QLabel, public Bindable {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    void setDisplayFormat(const DisplayFormat& format);

    QVariant value() const { return value_; }
    void setValue(const QVariant& value);

    QVariant boundValue() const override { return value_; }
    void setBoundValue(const QVariant& value) override { setValue(value); }
    bool writesBack() const override { return false; }

private:
    DisplayFormat format_;
    QVariant value_;
    int maxCharacters_ = 0;
};

} // namespace forms
