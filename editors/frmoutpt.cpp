/*
 * Builds the outpatient record window from its form tables, then styles it and connects its rules.
 * Controls are registered in controls_ while the body is built, and the styling, the binding and
 * the report menu all find them there by name. At load the controls are bound in the tables'
 * order, after which the caption, the hospital data and the era labels are filled in. Check5 and
 * Check15 share one block of case inputs, so ticking either shows the block, disables the other
 * box and changes the text of Label43.
 */
#include "editors/frmoutpt.h"

#include "core/conventions.h"
#include "editors/frmoutpt_tables.h"
#include "editors/reportfields.h"
#include "editors/rules.h"
#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

namespace editors {

using forms::CheckBox;

namespace {

// Label43 has the blue panel; the red is shared by the history box and the reservation band.
const QColor kLightBlue(0xC0, 0xE0, 0xFF);
const QColor kLightRed(0xFF, 0xC8, 0xC8);

} // namespace

// The pointers can be fetched only after buildBody has registered the controls. The menu and the
// status bar are made before buildFrame because it takes them as arguments.
frmOutPt::frmOutPt(QWidget* opener)
    : RecordEditor(opener, {QStringLiteral("frmOutPt"), texts::kKindOutPt, db::CursorType::Static,
                            texts::kMenuFileSaveAllPt}) {
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text4 = control<forms::TextBox>("Text4");
    Text60 = control<forms::TextBox>("Text60");
    Label43 = control<QLabel>("Label43");
    Check5 = control<CheckBox>("Check5");
    Check15 = control<CheckBox>("Check15");
    DTPicker1 = control<forms::DTPicker>("DTPicker1");
    DTPicker5 = control<forms::DTPicker>("DTPicker5");
    DTPicker6 = control<forms::DTPicker>("DTPicker6");

    StatusBar1 = buildClockStatusBar();

    buildFrame(body, {buildReportMenu()}, StatusBar1);
    styleControls();
    wire();
    resize(900, 680);
}

QWidget* frmOutPt::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildForm(SSTab1, outpt::tabCaptions(), outpt::frames(), outpt::controls(), outpt::dateTipFrames(),
              controls_);

    // The hidden hospital-data boxes the official forms are filled from.
    addHospitalBoxes(this, controls_, outpt::kHospitalBoxes);
    return SSTab1;
}

QMenu* frmOutPt::buildReportMenu() {
    mnuReport = new QMenu(texts::kMenuReport, this);
    mnuReport->setObjectName(QStringLiteral("mnuReport"));
    // The callback reads the controls when it is called, not when the menu is built, so a report
    // gets the values on screen at that time.
    buildPrintMenu(mnuReport, this, outpt::reportMenu(),
                   [this](const ReportTexts& out) { SetReportOutPtFields(out); });
    // These entries are created under their object names but kept invisible. A caption of a single
    // hyphen stands for a separator.
    for (const PrintMenuItem& item : outpt::hiddenReportItems()) {
        const QString caption = QString::fromUtf16(item.caption);
        QAction* a = caption == u"-" ? mnuReport->addSeparator() : mnuReport->addAction(caption);
        a->setObjectName(QString::fromLatin1(item.name));
        a->setVisible(false);
    }
    return mnuReport;
}

// The field table names its controls as text, and the first callback turns each name into the
// widget. The method is const: it passes values out and changes nothing in the window.
void frmOutPt::SetReportOutPtFields(const ReportTexts& out) const {
    SendReportFields(
        outpt::reportFields(), [this](const char* name) { return control(name); }, out);
}

void frmOutPt::styleControls() {
    // The chart ID is shown, not edited: red 12-point type on the button face, without a border,
    // a tab stop or Japanese input; the kind of patient at the right on its light-blue panel.
    auto* text3 = control<forms::TextBox>("Text3");
    text3->setReadOnly(true);
    text3->setFrame(false);
    text3->setFocusPolicy(Qt::ClickFocus);
    text3->setAttribute(Qt::WA_InputMethodEnabled, false);
    text3->setDisplayFormat(forms::DisplayFormat::number(texts::kChartIdFormat));
    QFont big = text3->font();
    big.setPointSize(12);
    text3->setFont(big);
    text3->setMaximumWidth(220);
    setColor(text3, QPalette::Text, Qt::red);
    setColor(text3, QPalette::Base, text3->palette().color(QPalette::Button));
    // A stretch right after the chart ID pushes the rest of the row to the right edge: with the
    // box at index 0 it goes in at index 1. The cast gives null if the first item is not a box
    // layout, and the row is then left as it is.
    if (auto* row = qobject_cast<QBoxLayout*>(text3->parentWidget()->layout()->itemAt(0)->layout()))
        row->insertStretch(row->indexOf(text3) + 1, 1);
    Label43->setAutoFillBackground(true);
    // Label43 changes its text with the case type. A minimum of twice the width of the liaison
    // text keeps the panel from shrinking around a short one.
    Label43->setMinimumWidth(Label43->fontMetrics().horizontalAdvance(texts::kLabelLiaison) * 2);
    setColor(Label43, QPalette::Window, kLightBlue);

    Text60->setFocusPolicy(Qt::ClickFocus);
    Text60->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* postal = control<forms::TextBox>("Text10");
    postal->setMaxLength(8);
    // The zeros keep leading digits, so 600001 is displayed as 060-0001. The backslash makes the
    // hyphen a literal character.
    postal->setDisplayFormat(forms::DisplayFormat::number(QStringLiteral("000\\-0000;;_")));
    ime::setModes(this, outpt::inputModes(), ime::Mode::On);
    auto* insurance = control<forms::MemoBox>("Text19");
    insurance->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two lines plus 12 pixels, 44 with a line spacing of 16. The height is fixed, so the layout
    // can neither stretch nor squeeze the box.
    insurance->setFixedHeight(insurance->fontMetrics().lineSpacing() * 2 + 12);

    // The history of illness, allergies and handicaps stands out in red.
    auto* history = control<forms::MemoBox>("Text17");
    setColor(history, QPalette::Base, kLightRed);
    if (QLabel* label = labelOf(history))
        setColor(label, QPalette::WindowText, Qt::red);

    // The start and end dates stand one above the other beside their case boxes.
    const int caseWidth = std::max(Check5->sizeHint().width(), Check15->sizeHint().width());
    Check5->setMinimumWidth(caseWidth);
    Check15->setMinimumWidth(caseWidth);

    bandReservationRow();
}

// The reservation row of 今回の診療情報 stands on a light-red band.
void frmOutPt::bandReservationRow() {
    QWidget* frame = control("Frame17");
    auto* frameLayout = qobject_cast<QBoxLayout*>(frame->layout());
    for (int i = 0; i < frameLayout->count(); ++i) {
        QLayout* row = frameLayout->itemAt(i)->layout();
        // Items that are widgets or spacers have no layout and are passed over. The row sought is
        // the one that holds Check19 directly; indexOf gives -1 for the rest.
        if (row == nullptr || row->indexOf(control("Check19")) < 0)
            continue;
        // The row must be detached before it is reused, since setLayout refuses a layout that
        // still belongs to another one. setLayout then makes the row's widgets children of the
        // band, and inserting the band at the same index keeps the row's place.
        frameLayout->takeAt(i);
        row->setParent(nullptr);
        auto* band = new QFrame(frame);
        band->setObjectName(QStringLiteral("Shape2"));
        band->setAutoFillBackground(true);
        setColor(band, QPalette::Window, kLightRed);
        row->setContentsMargins(6, 2, 6, 2);
        band->setLayout(row);
        frameLayout->insertWidget(i, band);
        // Leaves at once: the row has been found, and the layout being walked has just been
        // changed.
        return;
    }
}

void frmOutPt::wire() {
    // As designed: the case block hidden, the head boxes' inputs disabled.
    for (const char* name : outpt::caseBlock())
        control(name)->hide();
    // The rules are connected before any record is bound, so ticks that arrive from the record
    // enable their inputs as clicks do.
    wireEnablingRules(this, controls_, outpt::enablingRules());
    connect(Check5, &CheckBox::valueChanged, this, [this] { Check5_Click(); });
    connect(Check15, &CheckBox::valueChanged, this, [this] { Check15_Click(); });
    wireEraLabels(this, controls_, outpt::eraPairs(), DTPicker1, Text60);
    // Each guard needs both dates of the case, so the window supplies it instead of the picker,
    // and its bool result goes back to the picker being edited.
    DTPicker5->setGuard([this] { return DTPicker5_EditGuard(); });
    DTPicker6->setGuard([this] { return DTPicker6_EditGuard(); });
}

// ---- Load -------------------------------------------------------------------------------------

void frmOutPt::bindControls() {
    // The callback is given the control's name, and the age is refreshed at the birth date, as
    // Text60 shows a value derived from it.
    bindInOrder(outpt::bindingOrder(), outpt::controls(), outpt::lookups(), [this](const QString& name) {
        if (name == u"DTPicker1")
            core::showAge(DTPicker1, Text60);
    });
}

// Set once: editing the name or the case boxes leaves it until the next opening.
QString frmOutPt::loadCaption() const {
    // Reads the name and the case box from the controls, so it gives the right text only after
    // bindControls has filled them.
    return core::editorCaption(Text2->text(), Check5->isTicked() ? texts::kKindLiaison : texts::kKindOutPt);
}

void frmOutPt::afterCaption() {
    Check15->setEnabled(!Check5->isTicked());
    fillHospitalBoxes(controls_, outpt::kHospitalBoxes, connection());
    setEraLabels(controls_, outpt::eraPairs());
    Check5_Click();
}

// ---- Case type: liaison or palliative, not both ------------------------------------------------

void frmOutPt::caseTypeClick(CheckBox* check, CheckBox* other, const QString& kind) {
    // Hiding keeps the block's values: they are saved with the record.
    const bool ticked = check->isTicked();
    // One block serves both case types. Ticking Check5 shows it, disables Check15 and writes the
    // liaison text; unticking hides it, enables Check15 and puts the plain outpatient text back.
    for (const char* name : outpt::caseBlock())
        control(name)->setVisible(ticked);
    other->setEnabled(!ticked);
    Label43->setText(ticked ? kind : texts::kLabelOutPt);
}

void frmOutPt::Check5_Click() {
    caseTypeClick(Check5, Check15, texts::kLabelLiaison);
}

void frmOutPt::Check15_Click() {
    caseTypeClick(Check15, Check5, texts::kLabelKanwa);
}

// ---- Date pickers -----------------------------------------------------------------------------

bool frmOutPt::DTPicker5_EditGuard() {
    // The edited picker is passed first and its counterpart second, here the start date and then
    // the end date. The end date's guard below passes them the other way round and takes no
    // message text.
    return startDateGuard(DTPicker5, DTPicker6, texts::kFinishedCase);
}

bool frmOutPt::DTPicker6_EditGuard() {
    return endDateGuard(DTPicker6, DTPicker5);
}

} // namespace editors
