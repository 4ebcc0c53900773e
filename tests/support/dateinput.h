#pragma once
// Input into a date picker as a clerk gives it: clicks on a character of the shown date, keys typed
// one by one (full-width characters too, which QTest::keyClicks cannot send), and an input
// method's composition and commit, all through the application as the platform delivers them.

#include "platform/forms/dtpicker.h"

#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace testing_support {

inline QLineEdit* dateText(const forms::DTPicker* picker) {
    return picker->dateEdit()->findChild<QLineEdit*>();
}

// Where the character at `position` of the shown date lies in its text box; at the text's length,
// the empty area right of the text. The text's origin is read from where the box draws its caret.
inline QPoint datePoint(const forms::DTPicker* picker, int position) {
    QLineEdit* text = dateText(picker);
    const QFontMetrics m = text->fontMetrics();
    const QString shown = text->text();
    const int caretX = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const int origin = caretX - m.horizontalAdvance(shown.left(text->cursorPosition()));
    const int end = origin + m.horizontalAdvance(shown);
    const int x = position < shown.size() ? origin + m.horizontalAdvance(shown.left(position)) +
                                                m.horizontalAdvance(shown.at(position)) / 2
                                          : end + (text->width() - end) / 2;
    return {x, text->height() / 2};
}

// A click (or a double click) on the character at `position` of the shown date (datePoint).
inline void clickDateAt(const forms::DTPicker* picker, int position, bool twice = false) {
    QLineEdit* text = dateText(picker);
    const QPoint at = datePoint(picker, position);
    if (twice)
        QTest::mouseDClick(text, Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(text, Qt::LeftButton, {}, at);
}

// The key a character is typed with on a Japanese keyboard without an input method; full-width
// characters come with no key of their own.
inline Qt::Key keyOf(QChar c) {
    if (c >= u'0' && c <= u'9')
        return Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
    if (c >= u'a' && c <= u'z')
        return Qt::Key(Qt::Key_A + (c.unicode() - u'a'));
    switch (c.unicode()) {
    case u'/':
        return Qt::Key_Slash;
    case u'-':
        return Qt::Key_Minus;
    case u'.':
        return Qt::Key_Period;
    default:
        return Qt::Key_unknown;
    }
}

// Each character of `text` pressed and released at the widget with the focus.
inline void typeKeys(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no box has the focus";
        QTest::sendKeyEvent(QTest::Press, target, keyOf(c), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, keyOf(c), QString(c), Qt::NoModifier);
    }
}

// `text` from an input method, to the focus object as an input method sends it: committed at once,
// or composed one character after the other and then committed, as its Return does (the input
// method keeps that key).
inline void commitText(const QString& text, bool composed) {
    if (composed)
        for (qsizetype n = 1; n <= text.size(); ++n) {
            QInputMethodEvent composition(text.left(n), {});
            QApplication::sendEvent(QGuiApplication::focusObject(), &composition);
        }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(QGuiApplication::focusObject(), &commit);
}

// Opens the context menu of `box` as the platform does for a right click at `at` (the press, then
// the menu), and clicks the item whose text, without its shortcut, is `item`
// once the menu shows. False when the menu showed no such item enabled (it is closed then).
inline bool chooseFromContextMenu(QWidget* box, QPoint at, const QString& item) {
    bool chosen = false;
    struct MenuWatch : QObject {
        std::function<void(QMenu*)> shown;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show)
                if (auto* menu = qobject_cast<QMenu*>(watched))
                    shown(menu);
            return false;
        }
    } watch;
    watch.shown = [&](QMenu* menu) {
        // Chosen from the menu's own event loop, once it runs.
        QMetaObject::invokeMethod(
            menu,
            [menu, item, &chosen] {
                for (QAction* a : menu->actions())
                    if (a->isEnabled() && a->text().section(u'\t', 0, 0) == item) {
                        chosen = true;
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
                menu->close();
            },
            Qt::QueuedConnection);
    };
    qApp->installEventFilter(&watch);
    QTest::mousePress(box, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &menu);
    QTest::mouseRelease(box, Qt::RightButton, {}, at);
    qApp->removeEventFilter(&watch);
    // The window the menu closed over has the keys again, as a window manager gives them back.
    box->window()->activateWindow();
    return QTest::qWaitForWindowActive(box->window()) && chosen;
}

} // namespace testing_support
