#include "platform/forms/textbox.h"

namespace forms {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    // Anything that changes the text from outside (typing, setText by a window) becomes the value.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (showing_)
            return;
        value_ = text.isEmpty() ? QVariant() : QVariant(text);
        Q_EMIT valueChanged();
    });
}

void TextBox::setDisplayFormat(const DisplayFormat& format) {
    format_ = format;
    refresh();
}

void TextBox::setValue(const QVariant& value) {
    if (sameValue(value, value_))
        return;
    value_ = value;
    refresh();
    Q_EMIT valueChanged();
}

void TextBox::show(const QString& text) {
    showing_ = true;
    QLineEdit::setText(text);
    showing_ = false;
}

void TextBox::refresh() {
    const bool editing = hasFocus() && !isReadOnly();
    show(editing ? DisplayFormat::plain(value_) : format_.apply(value_));
}

void TextBox::focusInEvent(QFocusEvent* event) {
    if (!format_.isEmpty())
        refresh();
    QLineEdit::focusInEvent(event);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!format_.isEmpty())
        refresh();
}

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::valueChanged);
}

QVariant MemoBox::value() const {
    const QString t = toPlainText();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

void MemoBox::setValue(const QVariant& value) {
    const QString t = DisplayFormat::plain(value);
    if (t != toPlainText())
        setPlainText(t);
}

Label::Label(QWidget* parent) : QLabel(parent) {}

void Label::setDisplayFormat(const DisplayFormat& format) {
    format_ = format;
    setText(format_.apply(value_));
}

void Label::setValue(const QVariant& value) {
    value_ = value;
    setText(format_.apply(value_));
}

} // namespace forms
