/*
 * Carries a record editor from construction to unload. A derived editor lays out its window
 * through buildFrame(); load() then opens a connection, adds missing rows, opens the joined
 * record, hands it to the binder and lets bindControls() fill the controls. The save commands
 * write through that same binder. The close commands, Esc and the window's own close button meet
 * in closeEvent(), where unload() detaches the binder before it frees the recordsets and the
 * connection. The destructor covers an editor that was never closed.
 */
#include "editors/recordeditor.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "core/settingsfile.h"
#include "editors/nameentry.h"
#include "editors/saving.h"
#include "editors/statements.h"
#include "editors/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/placement.h"
#include "platform/forms/textbox.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace editors {

// No Qt parent is given, so the opener does not own the editor; it is remembered through a guarded
// pointer that turns null if the opener goes first. Since the window deletes itself on close, it
// has to be created with new.
RecordEditor::RecordEditor(QWidget* opener, Setup setup)
    : QDialog(nullptr), opener_(opener), setup_(std::move(setup)) {
    setObjectName(setup_.objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The list that opened the editor requeries when it is active again after this window.
    forms::watchActivation(this, [] {});
    forms::placeInWorkArea(this);
}

// After a close or a refused load unload() has already run and returns at once. What it throws is
// dropped here, because an exception leaving a destructor would terminate the program.
RecordEditor::~RecordEditor() {
    try {
        unload(); // deleted without a close: the connection still closes
    } catch (...) {
    }
}

void RecordEditor::buildFrame(QWidget* body, const QList<QMenu*>& ownMenus, QStatusBar* statusBar) {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    mnuFile = menuBar->addMenu(texts::kMenuFile);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSave = mnuFile->addAction(setup_.fileSaveCaption);
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileClose = mnuFile->addAction(texts::kMenuFileClose);
    mnuFileClose->setObjectName(QStringLiteral("mnuFileClose"));
    mnuFileClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuFileExit = mnuFile->addAction(texts::kMenuFileExit);
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    for (QMenu* m : ownMenus)
        menuBar->addMenu(m);
    mnuHelp = menuBar->addMenu(texts::kMenuHelp);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpIndex = mnuHelp->addAction(texts::kMenuHelpIndex);
    mnuHelpIndex->setObjectName(QStringLiteral("mnuHelpIndex"));
    mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpStep"));
    mnuHelpKovLu = mnuHelp->addAction(texts::kMenuHelpKovLu);
    mnuHelpKovLu->setObjectName(QStringLiteral("mnuHelpKovLu"));

    Command3 = new QPushButton(texts::kCommand3, this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(texts::kCommand2, this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(texts::kCommand1, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {Command3, Command2, Command1}) {
        b->setAutoDefault(false); // Enter in a box presses no button
        // The width follows the caption in the current font: 60 pixels of text give a minimum of
        // 92.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 32);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 0);
    layout->setSpacing(4);
    layout->setMenuBar(menuBar);
    layout->addWidget(body, 1);
    layout->addLayout(buttons);
    if (statusBar != nullptr) {
        // A bar from buildClockStatusBar() arrives without a parent; from here on the editor owns
        // it and, through it, its timer.
        statusBar->setParent(this);
        statusBar->setSizeGripEnabled(false);
        layout->addWidget(statusBar);
    }

    connect(mnuFileSave, &QAction::triggered, this, [this] { mnuFileSave_Click(); });
    connect(mnuFileClose, &QAction::triggered, this, [this] { mnuFileClose_Click(); });
    connect(mnuFileExit, &QAction::triggered, this, [this] { mnuFileExit_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { mnuFileSave_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { mnuFileClose_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { mnuFileExit_Click(); });
    connect(mnuHelpIndex, &QAction::triggered, this, [this] { core::OpenOnlineHelp(this); });
    connect(mnuHelpKovLu, &QAction::triggered, this, [this] { core::ShowAboutBox(this); });

    if (Text4 != nullptr) {
        new NameEntry(Text2, Text4, this);
        Text4->setFocusPolicy(Qt::ClickFocus); // no tab stop: Tab passes it by
    }
    Text1->hide();
}

bool RecordEditor::load(const QVariant& key) {
    forms::setBusy(true);
    try {
        connection_ = core::OpenOwnConnection();
        addMissingRows(key);
        record_ =
            std::make_unique<db::Recordset>(connection_, recordStatement(), QVariantList{key}, setup_.cursor);
        // The binder needs its recordset before bindControls(), since a binding loads its control
        // at once. The caption comes after the bindings for the same reason: loadCaption() reads
        // the name out of Text2.
        binder_.setRecordset(record_.get());
        bindControls();
        setWindowTitle(loadCaption());
        afterCaption();
    } catch (const std::exception& e) {
        if (core::TellFileBusy(e, busyAtLoad())) {
            // Frees what the load had opened so far; the destructor then finds nothing left to do.
            unload();
            return false;
        }
        core::FatalErrorExit(windowsUnloadedByFailedLoad());
    }
    forms::setBusy(false);
    return true;
}

void RecordEditor::addMissingRows(const QVariant& key) {
    // Read first: the insert takes the file for writing even when it adds nothing.
    if (connection_.scalar(db::sqlText(sql::kExaminationMissing), {key}).toLongLong() > 0)
        connection_.execute(db::sqlText(sql::kAddMissingExamination), {key});
}

// An override has to take the key as its single bound value, as load() passes nothing else.
QString RecordEditor::recordStatement() const {
    return db::sqlText(sql::kEpisodeRecordByKey);
}

QString RecordEditor::loadCaption() const {
    return core::editorCaption(Text2->text(), setup_.kind);
}

QList<QPointer<QWidget>> RecordEditor::windowsUnloadedByFailedLoad() {
    return {opener_, QPointer<QWidget>(this)};
}

void RecordEditor::bind(forms::Bindable* control, const QString& column) {
    binder_.bind(control, column);
}

void RecordEditor::bindCombo(forms::DataCombo* combo, const QString& statement, const QString& boundColumn,
                             const QString& listField, const QString& column) {
    // The recordset is held through a pointer of its own, so a growing lookups_ moves only the
    // pointers and the row sources of earlier combos stay valid. The list is set first so that it
    // is in place when the binding loads the value.
    auto& lookup = lookups_.emplace_back(std::make_unique<db::Recordset>(connection_, statement));
    combo->setRowSource(*lookup, boundColumn, listField);
    binder_.bind(combo, column);
}

QStatusBar* RecordEditor::buildClockStatusBar() {
    auto* bar = new QStatusBar;
    bar->setObjectName(QStringLiteral("StatusBar1"));
    QList<QLabel*> panels;
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setMinimumWidth(i == 0 ? 200 : 90);
        panel->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(panel, i == 0 ? 1 : 0);
        panels.append(panel);
    }
    // The panel pointers are copied into the lambda, which outlives this function; labels and
    // timer are children of the bar and go with it. The clock is read once per tick so that time
    // and date agree at midnight.
    const auto tick = [panels] {
        const QDateTime now = app::now();
        panels[1]->setText(now.toString(QStringLiteral("H:mm")));
        panels[2]->setText(now.toString(QStringLiteral("yyyy/MM/dd")));
    };
    auto* timer = new QTimer(bar);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, bar, tick);
    timer->start();
    tick();
    return bar;
}

void RecordEditor::bindInOrder(const QList<const char*>& order, const QList<ControlSpec>& controls,
                               const QList<Lookup>& lookups,
                               const std::function<void(const QString&)>& afterEach) {
    // Controls are found by object name among the editor's children, so buildFrame() must have run
    // and the names must match exactly. A name that also stands in `lookups` must belong to a
    // DataCombo, and `afterEach` must hold a function, since calling an empty one throws.
    for (const char* name : order) {
        const QString n = QString::fromLatin1(name);
        const auto described = std::find_if(controls.begin(), controls.end(),
                                            [&](const ControlSpec& c) { return n == QLatin1String(c.name); });
        // A misspelt name, or a control without a column, stops the load here and does not leave a
        // box silently unbound.
        if (described == controls.end() || described->column == nullptr)
            throw db::Error(db::kUnspecified, QStringLiteral("%1 is bound to no column").arg(n));
        const QString column = QString::fromUtf16(described->column);
        const auto lookup = std::find_if(lookups.begin(), lookups.end(),
                                         [&](const Lookup& l) { return n == QLatin1String(l.combo); });
        if (lookup != lookups.end())
            bindCombo(findChild<forms::DataCombo*>(n), QString::fromUtf16(lookup->statement),
                      QString::fromUtf16(lookup->boundColumn), QString::fromUtf16(lookup->listField), column);
        else
            bind(dynamic_cast<forms::Bindable*>(findChild<QWidget*>(n)), column);
        afterEach(n);
    }
}

// ---- Saving and closing -----------------------------------------------------------------------

void RecordEditor::mnuFileSave_Click() {
    try {
        SaveRecord(binder_);
    } catch (const std::exception& e) {
        if (core::TellFileBusy(e)) // the editor stays open with its edits for another try
            return;
        // std::current_exception() has the exception only inside the handler; it passes it on with
        // its original type.
        SaveSizeError(std::current_exception());
    }
}

void RecordEditor::mnuFileClose_Click() {
    forms::setBusy(true);
    try {
        // Saving comes first, as close() drops whatever is still pending; a busy file ends the
        // command before close() is reached.
        SaveRecord(binder_);
    } catch (const std::exception& e) {
        if (core::TellFileBusy(e))
            return;
        SaveSizeError(std::current_exception());
    }
    close();
    forms::setBusy(false);
}

// Saves nothing and asks nothing: pending edits are dropped by the unload that close() sets off.
void RecordEditor::mnuFileExit_Click() {
    forms::setBusy(true);
    close();
    forms::setBusy(false);
}

void RecordEditor::reject() {
    // Esc takes the same path as the button and the menu's exit; buildFrame() must have made the
    // button.
    Command1->click();
}

void RecordEditor::unload() {
    if (unloaded_)
        return;
    // Set before the work, so a step that throws is not tried again by the destructor.
    unloaded_ = true;
    // The connection goes with its recordsets; a pending edit goes unsaved.
    binder_.setRecordset(nullptr);
    lookups_.clear();
    record_.reset();
    core::CloseOwnConnection(connection_);
    if (unloadsSettingsWindow_)
        core::UnloadSettingsWindow();
}

void RecordEditor::closeEvent(QCloseEvent* event) {
    try {
        unload();
    } catch (const std::exception&) {
        SaveSizeError(std::current_exception());
    }
    // done() is called directly because QDialog's own closeEvent() would call reject(), which here
    // clicks Command1 and so asks for another close. It also ends the modal loop the opener waits
    // in, even when the unload has failed.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

} // namespace editors
