#pragma once
// Text typed through an input method as it reaches a box: the kana typed, shown underlined one
// step at a time; the conversion key pressed (seen by the program before the input method takes
// it); the conversion shown highlighted; and the commit.

#include "platform/ime/keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>

namespace testing_support {

// A preedit as the input method shows it: being typed (underlined) or converted (highlighted).
inline void showPreedit(QObject* box, const QString& text, bool converted) {
    QTextCharFormat format;
    if (converted)
        format.setBackground(Qt::darkBlue);
    else
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    QInputMethodEvent e(text, {{QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()), format}});
    QApplication::sendEvent(box, &e);
}

inline void commitPreedit(QObject* box, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}

// `kana` typed, converted with Space into `converted` and committed; with no kana, `converted`
// committed at once.
inline void typeConverted(QObject* box, const QString& kana, const QString& converted) {
    for (qsizetype n = 1; n <= kana.size(); ++n)
        showPreedit(box, kana.left(n), false);
    if (!kana.isEmpty()) {
        ime::notePress(0x20); // Space
        showPreedit(box, converted, true);
    }
    commitPreedit(box, converted);
}

} // namespace testing_support
