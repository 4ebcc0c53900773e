/*
 * Builds the inpatient editor from the inpt tables and connects its date pickers, enabling rules
 * and print menu. The constructor makes the widgets first, since the member pointers, the menu's
 * callback and the wiring all find them through controls_. At load, bindControls() fills the bound
 * controls and the age; afterCaption() then adds the hospital data and era labels. Printing reads
 * the values back out of those same controls.
 */
#include "editors/frminpt.h"

#include "core/conventions.h"
#include "editors/frminpt_tables.h"
#include "editors/reportfields.h"
#include "editors/rules.h"
#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace editors {

frmInPt::frmInPt(QWidget* opener)
    : RecordEditor(opener, {QStringLiteral("frmInPt"), texts::kKindInPt, db::CursorType::Dynamic,
                            texts::kMenuFileSave}) {
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text4 = control<forms::TextBox>("Text4");
    Text37 = control<forms::TextBox>("Text37");
    DTPicker1 = control<forms::DTPicker>("DTPicker1");
    DTPicker5 = control<forms::DTPicker>("DTPicker5");
    DTPicker6 = control<forms::DTPicker>("DTPicker6");

    StatusBar1 = buildClockStatusBar();

    // The print menu is created as an argument, so it exists before the frame is put together.
    buildFrame(body, {buildReportMenu()}, StatusBar1);
    wire();
    resize(900, 680);
}

// The hospital boxes join controls_ after the form's own widgets, so the print routine finds both
// kinds by name. They stay empty until afterCaption() fills them.
QWidget* frmInPt::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildForm(SSTab1, inpt::tabCaptions(), inpt::frames(), inpt::controls(), inpt::dateTipFrames(),
              controls_);

    // The hidden hospital-data boxes the official forms are filled from.
    addHospitalBoxes(this, controls_, inpt::kHospitalBoxes);
    return SSTab1;
}

QMenu* frmInPt::buildReportMenu() {
    mnuReport = new QMenu(texts::kMenuReport, this);
    mnuReport->setObjectName(QStringLiteral("mnuReport"));
    // The callback captures this window, which also owns the menu as its parent.
    buildPrintMenu(mnuReport, this, inpt::reportMenu(),
                   [this](const ReportTexts& out) { SetReportInPtFields(out); });
    return mnuReport;
}

// Looks up each control at the moment of the call, so edits not yet saved go into the form as
// well.
void frmInPt::SetReportInPtFields(const ReportTexts& out) const {
    SendReportFields(
        inpt::reportFields(), [this](const char* name) { return control(name); }, out);
}

void frmInPt::wire() {
    // The calculated age is reachable by click but is no tab stop.
    Text37->setFocusPolicy(Qt::ClickFocus);
    auto* text3 = control<forms::TextBox>("Text3");
    text3->setReadOnly(true);
    text3->setMaximumWidth(220);
    text3->setFocusPolicy(Qt::ClickFocus);
    text3->setDisplayFormat(forms::DisplayFormat::number(texts::kChartIdFormat));
    auto* postal = control<forms::TextBox>("Text10");
    // Leaves room for seven digits and a hyphen, as in 123-4567.
    postal->setMaxLength(8);
    ime::setModes(this, inpt::inputModes(), ime::Mode::On);

    wireEnablingRules(this, controls_, inpt::enablingRules());
    for (const inpt::EraPair& pair : inpt::eraPairs()) {
        auto* picker = control<forms::DTPicker>(pair.picker);
        connect(picker, &forms::DTPicker::focusGained, this, [this, picker] { pickerFocusEvent(picker); });
        connect(picker, &forms::DTPicker::focusLost, this, [this, picker] { pickerFocusEvent(picker); });
    }
    DTPicker5->setGuard([this] { return DTPicker5_MouseDown(); });
    DTPicker6->setGuard([this] { return DTPicker6_MouseDown(); });
}

// ---- Load -------------------------------------------------------------------------------------

void frmInPt::bindControls() {
    // Text37 is the unbound age box in this editor; in frmAllPt the age is in Text5, and Text37 is
    // bound to a column. Don't carry the name over from one to the other.
    bindInOrder(inpt::bindingOrder(), inpt::controls(), inpt::lookups(), [this](const QString& name) {
        if (name == u"DTPicker1")
            core::showAge(DTPicker1, Text37);
    });
}

void frmInPt::afterCaption() {
    // Needs the connection, so it runs at load and not in the constructor.
    fillHospitalBoxes(controls_, inpt::kHospitalBoxes, connection());
    // Loading brings no focus event, so the era labels are all set once here.
    setEraLabels(controls_, inpt::eraPairs());
}

// ---- Events -----------------------------------------------------------------------------------

void frmInPt::pickerFocusEvent(forms::DTPicker* picker) {
    // Runs at focus gain and loss alike, so label and age follow an edit once the picker is left.
    setEraLabel(controls_, inpt::eraPairs(), picker);
    if (picker == DTPicker1)
        core::showAge(DTPicker1, Text37);
}

// The answer goes straight back to the picker: true lets the press or key through, false stops it.
bool frmInPt::DTPicker5_MouseDown() {
    return startDateGuard(DTPicker5, DTPicker6, texts::kFinishedRecord);
}

bool frmInPt::DTPicker6_MouseDown() {
    return endDateGuard(DTPicker6, DTPicker5);
}

} // namespace editors
