/*
 * Builds the three-tab editor for an episode of either kind and keeps its layout in step with four
 * check boxes. The constructor creates the widgets from the allpt tables, looks them up by name,
 * then wires them; load() later calls back into bindControls() and afterCaption(). Values arriving
 * from the record and clicks by the user go through the same handlers. Check8 and Check9 mirror
 * each other and choose between admission inputs and case boxes, while Check12 and Check15 open
 * one shared case block.
 */
#include "editors/frmallpt.h"

#include "core/conventions.h"
#include "editors/frmallpt_tables.h"
#include "editors/rules.h"
#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/messagebox.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace editors {

using forms::CheckBox;

frmAllPt::frmAllPt(QWidget* opener)
    : RecordEditor(opener, {QStringLiteral("frmAllPt"), texts::kKindAllPt, db::CursorType::Static,
                            texts::kMenuFileSaveAllPt}) {
    // Has to come first: it fills controls_, and each lookup below would give null without it.
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text4 = control<forms::TextBox>("Text4");
    Text5 = control<forms::TextBox>("Text5");
    Check8 = control<CheckBox>("Check8");
    Check9 = control<CheckBox>("Check9");
    Check12 = control<CheckBox>("Check12");
    Check15 = control<CheckBox>("Check15");
    DTPicker1 = control<forms::DTPicker>("DTPicker1");
    DTPicker5 = control<forms::DTPicker>("DTPicker5");
    DTPicker6 = control<forms::DTPicker>("DTPicker6");
    DTPicker7 = control<forms::DTPicker>("DTPicker7");
    DTPicker8 = control<forms::DTPicker>("DTPicker8");

    StatusBar1 = buildClockStatusBar();

    // The empty braces stand where frmInPt passes its print menu.
    buildFrame(body, {}, StatusBar1);
    wire();
    resize(900, 640);
}

// Returns the tab widget as the window's body and, on the way, registers the built widgets in
// controls_ for the lookups by name.
QWidget* frmAllPt::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    buildForm(SSTab1, allpt::tabCaptions(), allpt::frames(), allpt::controls(),
              {QStringLiteral("Frame9"), QStringLiteral("Frame4")}, controls_);
    return SSTab1;
}

void frmAllPt::wire() {
    // The chart ID is shown, not edited: red on the button face, without a border or a tab stop.
    auto* text3 = control<forms::TextBox>("Text3");
    text3->setReadOnly(true);
    text3->setFrame(false);
    text3->setFocusPolicy(Qt::ClickFocus);
    text3->setMaximumWidth(160);
    QPalette red = text3->palette();
    red.setColor(QPalette::Text, Qt::red);
    red.setColor(QPalette::Base, red.color(QPalette::Button));
    text3->setPalette(red);
    // The kind boxes keep beside the chart ID.
    if (auto* row = qobject_cast<QBoxLayout*>(text3->parentWidget()->layout()->itemAt(0)->layout()))
        row->addStretch(1);
    // The age is calculated from the birth date, so the Tab key passes over its box; a click can
    // still focus it.
    Text5->setFocusPolicy(Qt::ClickFocus);

    auto* postal = control<forms::TextBox>("Text10");
    postal->setMaxLength(8);
    // Boxes the table doesn't name switch the input method on at focus.
    ime::setModes(this, allpt::inputModes(), ime::Mode::On);
    auto* insurance = control<forms::MemoBox>("Text19");
    insurance->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two text lines plus 12 pixels: with a line spacing of 18 the box is 48 pixels high.
    insurance->setFixedHeight(insurance->fontMetrics().lineSpacing() * 2 + 12);
    // labelOf() gives null for a control without a label. The palette is changed as a copy, so it
    // has to be set back to take effect.
    if (QLabel* label = labelOf(control("Text17"))) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }

    // As designed: the case boxes and the case block hidden, the application inputs disabled.
    setShown({"Check12", "Check15"}, false);
    setShown(allpt::caseBlock(), false);
    wireEnablingRules(this, controls_, allpt::enablingRules());
    // Connected before load() binds, so a tick read from the record lays out the form just as a
    // click does.
    connect(Check8, &CheckBox::valueChanged, this, [this] { Check8_Click(); });
    connect(Check9, &CheckBox::valueChanged, this, [this] { Check9_Click(); });
    connect(Check12, &CheckBox::valueChanged, this, [this] { Check12_Click(); });
    connect(Check15, &CheckBox::valueChanged, this, [this] { Check15_Click(); });

    // Both focus events are needed: the one at loss picks up a date that was just edited.
    for (const allpt::EraPair& pair : allpt::eraPairs()) {
        auto* picker = control<forms::DTPicker>(pair.picker);
        connect(picker, &forms::DTPicker::focusGained, this, [this, picker] { pickerFocusEvent(picker); });
        connect(picker, &forms::DTPicker::focusLost, this, [this, picker] { pickerFocusEvent(picker); });
    }
    DTPicker5->setGuard([this] { return DTPicker5_MouseDown(); });
    DTPicker6->setGuard([this] { return DTPicker6_MouseDown(); });
    DTPicker7->setGuard([this] { return DTPicker7_MouseDown(); });
    DTPicker8->setGuard([this] { return DTPicker8_MouseDown(); });
}

// Changes visibility only, never a value. Names must belong to built widgets, because the lookup
// result is used without a null check.
void frmAllPt::setShown(const QList<const char*>& names, bool shown) {
    for (const char* name : names)
        control(name)->setVisible(shown);
}

// ---- Load -------------------------------------------------------------------------------------

void frmAllPt::bindControls() {
    // Text5 has no column, and binding brings no focus event, so the age is worked out when the
    // birth date's turn comes.
    bindInOrder(allpt::bindingOrder(), allpt::controls(), allpt::lookups(), [this](const QString& name) {
        if (name == u"DTPicker1")
            core::showAge(DTPicker1, Text5);
    });
}

// Starting with both boxes clear, an outpatient record has already run Check8's handler, and
// clearing Check9 changes nothing. For an admission Check8 stayed clear and nothing has run yet,
// so ticking Check9 does the layout; Check8 is clear already, so its handler stays out and no
// message appears.
void frmAllPt::afterCaption() {
    // An admission gets its layout here: Check9's handler hides and clears the case boxes.
    Check9->setValue(Check8->isTicked() ? CheckBox::Clear : CheckBox::Ticked);
    // Read after the line above, which on an admission has cleared Check12, so Check15 ends up
    // enabled there.
    Check15->setEnabled(!Check12->isTicked());
    setEraLabels(controls_, allpt::eraPairs());
}

// ---- Kind of the episode ----------------------------------------------------------------------
// Each box sets the other to the opposite; the other's handler, run by that change, shows the one
// message when it is the user's box that changed first.

void frmAllPt::Check8_Click() {
    // When the user ticks Check8, clearing Check9 runs Check9_Click, which does the layout and
    // shows the outpatient message before control returns here. Its own setValue on Check8 changes
    // nothing, which ends the cascade.
    if (Check8->isTicked()) {
        Check9->setValue(CheckBox::Clear);
        setShown(allpt::inpatientGroup(), false);
        setShown({"Check12", "Check15"}, true);
    } else {
        Check9->setValue(CheckBox::Ticked);
        setShown(allpt::inpatientGroup(), true);
        setShown({"Check12", "Check15"}, false);
        // Clearing a ticked case box runs caseClick(), which hides the whole case block and
        // enables the other box again.
        Check12->setValue(CheckBox::Clear);
        Check15->setValue(CheckBox::Clear);
        setShown(allpt::caseDates(), false);
        // Reached once per switch: directly when the user clears Check8, or from inside
        // Check9_Click when the user ticks Check9.
        forms::msgBox(texts::kBecomesAdmission, forms::vbInformation);
    }
}

void frmAllPt::Check9_Click() {
    if (Check9->isTicked()) {
        Check8->setValue(CheckBox::Clear);
        setShown(allpt::inpatientGroup(), true);
        setShown({"Check12", "Check15"}, false);
        Check12->setValue(CheckBox::Clear);
        Check15->setValue(CheckBox::Clear);
        setShown(allpt::caseDates(), false);
    } else {
        // If Check8 was ticked first, this changes nothing; if the user cleared Check9, it runs
        // the silent branch of Check8_Click. Either way only the message below appears.
        Check8->setValue(CheckBox::Ticked);
        setShown(allpt::inpatientGroup(), false);
        setShown({"Check12", "Check15"}, true);
        forms::msgBox(texts::kBecomesOutpatient, forms::vbInformation);
    }
}

// ---- Cases: liaison or palliative, not both ----------------------------------------------------

void frmAllPt::caseClick(CheckBox* check, CheckBox* other) {
    // Ticking Check12 shows the block and disables Check15; clearing it hides the block and
    // enables Check15. Because the block follows whichever box changed last, the two must not be
    // ticked together.
    setShown(allpt::caseBlock(), check->isTicked());
    other->setEnabled(!check->isTicked());
}

void frmAllPt::Check12_Click() {
    caseClick(Check12, Check15);
}

void frmAllPt::Check15_Click() {
    caseClick(Check15, Check12);
}

// ---- Date pickers -----------------------------------------------------------------------------

void frmAllPt::pickerFocusEvent(forms::DTPicker* picker) {
    setEraLabel(controls_, allpt::eraPairs(), picker);
    // Only the birth date feeds the age; the other pickers just refresh their era label.
    if (picker == DTPicker1)
        core::showAge(DTPicker1, Text5);
}

// The guards work in pairs, each given its own picker first and its partner second: 5 with 6 for
// the stay, 7 with 8 for the case.
bool frmAllPt::DTPicker5_MouseDown() {
    return startDateGuard(DTPicker5, DTPicker6, texts::kFinishedRecord);
}

bool frmAllPt::DTPicker6_MouseDown() {
    return endDateGuard(DTPicker6, DTPicker5);
}

bool frmAllPt::DTPicker7_MouseDown() {
    return startDateGuard(DTPicker7, DTPicker8, texts::kFinishedCase);
}

bool frmAllPt::DTPicker8_MouseDown() {
    return endDateGuard(DTPicker8, DTPicker7);
}

} // namespace editors
