/*
 * Builds a patient list window from its table and runs its life: one connection, one list
 * recordset that the grid shows, and the labels derived from it. The constructor builds the
 * controls, then the menus, then loads; a load and a change of mode both open the mode's statement
 * through openList and then call showMode, which needs that list open. Later activations requery
 * the same recordset. Closing detaches the grid and drops the recordsets before the connection
 * goes. An application-wide event filter gives the window F5, Esc and the menu keys ahead of its
 * controls.
 */
#include "lists/listform.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "core/settingsfile.h"
#include "lists/launch.h"
#include "lists/texts.h"
#include "platform/forms/activation.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/gridmodel.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/placement.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lists {

namespace {

// The object names are looked up at run time: SearchBox finds Option1 by name to choose its input
// mode, so renaming a control here can break code that never mentions its member.
template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The window's client area, 9735 x 5430 twips.
constexpr int kClientWidth = 9735;
// A twip is 1/1440 inch, so at 96 dpi the area is 649 x 362 pixels (9735 / 15 and 5430 / 15).
// buildControls treats it as a minimum, not as the exact size.
constexpr int kClientHeight = 5430;

} // namespace

// The order matters: buildMenus fills the menu bar that buildControls creates, and the load writes
// to the labels and the grid and disables mnuFileOpen. An error the load lets through leaves the
// constructor, so the caller gets no window.
ListForm::ListForm(Kind kind, QWidget* parent) : QWidget(parent), table_(windowTable(kind)) {
    setObjectName(QString::fromLatin1(table_.objectName));
    // Closing destroys the object, so a pointer to this window must not be kept past its close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildControls();
    buildMenus();
    // Key preview: the window sees each key of its controls first.
    qApp->installEventFilter(this);
    forms::watchActivation(this, [this] { activated(); });

    load();
}

// The members, list_ among them, are destroyed before the QWidget base deletes the child widgets.
// The grid therefore has to let go of the recordset here, or it would outlive what it points to.
// After a normal close it is already detached and the call changes nothing.
ListForm::~ListForm() {
    qApp->removeEventFilter(this);
    DataGrid1->setRecordset(nullptr);
}

void ListForm::buildControls() {
    auto* outer = new QVBoxLayout(this);
    menuBar = named(new QMenuBar(this), "menuBar");
    outer->setMenuBar(menuBar);

    Frame1 = named(new QGroupBox(table_.modes.first().label, this), "Frame1");
    DataGrid1 = named(new forms::DataGrid(Frame1), "DataGrid1");
    DataGrid1->setToolTip(texts::kGridTip);
    // The header buttons above the grid are its column heads.
    DataGrid1->verticalHeader()->hide();
    DataGrid1->horizontalHeader()->hide();
    // The grid is hidden while a list is read or exported; its place stays, and the header
    // buttons stay in their row above it.
    QSizePolicy keepPlace = DataGrid1->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    DataGrid1->setSizePolicy(keepPlace);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    // The cells start inside the grid's frame, so the button row is indented by the same width to
    // keep each button over its column.
    buttons->setContentsMargins(DataGrid1->frameWidth(), 0, 0, 0);
    for (const Column& c : table_.columns) {
        if (c.button == nullptr)
            continue;
        auto* b = named(new QPushButton(c.buttonCaption.isEmpty() ? c.grid.caption : c.buttonCaption, Frame1),
                        c.button);
        b->setFixedWidth(DataGrid1->pixels(c.grid.width));
        // A click on a head leaves the focus where it was, so sorting does not take the user out
        // of the search box or the grid.
        b->setFocusPolicy(Qt::NoFocus);
        if (c.sortField.isEmpty())
            b->setToolTip(texts::kNoSortTip);
        else
            connect(b, &QPushButton::clicked, this, [this, field = c.sortField] { toggleSort(field); });
        headerButtons.append(b);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setSpacing(0);
    frameLayout->addLayout(buttons);
    frameLayout->addWidget(DataGrid1, 1);
    outer->addWidget(Frame1, 1);

    Shape1 = named(new QFrame(this), "Shape1");
    Shape1->setFrameShape(QFrame::StyledPanel);
    auto* strip = new QHBoxLayout(Shape1);
    strip->setContentsMargins(8, 2, 8, 2);
    Label1 = named(new QLabel(texts::kLabel1, Shape1), "Label1");
    strip->addWidget(Label1);
    // Label2 and Label3 stay nullptr in a window without averages; showMode tests the same flag
    // before it touches them.
    if (table_.averages) {
        Label2 = named(new forms::Label(Shape1), "Label2");
        Label2->setText(texts::kLabel2);
        Label2->setDisplayFormat(forms::DisplayFormat::number(texts::kAverageAgeFormat));
        Label3 = named(new forms::Label(Shape1), "Label3");
        Label3->setText(texts::kLabel3);
        Label3->setDisplayFormat(forms::DisplayFormat::number(texts::kAverageDaysFormat));
        strip->addSpacing(24);
        strip->addWidget(Label2);
        strip->addSpacing(24);
        strip->addWidget(Label3);
    }
    strip->addStretch();
    outer->addWidget(Shape1);

    // The search row sits either directly in the window or inside Shape2. Its controls share one
    // parent in both cases, which is what makes Qt treat the two radio buttons as mutually
    // exclusive.
    QWidget* rowParent = this;
    if (table_.searchStrip) {
        Shape2 = named(new QFrame(this), "Shape2");
        Shape2->setFrameShape(QFrame::StyledPanel);
        rowParent = Shape2;
    }
    Text1 = named(new SearchBox(rowParent), "Text1");
    Option1 = named(new QRadioButton(texts::kOption1, rowParent), "Option1");
    Option2 = named(new QRadioButton(texts::kOption2, rowParent), "Option2");
    // The kana search is the default; search() reads these two buttons to decide which column the
    // text is compared with.
    Option2->setChecked(true);
    cmdFilter = named(new QPushButton(texts::kFilter, rowParent), "cmdFilter");
    cmdReset = named(new QPushButton(texts::kReset, rowParent), "cmdReset");
    Command1 = named(new QPushButton(texts::kClose, rowParent), "Command1");
    auto* row = new QHBoxLayout;
    row->addWidget(Text1, 1);
    row->addWidget(Option1);
    row->addWidget(Option2);
    row->addWidget(cmdFilter);
    row->addWidget(cmdReset);
    row->addWidget(Command1);
    if (Shape2 != nullptr) {
        Shape2->setLayout(row);
        outer->addWidget(Shape2);
    } else {
        outer->addLayout(row);
    }

    setTabOrder(DataGrid1, Text1);
    setTabOrder(Text1, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, cmdFilter);
    setTabOrder(cmdFilter, cmdReset);
    setTabOrder(cmdReset, Command1);

    // The signal comes only for a valid cell, so Open becomes available once a row has been
    // picked, and only if an editor is registered. The item is looked up at the press because the
    // menus do not exist yet when this connection is made.
    connect(DataGrid1, &QAbstractItemView::pressed, this, [this] {
        if (QAction* open = menuItem(QStringLiteral("mnuFileOpen"));
            open != nullptr && commands::openRecordEditor)
            open->setEnabled(true);
    });
    connect(DataGrid1, &QAbstractItemView::doubleClicked, this, [this] { openRecord(); });
    connect(DataGrid1, &forms::DataGrid::enterPressed, this, [this] {
        try {
            openRecord();
        } catch (const db::Error&) {
            // The key handlers go on after any error.
        }
    });
    connect(Text1, &SearchBox::enterPressed, this, [this] {
        try {
            search();
        } catch (const db::Error&) {
        }
    });
    connect(cmdFilter, &QPushButton::clicked, this, [this] { search(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { load(); });
    connect(Command1, &QPushButton::clicked, this, [this] { core::unloadWindow(this); });

    const QSize client(DataGrid1->pixels(kClientWidth), DataGrid1->pixels(kClientHeight));
    // The larger of the layout's own need and the client area wins in each direction, so long
    // captions or large fonts widen the window instead of being cut off.
    setFixedSize(sizeHint().expandedTo(client));
    forms::placeInWorkArea(this); // centred on the screen when first shown
}

QString ListForm::modeLabel() const {
    return table_.modes.at(mode_).label;
}

QVariant ListForm::currentValue(const QString& field) const {
    return DataGrid1->gridModel()->currentValue(field);
}
QString ListForm::currentText(const QString& field) const {
    return DataGrid1->gridModel()->currentText(field);
}

// openList empties list_ before it opens the next recordset, so an open that throws leaves nothing
// here until a later load succeeds. Callers then get a db::Error they already handle instead of a
// null dereference.
db::Recordset& ListForm::list() {
    if (!list_) {
        constexpr long long kObjectClosed = 3704;
        throw db::Error(kObjectClosed,
                        QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。"));
    }
    return *list_;
}

void ListForm::requeryList() {
    list().requery();
    DataGrid1->refresh();
}

void ListForm::currentRowFailed(const db::Error& error) {
    if (error.number() != forms::kGridNoCurrentRow)
        core::FatalErrorExit();
    forms::msgBox(texts::kNoCurrentData, forms::vbCritical);
    DataGrid1->show();
    forms::setBusy(false);
}

namespace {
QList<forms::GridColumn> gridColumns(const WindowTable& t) {
    QList<forms::GridColumn> columns;
    for (const Column& c : t.columns)
        columns.append(c.grid);
    return columns;
}
} // namespace

// Steps shared by the load and a change of mode, once the mode's list is open: captions, count,
// averages.
void ListForm::showMode(int mode) {
    // Set before the captions so that modeLabel() agrees with the list now open. The mode is an
    // index into table_.modes, and at() requires it to be in range.
    mode_ = mode;
    const Mode& m = table_.modes.at(mode);
    setWindowTitle(core::listCaption(core::HospitalData(connection_).name, m.label));
    if (table_.framesMode)
        Frame1->setTitle(m.label);
    Label1->setText(texts::countLabel(list().recordCount()));
    if (table_.averages) {
        averages_ = std::make_unique<db::Recordset>(connection_, m.averages());
        // With no row to read, both labels get an empty QVariant, so no averages of the previous
        // mode stay on screen.
        const bool any = averages_->recordCount() > 0;
        Label2->setValue(any ? averages_->value(QStringLiteral("平均年齢")) : QVariant());
        Label3->setValue(any ? averages_->value(QStringLiteral("平均入院日数")) : QVariant());
    }
}

// The table decides who deals with a failure: either the program ends here, or the db::Error goes
// on to the caller, which may be the constructor, the reset button or F5.
void ListForm::load() {
    if (!table_.loadEndsFatally) {
        loadSteps();
        return;
    }
    try {
        loadSteps();
    } catch (const db::Error&) {
        core::FatalErrorExit();
    }
}

void ListForm::loadSteps() {
    forms::setBusy(true);
    // A reload keeps the window's connection while the settings file still names its database: a
    // new connection to the same file would only derive the key again.
    if (!connection_.isOpen() || connection_.path() != core::ReadDatabasePath())
        connection_ = core::OpenOwnConnection();
    // A load returns to the first mode whichever was shown, matching showMode(0) below. The
    // recordset is a new one, so a search filter or a sort set on the old one is gone; this is how
    // the reset button clears a search.
    openList(table_.modes.first().statement());
    // A freshly read list has no row picked by the user, so Open waits for the next press in the
    // grid.
    if (QAction* open = menuItem(QStringLiteral("mnuFileOpen")))
        open->setEnabled(false);
    showMode(0);
    forms::setBusy(false);
    DataGrid1->show();
}

// Unlike load(), a failure here ends the program in every window, whatever loadEndsFatally says.
void ListForm::applyListMode(int mode) {
    DataGrid1->hide();
    forms::setBusy(true);
    try {
        openList(table_.modes.at(mode).statement());
        // The item is used without a null test: a table that sets modeDisablesOpen must also have
        // mnuFileOpen in its menu.
        if (table_.modeDisablesOpen)
            menuItem(QStringLiteral("mnuFileOpen"))->setEnabled(false);
        showMode(mode);
    } catch (const db::Error&) {
        core::FatalErrorExit();
    }
    forms::setBusy(false);
    DataGrid1->show();
}

void ListForm::openList(const QString& statement) {
    // The rows of the list shown are let go before the new ones are read: a list is held once.
    DataGrid1->setRecordset(nullptr);
    // The grid holds only a plain pointer, so it is detached above before the recordset is
    // destroyed. If the next line throws, the grid stays empty and list() reports a closed object.
    list_.reset();
    list_ = std::make_unique<db::Recordset>(connection_, statement);
    DataGrid1->setRecordset(list_.get(), gridColumns(table_));
}

void ListForm::activated() {
    // The first activation follows the load at once: its rows are current already. Any later one
    // re-reads the whole list, which the user waits for.
    if (firstActivation_) {
        firstActivation_ = false;
    } else {
        forms::setBusy(true);
        requeryList();
        forms::setBusy(false);
    }
    DataGrid1->show();
}

void ListForm::switchListWindow(Kind target) {
    DataGrid1->hide();
    forms::setBusy(true);
    // The target is shown before this window unloads, so the program never has no window.
    if (const core::WindowOpener open = core::listWindowOpener(target))
        open();
    core::unloadWindow(this);
}

// The slot is filled by registerCommands; while it is empty, a double click or Enter in the grid
// does nothing.
void ListForm::openRecord() {
    if (commands::openRecordEditor)
        commands::openRecordEditor(*this);
}

void ListForm::closeEvent(QCloseEvent* event) {
    // A second close event must not release everything again. The flag also stops eventFilter from
    // acting on keys that arrive between the close and the deletion of the window. The recordsets
    // go before the connection they were opened on.
    if (!unloaded_) {
        unloaded_ = true;
        DataGrid1->setRecordset(nullptr);
        list_.reset();
        averages_.reset();
        episodes_.reset();
        examinations_.reset();
        core::CloseOwnConnection(connection_);
        core::UnloadSettingsWindow();
    }
    event->accept();
}

bool ListForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees the events of every window; keys for other
    // windows, dialogs opened from here included, pass through untouched.
    if (w == nullptr || w->window() != this || unloaded_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = shortcuts_.contains(QKeySequence(key->keyCombination()));
    // Qt first offers a shortcut key to the focused control as ShortcutOverride, and a control
    // that accepts it gets the key as plain input. Ignoring the event and stopping it here leaves
    // the key to the menu.
    if (type == QEvent::ShortcutOverride) {
        // The menus see their keys before any control: a text box or the grid must not keep
        // Ctrl+A or Ctrl+E for itself.
        if (menuKey) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (menuKey)
        return true; // the key of a disabled item does nothing
    if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
        try {
            load();
        } catch (const db::Error&) {
            // F5 goes on after any error; the load stops where it failed.
        }
        return true;
    }
    // Esc goes through the button's click, so it takes the same way out as the mouse.
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        Command1->click();
        return true;
    }
    return false;
}

} // namespace lists
