#pragma once
// Answering modal windows from inside their modal loops, on a desktop's X server: a watch runs a
// check in the next modal window once the server shows it, for as long as the watch lives (the
// scope that opens the window), and closes a window the check left open, so that a failed check
// never holds the test. Nothing waits for a time.

#include "support/xdesktop.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// Long enough for any machine, however busy; only what never comes reaches it.
inline constexpr int kDesktopPatience = 120000;

inline std::string titleOf(const QWidget* w) {
    return w != nullptr ? w->windowTitle().toStdString() : std::string("(none)");
}

class ModalWatch {
public:
    explicit ModalWatch(QTimer* poll) : poll_(poll) {}
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;
    ~ModalWatch() { delete poll_.data(); }
    // Whether the window came.
    bool came() const { return poll_ == nullptr || !poll_->isActive(); }

private:
    QPointer<QTimer> poll_;
};

// Runs `inside` from within the next modal window shown (other than the one running now), once
// the X server shows it; `inside` closes it. One left open is closed, and counts as a failure.
[[nodiscard]] inline std::unique_ptr<ModalWatch> whenModal(std::function<void(QWidget*)> inside) {
    QWidget* const before = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, before, inside] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w == before || !w->isVisible())
            return;
        poll->stop();
        const QPointer<QWidget> alive(w);
        if (!QTest::qWaitFor([alive] { return alive == nullptr || x::viewable(x::windowOf(alive)); },
                             kDesktopPatience)) {
            ADD_FAILURE() << titleOf(alive) << " never came on the screen";
        } else if (alive != nullptr) {
            inside(alive);
        }
        if (alive != nullptr && alive->isVisible()) {
            ADD_FAILURE() << titleOf(alive) << " was left open";
            alive->close();
        }
    });
    poll->start();
    return std::make_unique<ModalWatch>(poll);
}

} // namespace testing_support
