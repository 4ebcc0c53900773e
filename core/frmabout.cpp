/*
 * Builds the about box and fills it from the database and the program's version numbers. The
 * constructor makes the controls first and then calls load(), which opens a connection of the
 * dialog's own and binds the version label through VersionBinding. Closing, done() and the
 * destructor each call unload(), which lets go of the binding before the connection it reads
 * through.
 */
#include "core/frmabout.h"

#include "core/conventions.h"
#include "core/picture.h"
#include "core/settingsfile.h"
#include "core/texts.h"
#include "platform/forms/activation.h"
#include "platform/forms/textbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// The binder works on a plain pointer, so this struct keeps the recordset alive for as long as the
// label is bound.
void VersionBinding::open(const db::Connection& c, forms::Label* label) {
    recordset = std::make_unique<db::Recordset>(c, QStringLiteral("SELECT * FROM バージョン"), QVariantList{},
                                                db::CursorType::Dynamic);
    binder.setRecordset(recordset.get());
    binder.bind(label, QStringLiteral("バージョン"));
}

// The binder is detached before the recordset is destroyed, or it would be left pointing at a dead
// one.
void VersionBinding::close() {
    binder.setRecordset(nullptr);
    recordset.reset();
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    // A window of the program: the list that opened it requeries when it is active again.
    forms::watchActivation(this, [] {});
    setWindowTitle(texts::kCaptionAbout);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    picIcon = named(new QLabel(this), "picIcon");
    picIcon->setPixmap(productPicture(48));
    picIcon->setAlignment(Qt::AlignTop);
    lblTitle = named(new QLabel(texts::kProductTitle, this), "lblTitle");
    QFont title = lblTitle->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblTitle->setFont(title);
    lblDescription = named(new QLabel(texts::kAboutDescription, this), "lblDescription");
    lblDescription->setWordWrap(true);
    Label1 = named(new QLabel(texts::kAboutNotice, this), "Label1");
    Label1->setWordWrap(true);
    Label2 = named(new QLabel(texts::kDatabaseVersionLabel, this), "Label2");
    Label3 = named(new forms::Label(this), "Label3");
    Label3->setText(texts::kUnboundVersion);
    lblVersion = named(new QLabel(this), "lblVersion");
    auto* line = named(new QFrame(this), "Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    cmdOK = named(new QPushButton(texts::kAboutOk, this), "cmdOK");
    cmdOK->setDefault(true); // Enter presses it; Esc reaches done() through reject()

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblDescription);
    text->addWidget(Label1);
    auto* versions = new QHBoxLayout;
    versions->addWidget(Label2);
    versions->addWidget(Label3);
    versions->addStretch();
    text->addLayout(versions);
    text->addWidget(lblVersion);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(line);
    outer->addLayout(buttons);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label has no firm width of its own. Two thirds of the one-line width, 400 for
    // a text 600 wide, breaks the description over lines without making the box narrow.
    lblDescription->setMinimumWidth(fontMetrics().horizontalAdvance(texts::kAboutDescription) * 2 / 3);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last, as it binds Label3 and writes lblVersion, which must exist by then.
    load();
}

frmAbout::~frmAbout() { unload(); }

void frmAbout::load() {
    try {
        connection_ = OpenOwnConnection();
        version_.open(connection_, Label3);
        lblVersion->setText(texts::kProgramVersionLabel + ProgramVersion());
    } catch (const std::exception&) {
        // Does not return, so the constructor never leaves a half-loaded box behind. Of these
        // three list windows, those that are loaded get closed.
        FatalErrorExit(loadedWindows({QStringLiteral("frmInPts"), QStringLiteral("frmAllPts"), QStringLiteral("frmOutPts")}));
    }
}

// Can run several times for one box: closing it passes through closeEvent, then done() by way of
// reject(), then the destructor. Whatever is added here must bear repetition.
void frmAbout::unload() {
    version_.close();
    CloseOwnConnection(connection_);
}

void frmAbout::closeEvent(QCloseEvent* e) {
    unload();
    QDialog::closeEvent(e);
}

void frmAbout::done(int r) {
    unload();
    QDialog::done(r);
}

} // namespace core
