#include "platform/forms/messagebox.h"

#include "platform/context/appcontext.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace forms {

namespace {

InputAnswerer& inputAnswerer() {
    static InputAnswerer a;
    return a;
}

QString captionFor(const QString& title) {
    return title.isEmpty() ? productTitle() : title;
}

struct ButtonSet {
    QList<QMessageBox::StandardButton> buttons;
    QList<int> codes;
};

ButtonSet buttonsFor(int style) {
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, QMessageBox::Cancel}, {vbOK, vbCancel}};
    case vbYesNoCancel:
        return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, {vbYes, vbNo, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, QMessageBox::No}, {vbYes, vbNo}};
    default:
        return {{QMessageBox::Ok}, {vbOK}};
    }
}

int defaultIndex(int style, int buttonCount) {
    const int index = (style >> 8) & 3;
    return index < buttonCount ? index : 0;
}

QMessageBox::Icon iconFor(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

QString productTitle() {
    return QStringLiteral("ソルメア");
}

QString displayText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// What a title bar takes besides the caption (the window's icon, three buttons, the gaps), and the
// width of a box's icon column beside its text, in pixels.
constexpr int kTitleBarRoom = 130;
constexpr int kIconColumn = 70;

std::unique_ptr<QMessageBox> createMessageBox(const QString& text, int style, const QString& title,
                                              QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(captionFor(title));
    box->setText(displayText(text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconFor(style));
    const ButtonSet set = buttonsFor(style);
    QMessageBox::StandardButtons all;
    for (auto b : set.buttons)
        all |= b;
    box->setStandardButtons(all);
    box->setDefaultButton(set.buttons.at(defaultIndex(style, int(set.buttons.size()))));
    // Qt wraps a text wider than 500 pixels wherever it may, which in Japanese is inside a word
    // ("印刷しま" / "すか？"): a line that the box can show whole on the screen stays one line.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        const int widest =
            screen != nullptr ? std::clamp(screen->availableGeometry().width() - 480, 0, 1000) : 0;
        int needed = 0;
        for (const QString& line : box->text().split(u'\n'))
            needed = std::max(needed, label->fontMetrics().horizontalAdvance(line) + 2);
        // The caption whole in the title bar too, beside the frame's icon and buttons (the box's
        // own icon column stands beside the text).
        needed = std::max(needed, box->fontMetrics().horizontalAdvance(box->windowTitle()) + kTitleBarRoom -
                                      kIconColumn);
        label->setMinimumWidth(std::min(needed, widest));
    }
    // Esc answers Cancel where there is one, else the only button (as a single OK box closes).
    if (set.buttons.contains(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (set.buttons.size() == 1)
        box->setEscapeButton(set.buttons.first());
    return box;
}

int msgBox(const QString& text, int style, const QString& title) {
    const auto& answerer = app::context().messageAnswerer;
    if (answerer)
        return answerer(displayText(text), captionFor(title), style);

    auto box = createMessageBox(text, style, title, QApplication::activeWindow());
    box->exec();
    const ButtonSet set = buttonsFor(style);
    const auto pressed = box->standardButton(box->clickedButton());
    const auto at = set.buttons.indexOf(pressed);
    if (at >= 0)
        return set.codes.at(at);
    // Closed without a button (no Esc button defined): the default answer.
    return set.codes.at(defaultIndex(style, int(set.codes.size())));
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    const QString caption = captionFor(title);
    if (inputAnswerer())
        return inputAnswerer()(displayText(prompt), caption, defaultText);
    if (app::context().messageAnswerer)
        return app::context().messageAnswerer(displayText(prompt), caption, vbOKCancel) == vbOK ? defaultText
                                                                                                : QString();
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, displayText(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

void setInputAnswerer(InputAnswerer answerer) {
    inputAnswerer() = std::move(answerer);
}

MessageRecorder::MessageRecorder() {
    app::Context c = app::context();
    previous_ = c.messageAnswerer;
    c.messageAnswerer = [this](const QString& text, const QString& title, int style) {
        calls_.append({text, title, style});
        if (!answers_.isEmpty())
            return answers_.takeFirst();
        const ButtonSet set = buttonsFor(style);
        return set.codes.at(defaultIndex(style, int(set.codes.size())));
    };
    app::setContext(std::move(c));
    setInputAnswerer([this](const QString& prompt, const QString& title, const QString& defaultText) {
        inputs_.append({prompt, title, defaultText});
        return inputAnswers_.isEmpty() ? defaultText : inputAnswers_.takeFirst();
    });
}

MessageRecorder::~MessageRecorder() {
    setInputAnswerer({});
    app::Context c = app::context();
    c.messageAnswerer = previous_;
    app::setContext(std::move(c));
}

} // namespace forms
