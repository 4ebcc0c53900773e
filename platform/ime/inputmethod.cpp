#include "platform/ime/inputmethod.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <string>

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

// The watch of one box: at each focus, the mode the box asks for then; while the box composes,
// whether a composition runs (a refocus would commit it).
class FocusWatch : public QObject {
public:
    static inline const QString kName = QStringLiteral("kovlu-ime-focus");

    FocusWatch(QWidget* box, std::function<Mode()> mode) : QObject(box), mode_(std::move(mode)) {
        setObjectName(kName);
        box->installEventFilter(this);
    }
    static FocusWatch* of(const QWidget* box) {
        return static_cast<FocusWatch*>(box->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }
    Mode mode() const { return mode_(); }
    void setMode(std::function<Mode()> mode) { mode_ = std::move(mode); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const Mode m = mode_();
            if (m != Mode::Untouched)
                Switcher::instance().request(static_cast<QWidget*>(watched),
                                             m == Mode::On ? QStringLiteral("Activate")
                                                           : QStringLiteral("Deactivate"));
        } else if (event->type() == QEvent::InputMethod) {
            Switcher::instance().setComposing(
                static_cast<QWidget*>(watched),
                !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty());
        }
        return false;
    }

private:
    std::function<Mode()> mode_;
};

// Rewrites what the input method commits into a box for numbers before the box sees it.
class DigitsAsDigits : public QObject {
public:
    static inline const QString kName = QStringLiteral("kovlu-ime-digits");

    explicit DigitsAsDigits(QWidget* box) : QObject(box) {
        setObjectName(kName);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            const QString narrowed = digitsAsDigits(im->commitString());
            if (narrowed != im->commitString())
                im->setCommitString(narrowed, im->replacementStart(), im->replacementLength());
        }
        return false;
    }
};

bool isFullWidthDigit(QChar c) {
    return c >= u'０' && c <= u'９';
}

bool isDash(QChar c) {
    switch (c.unicode()) {
    case u'-':
    case u'－': // full-width hyphen-minus
    case u'ー': // the long-vowel mark: the minus key in kana mode
    case u'ｰ':
    case u'‐':
    case u'−':
        return true;
    default:
        return false;
    }
}

bool isColon(QChar c) {
    return c == u':' || c == u'：';
}

// The text boxes of a window: its own line and text edits, not the line edit inside a spin box
// or a combo box, which belong to their field.
bool isTextBox(const QWidget* w, const QWidget* window) {
    if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QPlainTextEdit*>(w) &&
        !qobject_cast<const QTextEdit*>(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
    return true;
}

} // namespace

void switchAtFocus(QWidget* box, std::function<Mode()> mode) {
    if (FocusWatch* watch = FocusWatch::of(box))
        watch->setMode(std::move(mode));
    else
        new FocusWatch(box, std::move(mode));
}

void switchOnAtFocus(QWidget* box) {
    switchAtFocus(box, [] { return Mode::On; });
}

void switchOffAtFocus(QWidget* box) {
    // The box keeps the input method: its keys pass the input context, which holds the state.
    box->setAttribute(Qt::WA_InputMethodEnabled, true);
    switchAtFocus(box, [] { return Mode::Off; });
}

Mode modeAtFocus(const QWidget* box) {
    const FocusWatch* watch = FocusWatch::of(box);
    return watch != nullptr ? watch->mode() : Mode::Untouched;
}

void takeDigitsAsDigits(QWidget* box) {
    if (box->findChild<QObject*>(DigitsAsDigits::kName, Qt::FindDirectChildrenOnly) == nullptr)
        new DigitsAsDigits(box);
}

QString digitsAsDigits(const QString& text) {
    QString out = text;
    bool digits = false;
    bool onlyNumber = true;
    for (QChar& c : out) {
        if (isFullWidthDigit(c))
            c = QChar(u'0' + (c.unicode() - u'０'));
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (!isDash(c) && !isColon(c))
            onlyNumber = false;
    }
    if (digits && onlyNumber) {
        for (QChar& c : out) {
            if (isDash(c))
                c = u'-';
            else if (isColon(c))
                c = u':';
        }
    }
    return out;
}

void setModes(QWidget* window, const QList<BoxMode>& named, Mode others) {
    QHash<QString, Mode> byName;
    for (const BoxMode& b : named)
        byName.insert(QString::fromLatin1(b.name), b.mode);
    QSet<QString> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractSpinBox*>(w)) {
            switchOffAtFocus(w);
            continue;
        }
        if (!isTextBox(w, window))
            continue;
        const auto it = byName.constFind(w->objectName());
        const Mode mode = it != byName.cend() ? *it : others;
        if (it != byName.cend())
            found.insert(it.key());
        switch (mode) {
        case Mode::On:
            switchOnAtFocus(w);
            break;
        case Mode::Off:
            switchOffAtFocus(w);
            takeDigitsAsDigits(w);
            break;
        case Mode::Untouched:
            switchAtFocus(w, [] { return Mode::Untouched; });
            break;
        }
    }
    for (const BoxMode& b : named)
        if (!found.contains(QString::fromLatin1(b.name)))
            throw std::logic_error(std::string("no text box ") + b.name + " in " +
                                   window->objectName().toStdString());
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
