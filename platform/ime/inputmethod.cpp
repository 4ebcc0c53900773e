#include "platform/ime/inputmethod.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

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

// Swallows the focus events of a box while it lives.
class HeldFocusEvents : public QObject {
public:
    explicit HeldFocusEvents(QWidget* box) : box_(box) { box->installEventFilter(this); }
    ~HeldFocusEvents() override {
        if (box_)
            box_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    }

private:
    QPointer<QWidget> box_;
};

// One request at a time: the box that got the focus last.
class Switcher : public QObject {
public:
    static Switcher& instance() {
        static auto* s = new Switcher; // lives as long as the program
        return *s;
    }

    void request(QWidget* box, const QString& method) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        box_ = box;
        method_ = method;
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
                QDBusConnection::sessionBus().asyncCall(controllerCall(method_), kCallTimeoutMs);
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

    // The focus taken to the box's window and given straight back: Qt hands the box to its
    // input-method module again, which sends fcitx5 the focus anew. The box's own focus events
    // of the round trip are held back, so the box and its watchers see nothing of it.
    void refocus() {
        QWidget* window = box_->window();
        if (window == box_.data() || QApplication::focusWidget() != box_)
            return;
        HeldFocusEvents held(box_);
        window->setFocus(Qt::OtherFocusReason);
        box_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> box_;
    QString method_; // Activate or Deactivate
    QElapsedTimer since_;
    qint64 nextRefocusMs_ = 0;
    bool composing_ = false;
    quint64 request_ = 0;
};

class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* box, const QString& method) : QObject(box), method_(method) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            Switcher::instance().request(static_cast<QWidget*>(watched), method_);
        else if (event->type() == QEvent::InputMethod)
            Switcher::instance().setComposing(
                static_cast<QWidget*>(watched),
                !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty());
        return false;
    }

private:
    const QString method_;
};

} // namespace

void switchOnAtFocus(QWidget* box) {
    new FocusWatch(box, QStringLiteral("Activate"));
}

void switchOffAtFocus(QWidget* box) {
    // The box keeps the input method: its keys pass the input context, which holds the state.
    box->setAttribute(Qt::WA_InputMethodEnabled, true);
    new FocusWatch(box, QStringLiteral("Deactivate"));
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
