#include "editors/frmkanwapt.h"

#include "core/conventions.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/reportfields.h"
#include "editors/rules.h"
#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace editors {

using forms::CheckBox;

namespace {

// The row of `layout` (a layout of rows) that holds `w`, taken out of it.
QLayout* takeRowOf(QLayout* layout, QWidget* w) {
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* row = layout->itemAt(i)->layout(); row != nullptr && row->indexOf(w) >= 0)
            return layout->takeAt(i)->layout();
    return nullptr;
}

} // namespace

frmKanwaPt::frmKanwaPt(QWidget* opener)
    : RecordEditor(opener, {QStringLiteral("frmKanwaPt"), texts::kKindKanwaPt, db::CursorType::Static,
                            texts::kMenuFileSaveAllPt}) {
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text4 = control<forms::TextBox>("Text4");
    Text5 = control<forms::TextBox>("Text5");
    Label1 = control<QLabel>("Label1");
    Check5 = control<CheckBox>("Check5");
    Check15 = control<CheckBox>("Check15");
    DTPicker1 = control<forms::DTPicker>("DTPicker1");
    DTPicker5 = control<forms::DTPicker>("DTPicker5");
    DTPicker6 = control<forms::DTPicker>("DTPicker6");

    StatusBar1 = buildClockStatusBar();

    buildFrame(body, {buildReportMenu()}, StatusBar1);
    shapeControls();
    wire();
    resize(960, 680);
}

// ---- Layout -----------------------------------------------------------------------------------

QWidget* frmKanwaPt::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildForm(SSTab1, kanwa::tabCaptions(), kanwa::frames(), kanwa::controls(), kanwa::dateTipFrames(),
              controls_);

    // The hidden hospital-data boxes the official forms are filled from.
    addHospitalBoxes(this, controls_, kanwa::kHospitalBoxes);
    arrangeTabs();
    return SSTab1;
}

// What the form builder does not lay out by itself.
void frmKanwaPt::arrangeTabs() {
    // The kind of case at the top right of 基本情報, the chart ID at its left.
    QBoxLayout* strip = rowsOf(control("Text3")->parentWidget());
    if (auto* row = qobject_cast<QBoxLayout*>(strip->itemAt(0)->layout()))
        row->insertStretch(row->indexOf(control("Label1")), 1);

    // Pain, psychiatric symptoms and laxatives stand inside the treatment frame, below its policy.
    auto* treatment = control<QGroupBox>("Frame20");
    if (QLayout* inner =
            takeRowOf(treatment->parentWidget()->layout(), control(kanwa::kInnerTreatmentFrames[0])))
        rowsOf(treatment)->addLayout(inner, 3);

    // The disclosures to the patient and to the family side by side, where the first stood.
    QBoxLayout* rows = rowsOf(control("Frame19"));
    const int at = rows->indexOf(labelOf(control(kanwa::kDisclosures[0])));
    auto* pair = new QGridLayout;
    for (int column = 0; column < 2; ++column) {
        QWidget* memo = control(kanwa::kDisclosures[column]);
        QLabel* label = labelOf(memo);
        rows->removeWidget(label);
        rows->removeWidget(memo);
        pair->addWidget(label, 0, column);
        pair->addWidget(memo, 1, column);
    }
    pair->setRowStretch(1, 1);
    rows->insertLayout(at, pair, 1);
}

QMenu* frmKanwaPt::buildReportMenu() {
    mnuReport = new QMenu(texts::kMenuReport, this);
    mnuReport->setObjectName(QStringLiteral("mnuReport"));
    buildPrintMenu(mnuReport, this, kanwa::reportMenu(),
                   [this](const ReportTexts& out) { SetReportKanwaFields(out); });
    return mnuReport;
}

void frmKanwaPt::shapeControls() {
    // The chart ID is shown, not edited: red on the button face, outside the tab order.
    auto* text3 = control<forms::TextBox>("Text3");
    text3->setReadOnly(true);
    text3->setFocusPolicy(Qt::ClickFocus);
    text3->setMaximumWidth(220);
    text3->setDisplayFormat(forms::DisplayFormat::number(texts::kChartIdFormat));
    setColor(text3, QPalette::Text, Qt::red);
    setColor(text3, QPalette::Base, text3->palette().color(QPalette::Button));
    // The kind of case in its light-blue box.
    Label1->setAutoFillBackground(true);
    setColor(Label1, QPalette::Window, QColor(0xC0, 0xE0, 0xFF));
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(texts::kLabelLiaison) + 32);
    Text5->setFocusPolicy(Qt::ClickFocus);

    auto* postal = control<forms::TextBox>("Text10");
    postal->setMaxLength(8);
    postal->setDisplayFormat(forms::DisplayFormat::number(QStringLiteral("000\\-0000;;_")));
    ime::setModes(this, kanwa::inputModes(), ime::Mode::On);
    auto* insurance = control<forms::MemoBox>("Text19");
    insurance->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    insurance->setFixedHeight(insurance->fontMetrics().lineSpacing() * 2 + 12);

    // The history with allergies and contraindicated drugs stands out: red caption, pale red box.
    auto* history = control<forms::MemoBox>("Text17");
    setColor(history, QPalette::Base, QColor(0xFF, 0xE0, 0xE0));
    if (QLabel* label = labelOf(history))
        setColor(label, QPalette::WindowText, Qt::red);

    // As designed: the palliative box never shown; of the case block, the department and the
    // captions hidden until a case box's rule shows the block.
    Check15->hide();
    for (const char* name : {"DataCombo12", "Label45", "Label42", "Label46"})
        control(name)->hide();
}

void frmKanwaPt::wire() {
    connect(Check5, &CheckBox::valueChanged, this, [this] { Check5_Click(); });
    connect(Check15, &CheckBox::valueChanged, this, [this] { Check15_Click(); });
    wireEnablingRules(this, controls_, kanwa::enablingRules());
    wireEraLabels(this, controls_, kanwa::eraPairs(), DTPicker1, Text5);
    DTPicker5->setGuard([this] { return DTPicker5_EditGuard(); });
    DTPicker6->setGuard([this] { return DTPicker6_EditGuard(); });
}

// ---- Load -------------------------------------------------------------------------------------

void frmKanwaPt::bindControls() {
    bindInOrder(kanwa::bindingOrder(), kanwa::controls(), kanwa::lookups(), [this](const QString& name) {
        if (name == u"DTPicker1")
            core::showAge(DTPicker1, Text5);
    });
}

void frmKanwaPt::afterCaption() {
    // Whichever case box's rule ran last, the liaison box stays usable only for a liaison case.
    Check15->setEnabled(!Check5->isTicked());
    Check5->setEnabled(Check5->isTicked());
    fillHospitalBoxes(controls_, kanwa::kHospitalBoxes, connection());
    setEraLabels(controls_, kanwa::eraPairs());
}

// ---- Case kind: liaison or palliative ---------------------------------------------------------

void frmKanwaPt::caseClick(CheckBox* check, CheckBox* other, const QString& ticked, const QString& cleared) {
    for (const char* name : kanwa::caseBlock())
        control(name)->setVisible(check->isTicked());
    other->setEnabled(!check->isTicked());
    Label1->setText(check->isTicked() ? ticked : cleared);
}

void frmKanwaPt::Check5_Click() {
    caseClick(Check5, Check15, texts::kLabelLiaison, texts::kLabelKanwa);
}

void frmKanwaPt::Check15_Click() {
    caseClick(Check15, Check5, texts::kLabelKanwa, texts::kLabelLiaison);
}

// ---- Date pickers -----------------------------------------------------------------------------

bool frmKanwaPt::DTPicker5_EditGuard() {
    return startDateGuard(DTPicker5, DTPicker6, texts::kFinishedCase);
}

bool frmKanwaPt::DTPicker6_EditGuard() {
    return endDateGuard(DTPicker6, DTPicker5);
}

// ---- Printing ---------------------------------------------------------------------------------

void frmKanwaPt::SetReportKanwaFields(const ReportTexts& out) const {
    SendReportFields(
        kanwa::reportFields(), [this](const char* name) { return control(name); }, out);
}

} // namespace editors
