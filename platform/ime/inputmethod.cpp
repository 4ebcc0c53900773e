#include "platform/ime/inputmethod.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ime {

namespace {

const QString kService = QStringLiteral("org.fcitx.Fcitx5");
const QString kPath = QStringLiteral("/controller");
const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

// How often and how long a request asks whether fcitx5 has seen the focus move to the program's
// input context: Qt's fcitx5 module tells it on a connection of its own, and a window's first
// focus also creates the context first.
constexpr int kPollMs = 50;
constexpr int kPatienceMs = 5000;
constexpr int kCallTimeoutMs = 1000;
// fcitx5 puts a new input context into its display's focus group through a round trip over the
// X server, and joining the group takes the focus from the context: when the context's first
// focus-in came before, fcitx5 shows it without the focus until the focus moves again. After this
// long without it, Qt's module is told to send the focus again (every as long, while no
// composition runs, which a new focus would commit).
constexpr int kRefocusMs = 300;

QDBusMessage controllerCall(const QString& method) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    m.setAutoStartService(false); // never start an input method the desktop does not run
    return m;
}

// One request at a time: the box that got the focus last.
class Switcher : public QObject {
public:
    static Switcher& instance() {
        static auto* s = new Switcher; // lives as long as the program
        return *s;
    }

    void request(QWidget* box) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        box_ = box;
        since_.start();
        nextRefocusMs_ = kRefocusMs;
        composing_ = false;
        ask(++request_);
    }

    void setComposing(QWidget* box, bool composing) {
        if (box == box_)
            composing_ = composing;
    }

private:
    bool current(quint64 id) const { return id == request_ && !box_.isNull() && box_->hasFocus(); }

    void ask(quint64 id) {
        if (!current(id))
            return;
        auto* call =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(
                                            controllerCall(QStringLiteral("DebugInfo")), kCallTimeoutMs),
                                        this);
        connect(call, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<QString> reply = *done;
            if (reply.isError() || !current(id))
                return; // no fcitx5 on the bus, or the box has lost the focus meanwhile
            if (ownContextHasFocus(reply.value(),
                                   QFileInfo(QCoreApplication::applicationFilePath()).fileName())) {
                QDBusConnection::sessionBus().asyncCall(controllerCall(QStringLiteral("Activate")),
                                                        kCallTimeoutMs);
                return;
            }
            if (since_.elapsed() >= kPatienceMs)
                return;
            if (since_.elapsed() >= nextRefocusMs_ && !composing_) {
                nextRefocusMs_ += kRefocusMs;
                refocus();
            }
            QTimer::singleShot(kPollMs, this, [this, id] { ask(id); });
        });
    }

    // The focus object "changed" to the box it is: Qt hands it to its input-method module again,
    // which sends fcitx5 the focus anew.
    void refocus() {
        QWindow* window = box_->window()->windowHandle();
        if (window != nullptr && QGuiApplication::focusObject() == box_)
            Q_EMIT window->focusObjectChanged(box_);
    }

    QPointer<QWidget> box_;
    QElapsedTimer since_;
    qint64 nextRefocusMs_ = 0;
    bool composing_ = false;
    quint64 request_ = 0;
};

class FocusWatch : public QObject {
public:
    explicit FocusWatch(QWidget* box) : QObject(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            Switcher::instance().request(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::InputMethod)
            Switcher::instance().setComposing(
                static_cast<QWidget*>(watched),
                !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty());
        return false;
    }
};

} // namespace

void switchOnAtFocus(QWidget* box) {
    new FocusWatch(box);
}

bool ownContextHasFocus(const QString& debugInfo, const QString& program) {
    // One line per input context: "IC [id] program:NAME frontend:dbus cap:... focus:1".
    static const QRegularExpression focused(QStringLiteral(R"(^[ \t]*IC \[[^\]]*\].*[ \t]focus:1[ \t]*$)"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression name(QStringLiteral(R"([ \t]program:(\S*)[ \t])"));
    int count = 0;
    QString owner;
    for (auto it = focused.globalMatch(debugInfo); it.hasNext();) {
        ++count;
        owner = name.match(it.next().captured(0)).captured(1);
    }
    return count == 1 && !program.isEmpty() && owner == program;
}

} // namespace ime
