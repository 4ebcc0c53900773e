/*
 * Builds the settings dialog from one table of master specs, loads it, and writes its edits back.
 * The constructor lays out the widgets first and then opens the window's own connection, one
 * recordset for the hospital boxes and one per master grid, in an order that saving relies on.
 * Clicks on a frame choose the one grid that takes input, and deletion acts on that grid. Apply
 * saves and stays open; closing saves, releases the grids, recordsets and connection in that
 * order, and can be refused when the file is busy. The maintenance buttons open their window only
 * after such a close has gone through.
 */
#include "core/frmoptions.h"

#include "core/conventions.h"
#include "core/hospitaldata.h"
#include "core/launch.h"
#include "core/settingsfile.h"
#include "core/statements.h"
#include "core/texts.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/activation.h"
#include "platform/forms/textbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace core {

namespace {

// One master table's tab: which grid shows it, the widget names and the query that fills it. The
// position in kMasters gives the recordset index, while the grid field gives the tab, and the two
// part after grid 5.
struct MasterSpec {
    int grid;
    const char16_t* tab;
    const char* frame;
    const char* label; // the instruction label; none on tab 1
    const char16_t* sql;
    // The caption is what the header shows and the field is the column read, so ICDコード appears as
    // 診断コード. A table with one column leaves the second entry's pointers null, and bindMaster skips
    // it.
    struct {
        const char16_t* caption;
        const char16_t* field;
    } columns[2];
};

// In table order (recordsets 2 to 13). Grid n sits on tab n.
const MasterSpec kMasters[] = {
    {1, u"診断名", "Frame2", nullptr, sql::kDiagnoses,
     {{u"診断コード", u"ICDコード"}, {u"診断名", u"診断名"}}},
    {2, u"主治医", "Frame3", "Label7", sql::kDoctors,
     {{u"主治医", u"主治医"}, {}}},
    {3, u"部屋", "Frame5", "Label8", sql::kRooms,
     {{u"部屋", u"病室番号"}, {}}},
    {4, u"ベッド", "Frame7", "Label9", sql::kBeds,
     {{u"ベッド", u"ベッド番号"}, {}}},
    {5, u"診療科", "Frame9", "Label10", sql::kDepartments,
     {{u"診療科", u"診療科"}, {u"表示順", u"表示順"}}},
    {7, u"入院形態", "Frame13", "Label11", sql::kAdmissionForms,
     {{u"入院形態", u"入院形態"}, {u"略称", u"略称"}}},
    {8, u"介護度", "Frame15", "Label12", sql::kCareLevels, {{u"介護度", u"介護度"}, {}}},
    {9, u"障害者等級", "Frame17", "Label13", sql::kDisabilityGrades,
     {{u"障害者等級", u"障害者等級"}, {}}},
    {10, u"扱別", "Frame19", "Label14", sql::kHandlings, {{u"扱別", u"扱別"}, {}}},
    {11, u"転帰", "Frame21", "Label15", sql::kOutcomes, {{u"転帰", u"転帰"}, {}}},
    {12, u"性別", "Frame23", "Label16", sql::kSexes,
     {{u"性別", u"性別"}, {u"略称", u"略称"}}},
    {13, u"時間外頻度", "Frame25", "Label17", sql::kOutOfHours,
     {{u"時間外頻度", u"時間外頻度"}, {}}},
};

// Looks up by grid number, not by position. An unknown number such as 6 falls back to the first
// entry, so callers must leave out the maintenance tab themselves.
const MasterSpec& masterOf(int grid) {
    for (const MasterSpec& m : kMasters)
        if (m.grid == grid)
            return m;
    return kMasters[0];
}

// The hospital boxes' columns, in the binding order Text1, Text3, Text4, Text5, Text2.
const char16_t* const kHospitalColumns[5] = {u"病院名0", u"診療担当科名", u"郵便番号", u"所在地", u"電話番号"};
// Indexes into both the boxes and kHospitalColumns, where slot 0 is Text1 and slot 4 is Text5. The
// loop therefore binds Text1, Text3, Text4, Text5 and last Text2; the column array itself stays in
// box order.
constexpr int kBindingOrder[5] = {0, 2, 3, 4, 1};

// A save the settings window refuses with its own message, the program going on: the provider's
// general failure, a row another PC changed meanwhile, or a file that stayed locked.
bool isRefusedSave(long long number) {
    // The save handlers ask TellFileBusy first, so a lock is judged here only when that call did
    // not already deal with it.
    return number == db::kUnspecified || number == db::kUpdateConflict || number == db::kLocked;
}

// Postal code and telephone: the digits, "-" and Backspace pass.
bool isPhoneChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; }

// Deletes the grid's current row from the database at once. The new-row line, and a new row not
// yet written, is no record: the provider's general failure, as the window expects.
void deleteCurrentRow(forms::DataGrid* grid) {
    forms::DataGridModel* model = grid->gridModel();
    db::Recordset* rs = model->recordset();
    const int row = model->currentRow();
    // A negative row means the grid has no current row. The error thrown here has the same number
    // as the provider's general failure, so cmdDelete_Click shows both with one message and the
    // program goes on.
    if (row < 0 || model->isNewRowLine(row))
        throw db::Error(db::kUnspecified, texts::kOptionsLastRow);
    if (rs->editMode() == db::EditMode::Editing)
        rs->cancelUpdate(); // the row goes with its unsaved edit
    rs->deleteCurrent();
    // The row was removed through the recordset, behind the grid's back, so the grid has to be
    // told to show the new state.
    grid->refresh();
}

// Room around a button's caption, so that no font cuts it.
void padButton(QPushButton* b) {
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a text box
    // could then trigger one of them, for example the delete button.
    b->setAutoDefault(false);
    // The width follows the font in use: a caption 80 pixels wide gives a button of at least 112.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 32);
}

} // namespace

// 6 is left out because that tab holds the maintenance tools and has no grid.
const std::array<int, 12>& frmOptions::gridNumbers() {
    static const std::array<int, 12> numbers = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13};
    return numbers;
}

// The slot is the grid number itself. 0 and 6 lie within the array but are never filled, so they
// give null; a number past 13 makes at() throw.
forms::DataGrid* frmOptions::grid(int number) const { return grids_.at(number); }
QGroupBox* frmOptions::gridFrame(int number) const { return frames_.at(number); }
// The window keeps ownership. Once the window is unloaded the list is empty and the result is
// null, so a pointer obtained earlier must not be kept beyond that.
db::Recordset* frmOptions::recordset(int index) const {
    return index < static_cast<int>(recordsets_.size()) ? recordsets_[index].get() : nullptr;
}

frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    // A window of the program: the list that opened it requeries when it is active again.
    forms::watchActivation(this, [] {});
    // Qt deletes the window after an accepted close, so it must be created with new and not be
    // used after control returns to the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::kCaptionOptions);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The order matters: load() disables the grids and binds the boxes that build() creates.
    build();
    load();
}

frmOptions::~frmOptions() {
    // An exception leaving a destructor would end the process, so it is swallowed here. After a
    // normal close unload() returns at once.
    try {
        unload(); // deleted without a close (the program's end): still saved
    } catch (...) {
    }
}

// ---- Layout -----------------------------------------------------------------------------------

void frmOptions::build() {
    SSTab1 = named(new QTabWidget(this), "SSTab1");
    SSTab1->setUsesScrollButtons(false);
    SSTab1->addTab(buildHospitalTab(), texts::kOptionsHospitalTab);
    // Tabs are added so that a tab's index equals its grid number: 0 is the hospital page, 6 the
    // maintenance page, 13 the last grid.
    for (int n = 1; n <= 13; ++n) {
        if (n == 6)
            SSTab1->addTab(buildMaintenanceTab(), texts::kOptionsMaintenanceTab);
        else
            SSTab1->addTab(buildMasterTab(n), QString::fromUtf16(masterOf(n).tab));
    }
    cmdDelete = named(new QPushButton(texts::kOptionsDelete, this), "cmdDelete");
    cmdApply = named(new QPushButton(texts::kOptionsApply, this), "cmdApply");
    cmdOK = named(new QPushButton(texts::kOptionsClose, this), "cmdOK");
    for (QPushButton* b : {cmdDelete, cmdApply, cmdOK})
        padButton(b);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTab1, 1);
    outer->addLayout(buttons);
    // Scroll buttons are off, so the window may not get narrower than the whole tab bar plus a
    // margin.
    setMinimumWidth(SSTab1->tabBar()->sizeHint().width() + 40);
    resize(minimumWidth(), 520);

    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    // Goes through closeEvent, so this button saves too, and the window stays when the file is
    // busy.
    connect(cmdOK, &QPushButton::clicked, this, [this] { close(); });
}

QWidget* frmOptions::buildHospitalTab() {
    auto* page = new QWidget;
    auto* frame = named(new QGroupBox(texts::kOptionsHospitalTab, page), "Frame11");
    auto* form = new QGridLayout(frame);
    const QString captions[5] = {texts::kOptionsHospitalName, texts::kOptionsDepartment, texts::kOptionsPostalCode,
                                 texts::kOptionsAddress, texts::kOptionsPhone};
    forms::TextBox* boxes[5];
    for (int i = 0; i < 5; ++i) {
        auto* label = named(new QLabel(captions[i], frame), QStringLiteral("Label%1").arg(i + 1));
        boxes[i] = named(new forms::TextBox(frame), QStringLiteral("Text%1").arg(i + 1));
        label->setBuddy(boxes[i]);
        form->addWidget(label, i, 0);
        form->addWidget(boxes[i], i, 1);
    }
    Text1 = boxes[0];
    Text2 = boxes[1];
    Text3 = boxes[2];
    Text4 = boxes[3];
    Text5 = boxes[4];
    // Text2 is left out, so clicking it keeps the chosen grid enabled. The same filter also checks
    // what is typed into Text3 and Text5.
    for (forms::TextBox* t : {Text1, Text3, Text4, Text5})
        t->installEventFilter(this);

    auto* notes = named(new QGroupBox(page), "Frame1");
    auto* notesLayout = new QVBoxLayout(notes);
    for (auto [name, text] : {std::pair{"Label19", texts::kOptionsLabel19}, std::pair{"Label6", texts::kOptionsLabel6}}) {
        auto* l = named(new QLabel(text, notes), name);
        l->setWordWrap(true);
        notesLayout->addWidget(l);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addWidget(notes);
    layout->addStretch();
    return page;
}

QWidget* frmOptions::buildMasterTab(int n) {
    const MasterSpec& m = masterOf(n);
    auto* page = new QWidget;
    auto* frame = named(new QGroupBox(texts::kOptionsMasterFrame, page), m.frame);
    auto* layout = new QVBoxLayout(frame);
    auto* view = named(new forms::DataGrid(frame), QStringLiteral("DataGrid%1").arg(n));
    view->setEditable(true);
    view->setAllowAddNew(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Until its frame is clicked the grid takes no input (the delete button deletes from the grid
    // the user chose that way), yet it shows its rows as the editable list it is, not greyed out.
    QPalette look = view->palette();
    // Copies the active colours over the disabled ones role by role. NoRole lies inside the
    // numeric range but names no colour.
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        if (role != QPalette::NoRole)
            look.setColor(QPalette::Disabled, QPalette::ColorRole(role),
                          look.color(QPalette::Active, QPalette::ColorRole(role)));
    view->setPalette(look);
    layout->addWidget(view, 1);
    if (m.label != nullptr) {
        auto* label = named(new QLabel(texts::kOptionsInstruction, frame), m.label);
        layout->addWidget(label);
    }
    // Qt passes a mouse event that a disabled widget does not take up to its parent. The frame
    // therefore sees clicks on its disabled grid as well as beside it, which is what lets a click
    // choose the grid.
    frame->installEventFilter(this);
    grids_[n] = view;
    frames_[n] = frame;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(frame);
    return page;
}

QWidget* frmOptions::buildMaintenanceTab() {
    auto* page = new QWidget;
    auto* facts = named(new QGroupBox(texts::kOptionsFrame28, page), "Frame28");
    auto* grid = new QGridLayout(facts);
    const std::pair<const char*, QString> captions[3] = {
        {"Label29", texts::kOptionsPlace}, {"Label28", texts::kOptionsSize}, {"Label27", texts::kOptionsModified}};
    QLabel* values[3] = {Label24 = named(new QLabel(facts), "Label24"), Label25 = named(new QLabel(facts), "Label25"),
                         Label26 = named(new QLabel(facts), "Label26")};
    // The figures in one font: digits followed by Japanese (the size's " バイト") would otherwise be
    // drawn in the Japanese font, narrower than the digits of the path and the date.
    QFont figures = facts->font();
    // Asks which family the font really resolves to and names only that one, in place of a list of
    // alternatives.
    figures.setFamilies({QFontInfo(figures).family()});
    for (int i = 0; i < 3; ++i) {
        values[i]->setFont(figures);
        grid->addWidget(named(new QLabel(captions[i].second, facts), captions[i].first), i, 0, Qt::AlignTop);
        values[i]->setWordWrap(true);
        // Lets the user select the path and figures with the mouse and copy them.
        values[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    auto* tools = named(new QGroupBox(texts::kOptionsFrame27, page), "Frame27");
    auto* toolsLayout = new QGridLayout(tools);
    Command2 = named(new QPushButton(texts::kOptionsBackup, tools), "Command2");
    Command3 = named(new QPushButton(texts::kOptionsOptimize, tools), "Command3");
    toolsLayout->addWidget(Command2, 0, 0);
    toolsLayout->addWidget(named(new QLabel(texts::kOptionsBackupWarning, tools), "Label23"), 0, 1);
    toolsLayout->addWidget(Command3, 1, 0);
    toolsLayout->addWidget(named(new QLabel(texts::kOptionsOptimizeWarning, tools), "Label18"), 1, 1);
    toolsLayout->setColumnStretch(1, 1);
    for (QPushButton* b : {Command2, Command3})
        padButton(b);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(facts);
    layout->addWidget(tools);
    layout->addStretch();
    return page;
}

// ---- Load -------------------------------------------------------------------------------------

void frmOptions::load() {
    try {
        // No grid is chosen at the start, so the delete button only reports that it cannot delete
        // until a frame has been clicked.
        for (int n : gridNumbers())
            grids_[n]->setEnabled(false);
        const QString path = ReadDatabasePath();
        connection_ = OpenOwnConnection();
        // The hospital recordset must come first: save() treats index 0 as the boxes and
        // bindMaster counts from 1. The reference into the vector is good only until the next
        // emplace_back, but the recordset lives on the heap, so the pointer given to the binder
        // survives the vector's growth.
        auto& hospital = recordsets_.emplace_back(
            std::make_unique<db::Recordset>(connection_, QString::fromUtf16(sql::kHospital)));
        hospital_.setRecordset(hospital.get());
        forms::TextBox* boxes[5] = {Text1, Text2, Text3, Text4, Text5};
        for (int i : kBindingOrder)
            hospital_.bind(boxes[i], QString::fromUtf16(kHospitalColumns[i]));
        for (int i = 1; i <= 5; ++i)
            bindMaster(i);
        fillMaintenanceFacts(path);
        for (int i = 6; i <= 12; ++i)
            bindMaster(i);
    } catch (const std::exception&) {
        FatalErrorExit();
    }
}

void frmOptions::bindMaster(int index) {
    // The index is the recordset's place, one ahead of kMasters. Index 5 takes entry 4, which is
    // grid 5, but index 6 takes entry 5, which is grid 7, and index 12 ends at grid 13. Calls must
    // run upwards from 1 so that the recordset appended here lands at that same index.
    const MasterSpec& m = kMasters[index - 1];
    auto& rs = recordsets_.emplace_back(std::make_unique<db::Recordset>(connection_, QString::fromUtf16(m.sql)));
    QList<forms::GridColumn> columns;
    for (const auto& c : m.columns)
        if (c.field != nullptr)
            columns.append({QString::fromUtf16(c.field), QString::fromUtf16(c.caption), -1, Qt::AlignLeft, {}, false});
    // The grid writes an edited row itself when the user leaves it.
    grids_[m.grid]->setRecordset(rs.get(), columns);
}

void frmOptions::fillMaintenanceFacts(const QString& path) {
    // Read once during load; saves made later in this window do not update the figures shown.
    const QFileInfo file(path);
    Label24->setText(path);
    Label25->setText(QString::number(file.size()) + texts::kOptionsBytes);
    Label26->setText(file.lastModified().toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
}

// ---- Grid selection ---------------------------------------------------------------------------

void frmOptions::frameClick(int gridNumber) {
    // Leaves at most one grid enabled, the state cmdDelete_Click reads to find its target. A
    // number without a grid, such as 0, disables them all.
    for (int n : gridNumbers())
        grids_[n]->setEnabled(n == gridNumber);
}

void frmOptions::disableGrids() { frameClick(0); }

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n : gridNumbers())
            if (watched == frames_[n]) {
                forms::DataGrid* grid = grids_[n];
                // Must be read before frameClick, which enables the grid and would make every
                // click look like one on a grid already chosen.
                const bool chosen = grid->isEnabled();
                frameClick(n);
                // The click that chose the grid lands where it was made, as in any list.
                const QPoint at =
                    grid->viewport()->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                if (!chosen && grid->viewport()->rect().contains(at)) {
                    grid->setFocus(Qt::MouseFocusReason);
                    // Below the last row there is no cell; the grid then gets the focus but its
                    // current cell stays as it was.
                    if (const QModelIndex cell = grid->indexAt(at); cell.isValid())
                        grid->setCurrentIndex(cell);
                }
                return false;
            }
        if (watched == Text1 || watched == Text3 || watched == Text4 || watched == Text5)
            disableGrids();
        return false;
    }
    if (watched == Text3 || watched == Text5) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys that produce no text, such as the arrows, pass. "5" and "-" pass, while "a" or
            // a full-width digit beeps and is swallowed.
            if (text.isEmpty() || key->key() == Qt::Key_Backspace || (text.size() == 1 && isPhoneChar(text[0])))
                return false;
            QApplication::beep();
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            // Text from an input method arrives without key presses, so it is filtered separately.
            // Committing "12あ3" beeps and leaves "123", and the event then goes on to the box with
            // the shortened text.
            auto* im = static_cast<QInputMethodEvent*>(event);
            QString kept;
            for (QChar c : im->commitString())
                if (isPhoneChar(c))
                    kept.append(c);
            if (kept.size() != im->commitString().size()) {
                QApplication::beep();
                im->setCommitString(kept);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Delete, save, close ----------------------------------------------------------------------

void frmOptions::cmdDelete_Click() {
    // 0 stands for no chosen grid, which works because grid numbers start at 1.
    int enabled = 0;
    for (int n : gridNumbers())
        if (grids_[n]->isEnabled()) {
            enabled = n;
            break;
        }
    if (enabled == 0) {
        forms::msgBox(texts::kOptionsCannotDelete, forms::vbOKOnly);
        return;
    }
    if (forms::msgBox(texts::kOptionsDeleteQuestion, forms::vbYesNo + forms::vbQuestion) != forms::vbYes)
        return;
    try {
        deleteCurrentRow(grids_[enabled]);
    } catch (const db::Error& e) {
        // Only the general failure is answered with a message; a different database error ends the
        // program.
        if (e.number() != db::kUnspecified)
            FatalErrorExit();
        forms::msgBox(texts::kOptionsLastRow, forms::vbExclamation);
    } catch (const std::exception&) {
        FatalErrorExit();
    }
}

void frmOptions::save(bool moveLast) {
    // Writes in table order and stops at the first exception: if index 3 fails, the hospital
    // record and grids 1 and 2 have already been handled, and grids 4 to 13 have not been tried.
    for (std::size_t i = 0; i < recordsets_.size(); ++i) {
        db::Recordset& rs = *recordsets_[i];
        if (i == 0) {
            hospital_.writeBack(); // only the boxes that changed
            // Without a changed box no edit is pending, and update() is not called.
            if (rs.editMode() != db::EditMode::None)
                rs.update();
        } else {
            // Index 0 is the hospital record, so the master entry is one lower: index 6 saves grid
            // 7.
            grids_[kMasters[i - 1].grid]->gridModel()->saveRow();
        }
        // An empty recordset has no last row to move to.
        if (moveLast && rs.recordCount() > 0)
            rs.moveLast();
    }
}

void frmOptions::cmdApply_Click() {
    try {
        save(false);
    } catch (const db::Error& e) {
        // When this returns true the user has already been told, so the general message is not
        // shown on top. The edits stay in the window for another try.
        if (TellFileBusy(e))
            return;
        if (!isRefusedSave(e.number()))
            FatalErrorExit();
        forms::msgBox(texts::kOptionsSaveFailed, forms::vbExclamation);
    } catch (const std::exception&) {
        FatalErrorExit();
    }
}

void frmOptions::unload() {
    if (unloaded_)
        return;
    // Set before the work starts, so that the destructor after a close, or a failure half way,
    // does not run the unload again.
    unloaded_ = true;
    if (loadedSettingsWindow() == this)
        detachSettingsWindow();
    // The result is ignored: unlike in closeEvent, the window goes from here on whatever the save
    // gave.
    saveBeforeUnload();
    // The grids and the binder hold plain pointers to the recordsets, so they are detached before
    // the recordsets are destroyed. The connection is closed last because the recordsets were
    // opened on it.
    for (int n : gridNumbers())
        if (grids_[n] != nullptr)
            grids_[n]->setRecordset(nullptr);
    hospital_.setRecordset(nullptr);
    for (auto& rs : recordsets_)
        rs.reset();
    recordsets_.clear();
    CloseOwnConnection(connection_);
}

bool frmOptions::saveBeforeUnload() {
    try {
        save(true);
    } catch (const db::Error& e) {
        if (TellFileBusy(e))
            return false;
        if (!isRefusedSave(e.number()))
            FatalErrorExit();
        forms::msgBox(texts::kOptionsSaveFailed, forms::vbExclamation);
    } catch (const std::exception&) {
        FatalErrorExit();
    }
    // True means that closing may go on, not that everything was written: a refused save shown
    // with the message also ends here.
    return true;
}

void frmOptions::closeEvent(QCloseEvent* e) {
    // A save the file refused because another PC is busy with it keeps the window and its edits.
    if (!unloaded_ && !saveBeforeUnload()) {
        e->ignore();
        return;
    }
    unload();
    // Calls done() directly because reject() is overridden below to call close(), which would
    // enter this handler again.
    QDialog::done(QDialog::Rejected);
    e->accept();
}

// Esc arrives here. The base version would hide the dialog without a close event, and the edits
// would be neither saved nor the connection closed.
void frmOptions::reject() { close(); }

void frmOptions::Command2_Click() {
    // False means closeEvent kept the window because the file was busy, so no backup is offered.
    // After a successful close the connection is already released. Deletion is deferred to the
    // event loop, so finishing this handler is still valid.
    if (close())
        OpenMaintenanceWindow(MaintenanceWindow::Backup);
}

void frmOptions::Command3_Click() {
    // The same condition as for the backup: compaction starts only once this window has given up
    // its hold on the database.
    if (close())
        OpenMaintenanceWindow(MaintenanceWindow::Optimization);
}

} // namespace core
