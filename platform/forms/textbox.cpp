#include "platform/forms/textbox.h"

#include <QValidator>

namespace forms {

namespace {

// Keeps a box's text within its number of characters: what an edit brings past the limit is
// dropped just before the caret, where the edit ended, so the text already there stays whole.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

    State validate(QString& input, int& pos) const override {
        qsizetype over = QStringView(input).toUcs4().size() - limit_;
        qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
        qsizetype begin = end;
        while (over > 0 && begin > 0) {
            begin -= (begin >= 2 && input.at(begin - 1).isLowSurrogate() && input.at(begin - 2).isHighSurrogate()) ? 2 : 1;
            --over;
        }
        if (begin < end) {
            input.remove(begin, end - begin);
            pos = static_cast<int>(begin);
        }
        return over > 0 ? Invalid : Acceptable;
    }

private:
    qsizetype limit_;
};

} // namespace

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

void TextBox::setMaxCharacters(int n) {
    maxCharacters_ = n;
    // Every character is at most two UTF-16 units: Qt's maximum no longer cuts a value loaded whole.
    setMaxLength(2 * n);
    setValidator(new CharacterLimit(n, this));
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
