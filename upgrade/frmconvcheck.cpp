/*
 * Decides what happens to a database the program did not accept at start-up. A timer calls tick,
 * which runs probe once; probe opens the connection, reads the schema and version, and returns a
 * Finding, and tick alone turns that into a question, a new window or the end of the program.
 * State passes between them through members: the open connection, the version text in Label2 and a
 * stored lock file refusal. The next window is shown before this one closes.
 */
#include "upgrade/frmconvcheck.h"

#include "core/conventions.h"
#include "core/frmselector.h"
#include "core/frmsplash.h"
#include "core/schema.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/messagebox.h"
#include "upgrade/frmconv.h"
#include "upgrade/steps.h"
#include "upgrade/texts.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

namespace upgrade {

namespace {

// The static is built on first use and handed out by reference, so an assignment through it
// replaces the opener for later calls.
frmConvCheck::FileOpener& fileOpener() {
    static frmConvCheck::FileOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

} // namespace

void frmConvCheck::setSettingsFileOpener(FileOpener opener) {
    fileOpener() = std::move(opener);
}

frmConvCheck::frmConvCheck(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConvCheck"));
    // openConvCheck creates the window with new and no parent; closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(core::texts::kCaptionConvCheck);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(texts::kChecking, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label4 = new QLabel(texts::kMayTakeTime, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    // Kept out of the layout and hidden: it only carries the version text that probe reads back.
    Label2 = new QLabel(texts::kUnboundVersion, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label4);
    setFixedWidth(380);
    setFixedHeight(sizeHint().height());
    // Centres on the area free of task bars. On a free area 1920 wide starting at 0, the 380 wide
    // window gets x = 959 - 189 = 770.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmConvCheck::tick);
    Timer1->start();
}

frmConvCheck::~frmConvCheck() = default;

// Sets nextStep only when it returns Step. The connection stays open on success, so tick closes it
// before handing over.
frmConvCheck::Finding frmConvCheck::probe(QString& nextStep) {
    try {
        connection_ = core::OpenOwnConnection();
    } catch (const db::Error& e) {
        if (e.number() == db::kUnspecified)
            return Finding::ConnectionFailed;
        if (e.number() == db::kLockFile) {
            // The exception is kept beyond this catch block so that tick can tell it later.
            lockFileRefusal_ = std::current_exception();
            return Finding::LockFileRefused;
        }
        core::TellMendableRefusal(std::current_exception()); // before the fatal message
        return Finding::Failed;
    }
    try {
        const QString diagnoses = QStringLiteral("診断名(ICD10)");
        if (!connection_.hasTable(diagnoses))
            return Finding::Failed;
        // The first schema has no ICD code, the second no version table.
        if (!connection_.hasColumn(diagnoses, QStringLiteral("ICDコード"))) {
            // Tested before the version table: a database of the first schema lacks both, and the
            // other order would offer 2.112 and skip 2.086.
            nextStep = QStringLiteral("2.086");
            return Finding::Step;
        }
        if (!connection_.hasTable(text(schema::kVersionTable))) {
            nextStep = QStringLiteral("2.112");
            return Finding::Step;
        }
        const QVariant version = connection_.scalar(QStringLiteral("SELECT %1 FROM %2 LIMIT 1")
                                                        .arg(schema::quote(text(schema::kVersionColumn)),
                                                             schema::quote(text(schema::kVersionTable))));
        Label2->setText(version.toString());
    } catch (const db::Error&) {
        return Finding::Failed;
    }
    // Exact text: the known versions from "2.112" on, each leading to the step after it.
    const QString version = Label2->text();
    if (version == schema::currentVersion()) {
        try {
            schema::addMissingIndexes(connection_, version); // a database made by an earlier program
        } catch (const db::Error&) {
            return Finding::Failed;
        }
        return Finding::Current;
    }
    const QStringList steps = stepVersions();
    const qsizetype at = steps.indexOf(version);
    // Not found gives -1. Index 0 is refused too, since 2.086 has no version table to store its
    // number in. The last entry has no successor. A version at index 1 leads to the step at index
    // 2.
    if (at < 1 || at + 1 >= steps.size())
        return Finding::Unknown;
    nextStep = steps.at(at + 1);
    return Finding::Step;
}

void frmConvCheck::tick() {
    if (checked_)
        return;
    // Set before probe and the message boxes, because a modal box runs its own event loop in which
    // tick could be entered again.
    checked_ = true;
    Timer1->stop();

    QString next;
    switch (probe(next)) {
    case Finding::Step: {
        if (forms::msgBox(texts::kUpdateQuestion.arg(next), forms::vbYesNo + forms::vbExclamation) !=
            forms::vbYes) {
            // Should the terminator return, _Exit ends the process at once, without running static
            // destructors.
            app::context().terminator(0);
            std::_Exit(0);
        }
        // Created without a parent, so it outlives this window. It is shown first because Qt by
        // default quits when the last visible window closes. The checker's connection is closed
        // before the user can start the step on the converter's own.
        auto* converter = new frmConv(next);
        converter->show();
        connection_.close();
        close();
        return;
    }
    case Finding::Current: {
        auto* menu = new core::frmSelector;
        menu->show();
        connection_.close();
        close();
        return;
    }
    case Finding::Unknown:
        forms::msgBox(texts::kUpgradeProgram, forms::vbCritical);
        app::context().terminator(0);
        std::_Exit(0);
    case Finding::ConnectionFailed:
        if (forms::msgBox(texts::kConnectionFailed, forms::vbYesNo + forms::vbExclamation) != forms::vbYes) {
            app::context().terminator(0);
            std::_Exit(0);
        }
        // The user edits the settings file and starts the program again.
        fileOpener()(QUrl::fromLocalFile(app::programFile(QString::fromUtf16(core::kSettingsFileName))));
        close();
        return;
    case Finding::LockFileRefused:
        // Told in its own words (the lock file and what to do); the program ends without the
        // fatal message, as nothing went wrong in it.
        core::TellMendableRefusal(lockFileRefusal_);
        app::context().terminator(0);
        std::_Exit(0);
    case Finding::Failed:
        core::FatalErrorExit();
    }
}

QWidget* openConvCheck() {
    auto* checker = new frmConvCheck;
    checker->show();
    return checker;
}

void registerWindows() {
    core::frmSplash::setCheckerOpener(&openConvCheck);
}

} // namespace upgrade
