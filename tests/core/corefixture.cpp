/*
 * Puts recording hooks for message boxes and the program's end into the application context, and
 * answers file dialogs from a timer that runs inside their modal loop.
 */
#include "core/corefixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace core_tests {

CoreFixture::CoreFixture(bool withDatabase) {
    if (withDatabase)
        folder.createDatabase();
    app::Context c = app::context();
    c.messageAnswerer = [this](const QString& text, const QString& title, int style) {
        QString shown = text;
        // The pair goes first; otherwise \r\n would become two line feeds.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        boxes.append({shown, title, style});
        events.append(QStringLiteral("box"));
        if (!answers.isEmpty())
            return answers.takeFirst();
        // The low four bits choose the buttons: 36 & 0x0F is 4, answered 6 (Yes), while 16 gives
        // 0, answered 1 (OK).
        return (style & 0x0F) == 4 ? 6 : 1;
    };
    c.terminator = [this](int code) {
        events.append(QStringLiteral("end"));
        throw ProgramEnded(code);
    };
    app::setContext(c);
}

void whenFileDialog(QObject* owner, std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer(owner);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || !d->isVisible())
            return;
        // Stopped before answering, because the answer may run the event loop and would be called
        // again.
        poll->stop();
        poll->deleteLater();
        answer(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the file dialog was left open";
            d->reject();
        }
    });
    poll->start();
}

} // namespace core_tests
