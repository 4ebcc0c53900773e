#include "platform/forms/messagebox.h"

#include "platform/context/appcontext.h"
#include "platform/forms/owner.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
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

namespace {

// The widest Qt lets a message box grow on a screen `width` pixels wide (on a small screen, less
// the room of its frame): a box that needs more is fixed at this width, its text cut at the edge.
int boxLimit(int width) {
    constexpr int kFrame = 40;
    return width <= 1024 ? width - kFrame : std::min(width - 480, 1000);
}

// A line wider than `room` broken after each of its sentences ("。"), so that a long message shows
// sentence by sentence rather than broken inside a word wherever the box ends.
QStringList sentencesOf(const QString& line, const QFontMetrics& fm, int room) {
    if (fm.horizontalAdvance(line) + 2 <= room)
        return {line};
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype at = line.indexOf(u'。'); at >= 0 && at + 1 < line.size();
         at = line.indexOf(u'。', at + 1)) {
        sentences.append(line.mid(start, at + 1 - start));
        start = at + 1;
    }
    sentences.append(line.mid(start));
    return sentences;
}

int widestLine(const QStringList& lines, const QFontMetrics& fm) {
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line) + 2);
    return widest;
}

} // namespace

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
    // ("印刷しま" / "すか？"): a line that the box can show whole on the screen stays one line. A
    // longer one is broken after its sentences, and what is still too long wraps inside the box:
    // the box never needs more than the width Qt gives it at most, where the text would be cut.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (label != nullptr && screen != nullptr && box->layout() != nullptr) {
        const QFontMetrics fm = label->fontMetrics();
        QStringList lines = box->text().split(u'\n');
        // The caption whole in the title bar too, beside the frame's icon and buttons (the box's
        // own icon column stands beside the text).
        const int caption =
            box->fontMetrics().horizontalAdvance(box->windowTitle()) + kTitleBarRoom - kIconColumn;
        int needed = std::max(widestLine(lines, fm), caption);
        // The room the text has: the widest box less what stands beside the text (margins, icon).
        label->setMinimumWidth(needed);
        box->layout()->invalidate();
        const int room = needed - (box->layout()->totalMinimumSize().width() -
                                   boxLimit(screen->availableGeometry().width()));
        if (room < needed) {
            QStringList broken;
            for (const QString& line : lines)
                broken.append(sentencesOf(line, fm, room));
            lines = broken;
            box->setText(lines.join(u'\n'));
            needed = std::max(widestLine(lines, fm), caption);
        }
        label->setMinimumWidth(std::max(0, std::min(needed, room)));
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

    // Over the topmost modal window while one is open (a preview, a dialog), else over the window
    // with the keys.
    auto box = createMessageBox(text, style, title, ownerFor());
    execOver(box.get(), nullptr);
    const ButtonSet set = buttonsFor(style);
    const auto pressed = box->standardButton(box->clickedButton());
    const auto at = set.buttons.indexOf(pressed);
    if (at >= 0)
        return set.codes.at(at);
    // Closed without a button (no Esc button defined): the default answer.
    return set.codes.at(defaultIndex(style, int(set.codes.size())));
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 const std::function<void(QLineEdit*)>& prepare) {
    const QString caption = captionFor(title);
    if (inputAnswerer())
        return inputAnswerer()(displayText(prompt), caption, defaultText);
    if (app::context().messageAnswerer)
        return app::context().messageAnswerer(displayText(prompt), caption, vbOKCancel) == vbOK ? defaultText
                                                                                                : QString();
    QInputDialog dialog(ownerFor());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(displayText(prompt));
    dialog.setTextValue(defaultText);
    if (prepare)
        if (auto* line = dialog.findChild<QLineEdit*>())
            prepare(line);
    return execOver(&dialog, nullptr) == QDialog::Accepted ? dialog.textValue() : QString();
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
