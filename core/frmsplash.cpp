#include "core/frmsplash.h"

#include "core/frmselector.h"
#include "core/picture.h"
#include "core/schema.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/placement.h"
#include "platform/print/printsupport.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

WindowOpener& checkerOpener() {
    static WindowOpener opener = nullptr;
    return opener;
}

struct InstanceLock {
    QString path;
    int fd = -1;
};

InstanceLock& instanceLock() {
    static InstanceLock lock;
    return lock;
}

// Runs `work` once, as soon as the first paint of a window is over.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

bool takeInstanceLock() {
    const QString path = app::context().lockPath;
    if (path.isEmpty())
        return true;
    InstanceLock& held = instanceLock();
    if (held.fd >= 0 && held.path == path)
        return true;
    // The flag is the system's lock on the file, held for as long as the copy runs and gone with
    // its process however it ends: what the file holds (nothing after a power cut, garbage, another
    // program's record) counts for nothing. What is no file of this user's there (a folder, another
    // user's file, a link) leaves the test undecided, and the program runs.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return true;
    }
    struct flock l = {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    int rc = 0;
    while ((rc = ::fcntl(fd, F_OFD_SETLK, &l)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool another = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return !another; // a file system without locks decides nothing either
    }
    if (held.fd >= 0)
        ::close(held.fd); // another program folder's, which this process no longer runs from
    held.path = path;
    held.fd = fd; // kept open, and locked, until the process ends
    return true;
}

void frmSplash::setCheckerOpener(WindowOpener opener) {
    checkerOpener() = opener;
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::kProductTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(productPicture(96));
    Picture1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(splashtexts::kLoading, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(texts::kAboutNotice, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(splashtexts::kUnboundVersion, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picture1, 1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    // 4485 x 2970 twips at 96 dpi, or wider where the notice needs it in the fonts at hand.
    setFixedSize(sizeHint().expandedTo(QSize(299, 198)));
    forms::placeInWorkArea(this); // centred on the screen

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::tick);

    if (!takeInstanceLock()) {
        Timer1->stop();
        forms::msgBox(splashtexts::kAlreadyRunning, forms::vbOKOnly);
        app::context().terminator(0);
        std::_Exit(0);
    }
    Timer1->start();
    // What the first report preview of the session needs once (the print support, the preview's
    // icons) is loaded in the wait for the tick, once this window has been painted.
    new AfterFirstPaint(this, &print::preparePrintSupport);
}

frmSplash::~frmSplash() = default;

bool frmSplash::currentDatabase() {
    try {
        db::Connection c = OpenOwnConnection();
        const QVariant version = c.scalar(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                              .arg(schema::quote(QString::fromUtf16(schema::kVersionColumn)),
                                                   schema::quote(QString::fromUtf16(schema::kVersionTable))));
        Label3->setText(version.toString());
        // Exact: a trailing blank or any other difference is not this version.
        return Label3->text() == schema::currentVersion();
    } catch (const std::exception&) {
        // Every failure goes to the checker, which finds and reports the cause.
        return false;
    }
}

void frmSplash::tick() {
    Timer1->stop();
    QWidget* next = nullptr;
    if (currentDatabase()) {
        next = new frmSelector;
    } else {
        const WindowOpener open = checkerOpener();
        Q_ASSERT(open != nullptr);
        if (open == nullptr)
            return;
        next = open();
    }
    next->show();
    close();
}

} // namespace core
