/*
 * Builds the program's main menu in one pass: widgets, layout, placement, button connections, then
 * the database load. Three buttons open list windows, the fourth the settings window, and a
 * clickable label the web site. The window holds its own connection from construction until it
 * closes, and a version binding on that connection feeds one label. A failed load leads to the
 * fatal exit instead of a half-filled menu.
 */
#include "core/frmselector.h"

#include "core/conventions.h"
#include "core/frmabout.h"
#include "core/hospitaldata.h"
#include "core/launch.h"
#include "core/picture.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/forms/placement.h"
#include "platform/forms/textbox.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

namespace {

QPushButton* listButton(QWidget* parent, const char* name, const QString& caption, const QString& tip) {
    auto* b = named(new QPushButton(caption, parent), name);
    b->setToolTip(tip);
    b->setMinimumHeight(b->sizeHint().height() + 8);
    // The width follows the caption in the current font: a caption 60 pixels wide gives a button
    // at least 100 wide.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 40);
    return b;
}
} // namespace

frmSelector::frmSelector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSelector"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::kProductTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = named(new QLabel(texts::kProductTitle, this), "Label1");
    QFont heading = Label1->font();
    heading.setPointSizeF(heading.pointSizeF() * 2);
    heading.setBold(true);
    Label1->setFont(heading);
    Picture1 = named(new QLabel(this), "Picture1");
    Picture1->setPixmap(productPicture(64));
    Picture1->setToolTip(texts::kSelectorPictureTip);
    Command1 = listButton(this, "Command1", texts::kSelectorInPts, texts::kSelectorInPtsTip);
    Command2 = listButton(this, "Command2", texts::kSelectorOutPts, texts::kSelectorOutPtsTip);
    Command3 = listButton(this, "Command3", texts::kSelectorAllPts, texts::kSelectorAllPtsTip);
    Command4 = listButton(this, "Command4", texts::kSelectorOptions, texts::kSelectorOptionsTip);
    Label3 = named(new QLabel(texts::kDatabaseVersionLabel, this), "Label3");
    Label4 = named(new forms::Label(this), "Label4");
    Label4->setText(texts::kUnboundVersion);
    Label2 = named(new QLabel(this), "Label2");
    Label5 = named(new QLabel(texts::kSelectorUpdateLink, this), "Label5");
    Label5->setStyleSheet(QStringLiteral("color: red;"));
    Label5->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter() picks the mouse release out of the label's
    // events.
    Label5->installEventFilter(this);
    auto* line = named(new QFrame(this), "Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* head = new QHBoxLayout;
    head->addWidget(Picture1);
    head->addWidget(Label1, 1);
    auto* versions = new QHBoxLayout;
    versions->addWidget(Label3);
    versions->addWidget(Label4);
    versions->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(Command1);
    outer->addWidget(Command2);
    outer->addWidget(Command3);
    outer->addWidget(Command4);
    outer->addWidget(line);
    outer->addLayout(versions);
    outer->addWidget(Label2);
    outer->addWidget(Label5);
    // Ties the window to the layout's size hint, so it still fits when load() later puts longer
    // text in the version labels.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    // Comes after adjustSize(), because centring needs the final size.
    forms::placeInWorkArea(this); // centred on the screen

    connect(Command1, &QPushButton::clicked, this, [this] { OpenListWindow(ListWindow::InPts, this); });
    connect(Command2, &QPushButton::clicked, this, [this] { OpenListWindow(ListWindow::OutPts, this); });
    connect(Command3, &QPushButton::clicked, this, [this] { OpenListWindow(ListWindow::AllPts, this); });
    // Modal: the call returns once the settings window is closed, and the menu stays open beneath
    // it.
    connect(Command4, &QPushButton::clicked, this, [this] { OpenSettingsWindow(this); });
    // Must follow the creation of Label4 and Label2, which it fills.
    load();
}

// After a normal close this is the second unload(), as closeEvent() has already run one; it also
// covers a window deleted without being closed.
frmSelector::~frmSelector() { unload(); }

void frmSelector::load() {
    try {
        connection_ = OpenOwnConnection();
        version_.open(connection_, Label4);
        Label2->setText(texts::kProgramVersionLabel + ProgramVersion());
    } catch (const std::exception&) {
        FatalErrorExit();
    }
}

void frmSelector::unload() {
    // The binding works on connection_, so it is closed before the connection is.
    version_.close();
    CloseOwnConnection(connection_);
}

void frmSelector::closeEvent(QCloseEvent* e) {
    unload();
    e->accept();
}

bool frmSelector::eventFilter(QObject* watched, QEvent* event) {
    // The type test comes before the cast, which is valid only for mouse events.
    if (watched == Label5 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenSiteTopPage(this);
        // Consumes the release, so the label does not handle it too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace core
