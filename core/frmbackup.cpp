#include "core/frmbackup.h"

#include "core/conventions.h"
#include "core/frmselector.h"
#include "core/launch.h"
#include "core/maintenance.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/data/password.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/placement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace core {

namespace {

QString programsFileDialog(QWidget* parent, bool save, const QString& proposed) {
    const std::unique_ptr<QFileDialog> d = createBackupFileDialog(parent, save, proposed);
    return d->exec() == QDialog::Accepted ? d->selectedFiles().value(0) : QString();
}

FileDialog& fileDialog() {
    static FileDialog dialog = &programsFileDialog;
    return dialog;
}

// The dialog's size on a screen of 1366 by 768 pixels with a task bar: its list's columns whole.
constexpr QSize kFileDialogSize(900, 540);

// The width of a window whose caption shows whole in a title bar, in the bold type title bars use,
// beside the window menu and three buttons.
int captionWidth(const QWidget* window) {
    constexpr int kTitleBarControls = 150;
    QFont title = window->font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(window->windowTitle()) + kTitleBarControls;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void showMainMenu() {
    (new frmSelector)->show();
}

// The errors of a maintenance step that leave the window open for another try: a file another
// copy of the program or another program holds, a file busy on another PC, a full disk (nothing
// changed), or a copy refused because it would lose data (told in its own words, as is a lock
// file this user may not write).
bool reportRecoverable(const db::Error& e) {
    if (TellFileBusy(e, BusyOutcome::NothingChanged))
        return true;
    if (e.number() == kErrPermissionDenied || e.number() == db::kCannotOpenFile) {
        forms::msgBox(texts::kFileInUse, forms::vbCritical);
        return true;
    }
    if (e.number() == db::kDiskFull) {
        forms::msgBox(texts::kDiskFull, forms::vbCritical);
        return true;
    }
    if (e.number() == db::kFileAccess || e.number() == db::kLockFile) {
        forms::msgBox(e.message(), forms::vbCritical);
        return true;
    }
    return false;
}

QString password() {
    return db::installationPassword(app::programFolder());
}

} // namespace

void setFileDialog(FileDialog dialog) {
    fileDialog() = dialog ? std::move(dialog) : FileDialog(&programsFileDialog);
}

std::unique_ptr<QFileDialog> createBackupFileDialog(QWidget* parent, bool save, const QString& proposed) {
    auto d = std::make_unique<QFileDialog>(parent);
    d->setOption(QFileDialog::HideNameFilterDetails);
    // The restore may read any file the clerk once wrote a backup to, whatever its name.
    d->setNameFilters(save ? QStringList{texts::kBackupFilter} : QStringList{texts::kBackupFilter, texts::kAllFilesFilter});
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension is written as a database file, so that the message and
    // the restore dialog name and list the very file written.
    if (save)
        d->setDefaultSuffix(texts::kBackupSuffix);
    if (!proposed.isEmpty())
        d->selectFile(proposed);
    QSize size = kFileDialogSize;
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    d->resize(size);
    // The details list: the name takes the room the size, type and date leave.
    for (QTreeView* details : d->findChildren<QTreeView*>()) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column,
                                         column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    return d;
}

// ---- frmBackup ------------------------------------------------------------------------------------

frmBackup::frmBackup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmBackup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::kCaptionBackup);
    Command1 = button(texts::kBackupSave, "Command1", this);
    Command3 = button(texts::kBackupRestore, "Command3", this);
    Command2 = button(texts::kMaintenanceCancel, "Command2", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Command1);
    layout->addWidget(Command3);
    layout->addWidget(Command2);
    // Narrower than its caption, the window would have it cut short in its title bar.
    setFixedSize(sizeHint().expandedTo(QSize(captionWidth(this), 0)));
    // Centred, as the main menu it stands in for: its file dialogs open over it, there.
    forms::placeInWorkArea(this);
    connect(Command1, &QPushButton::clicked, this, &frmBackup::backup);
    connect(Command3, &QPushButton::clicked, this, &frmBackup::restore);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void frmBackup::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        Command2->click();
    else
        QWidget::keyPressEvent(e);
}

void frmBackup::closeEvent(QCloseEvent* e) {
    showMainMenu(); // before this window goes, so the program never passes through zero windows
    QWidget::closeEvent(e);
}

void frmBackup::backup() {
    copyThroughDialog(true, [](const QString& path) {
        backupDatabase(ReadDatabasePath(), password(), path);
        return texts::kBackupSaved.arg(path);
    });
}

void frmBackup::restore() {
    copyThroughDialog(false, [](const QString& path) {
        const QString kept = restoreDatabase(ReadDatabasePath(), password(), path,
                                             restoreSafetyCopyPath(app::programFolder(), app::now().date()));
        QString message = texts::kBackupRestored.arg(path);
        if (!kept.isEmpty())
            message += u'\r' + texts::kRestoreSafetyCopy.arg(QDir::toNativeSeparators(kept));
        return message;
    });
}

// Both buttons: hourglass, the dialog, the copy, its message; an empty path or a done copy closes
// the window, a refused write leaves it open for another try, anything else ends the program.
void frmBackup::copyThroughDialog(bool save, const std::function<QString(const QString&)>& copy) {
    forms::setBusy(true);
    try {
        const QString path =
            fileDialog()(this, save, save ? proposedBackupName(app::now().date()) : QString());
        if (!path.isEmpty()) {
            // The file itself: folder + base + ".MDB" whenever it bears the dialogs' suffix, and
            // never a name that is not on the disk.
            forms::msgBox(copy(path));
        }
    } catch (const db::Error& e) {
        forms::setBusy(false);
        if (reportRecoverable(e))
            return;
        FatalErrorExit();
    }
    forms::setBusy(false);
    close();
}

// ---- frmOptimization ------------------------------------------------------------------------------

frmOptimization::frmOptimization(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmOptimization"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::kCaptionOptimization);
    Label1 = new QLabel(texts::kOptimizationLabel, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Command1 = button(texts::kOptimizationStart, "Command1", this);
    Command2 = button(texts::kMaintenanceCancel, "Command2", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    Label1->setMinimumWidth(fontMetrics().horizontalAdvance(texts::kOptimizationLabel) / 2);
    forms::placeInWorkArea(this); // centred, its messages over it
    connect(Command1, &QPushButton::clicked, this, &frmOptimization::compact);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void frmOptimization::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        Command2->click();
    else
        QWidget::keyPressEvent(e);
}

void frmOptimization::closeEvent(QCloseEvent* e) {
    showMainMenu();
    QWidget::closeEvent(e);
}

void frmOptimization::compact() {
    forms::setBusy(true);
    QString kept;
    try {
        compactDatabase(ReadDatabasePath(), password(), app::programFolder(), &kept);
    } catch (const db::Error& e) {
        forms::setBusy(false);
        // The copy of the database as it was, kept after the failure: the clerk learns where.
        if (!kept.isEmpty())
            forms::msgBox(texts::kOptimizationKeptCopy.arg(QDir::toNativeSeparators(kept)), forms::vbExclamation);
        // A refusal changes nothing and leaves no work file: the window says why and stays.
        if (e.number() == kErrDestinationExists) {
            forms::msgBox(texts::kOptimizationLeftOver, forms::vbCritical);
            return;
        }
        if (reportRecoverable(e))
            return;
        FatalErrorExit();
    }
    close();
    forms::setBusy(false);
}

// ---- Registration ---------------------------------------------------------------------------------

namespace {
template <typename Window> QWidget* openMaintenance() {
    auto* w = new Window;
    w->show();
    CloseAllForMaintenance(); // once this window stands, so the program never runs out of windows
    return w;
}
} // namespace

void registerMaintenanceWindows() {
    setMaintenanceWindowOpener(MaintenanceWindow::Backup, &openMaintenance<frmBackup>);
    setMaintenanceWindowOpener(MaintenanceWindow::Optimization, &openMaintenance<frmOptimization>);
}

} // namespace core
