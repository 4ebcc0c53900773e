/*
 * Shows the window that runs one upgrade step on the database and then opens the splash window
 * again. The version picks a row of the layout table, and that row decides the window's name,
 * wording, button order, number of grids and error handling. The update button leads through
 * convert to runConversion and on to UpgradeRestart, while the cancel button only closes the
 * window. The busy cursor set at the start of a conversion is cleared at the very end of the
 * restart.
 */
#include "upgrade/frmconv.h"

#include "core/conventions.h"
#include "core/frmsplash.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/context/appcontext.h"
#include "platform/forms/busycursor.h"
#include "platform/forms/messagebox.h"
#include "upgrade/steps.h"
#include "upgrade/texts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdlib>

namespace upgrade {

namespace {

// clang-format off
constexpr ConverterLayout kLayouts[] = {
    // step      window          update verb  update first  label above  grids  traps errors
    {u"2.086", u"frmConv2086", false,       false,        false,       1,     true},
    {u"2.112", u"frmConv2112", false,       true,         false,       2,     true},
    {u"3.429", u"frmConv3429", false,       false,        false,       2,     true},
    {u"3.902", u"frmConv3902", false,       false,        false,       1,     true},
    {u"5.317", u"frmConv5317", true,        true,         true,        1,     false},
    {u"5.420", u"frmConv5420", true,        false,        true,        1,     false},
    {u"5.601", u"frmConv5601", true,        true,         true,        1,     false},
};
// clang-format on

QTableView* hiddenGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->hide();
    return grid;
}

} // namespace

// The pointer leads into the constant table, so it stays valid and the caller does not own it. An
// unknown version gives null, which the constructor turns into an error.
const ConverterLayout* converterLayout(const QString& version) {
    for (const ConverterLayout& l : kLayouts)
        if (QString::fromUtf16(l.version) == version)
            return &l;
    return nullptr;
}

// The lookup sits in the initializer list, so an unknown version throws before the body runs and
// the body can use layout_ without a check.
frmConv::frmConv(const QString& version, QWidget* parent)
    : QDialog(parent), layout_([&]() -> const ConverterLayout& {
          const ConverterLayout* l = converterLayout(version);
          if (l == nullptr)
              throw db::Error(db::kUnspecified,
                              QStringLiteral("アップデート %1 はありません。").arg(version));
          return *l;
      }()) {
    setObjectName(QString::fromUtf16(layout_.window));
    // The window deletes itself when closed, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(core::texts::kCaptionUpdater);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 =
        new QLabel(texts::kDescription.arg(previousVersion(version), version,
                                           layout_.verbUpdate ? texts::kVerbUpdate : texts::kVerbConvert),
                   this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setWordWrap(true);
    cmdConversion = new QPushButton(texts::kUpdateButton, this);
    cmdConversion->setObjectName(QStringLiteral("cmdConversion"));
    Command1 = new QPushButton(texts::kCancelButton, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter presses the button that has the focus, and the cancel button when none has it.
    cmdConversion->setAutoDefault(true);
    Command1->setAutoDefault(true);
    Command1->setDefault(true);
    DataGrid1 = hiddenGrid(this, QStringLiteral("DataGrid1"));
    if (layout_.grids > 1)
        DataGrid2 = hiddenGrid(this, QStringLiteral("DataGrid2"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdConversion);
    buttons->addWidget(Command1);
    auto* outer = new QVBoxLayout(this);
    if (layout_.labelAbove) {
        outer->addWidget(Label1);
        outer->addLayout(buttons);
    } else {
        outer->addLayout(buttons);
        outer->addWidget(Label1);
    }
    // Sets the tab order and the first focus only; the cancel button stays the default in both
    // cases.
    if (layout_.updateButtonFirst) {
        setTabOrder(cmdConversion, Command1);
        cmdConversion->setFocus();
    } else {
        setTabOrder(Command1, cmdConversion);
        Command1->setFocus();
    }
    setFixedWidth(420);
    setFixedHeight(sizeHint().height());
    // The centre of the window's own rectangle is half its size, so subtracting it from the
    // screen's centre gives the top left corner.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdConversion, &QPushButton::clicked, this, &frmConv::convert);
    connect(Command1, &QPushButton::clicked, this, &frmConv::close);
}

frmConv::~frmConv() = default;

// Escape arrives here in a QDialog; closing instead of hiding takes the same way as the cancel
// button.
void frmConv::reject() {
    close();
}

// QDialog's own handler would call reject(), which here calls close() again, so the event is
// accepted directly.
void frmConv::closeEvent(QCloseEvent* e) {
    e->accept();
}

void frmConv::runConversion() {
    connection_ = core::OpenOwnConnection();
    runStep(connection_, QString::fromUtf16(layout_.version));
    connection_.close();
}

void frmConv::convert() {
    forms::setBusy(true);
    // Layouts that do not trap errors let an exception from the step leave this slot.
    if (!layout_.trapsErrors) {
        runConversion();
    } else {
        try {
            runConversion();
        } catch (const db::Error& e) {
            // The hourglass stays: the program ends.
            if (e.number() != kColumnExists)
                core::FatalErrorExit();
            forms::msgBox(texts::kAlreadyUpdated, forms::vbCritical, texts::kErrorTitle);
            app::context().terminator(1);
            // Ends the process at once even if the terminator returns, so an upgrade that was
            // already done does not reach the restart below.
            std::_Exit(1);
        } catch (const std::exception&) {
            core::FatalErrorExit();
        }
    }
    UpgradeRestart(this);
}

void UpgradeRestart(QWidget* converter) {
    // The splash is shown before the converter closes, because Qt by default quits when the last
    // visible window closes. The converter's deletion waits for the event loop, so it still exists
    // while convert returns.
    auto* splash = new core::frmSplash;
    splash->show();
    converter->close();
    forms::setBusy(false);
}

} // namespace upgrade
