/*
 * Builds a certificate window from a design table and keeps its dependent parts in step with the
 * record. The constructor lays out the tabs, registers the controls by name in controls_ and then
 * connects the signals, so later steps find their controls by those names. Loading binds the
 * controls in the design's order, then sets the era labels and fills the hospital boxes. After
 * that, changes of the head boxes and date pickers update the group states, the era labels and the
 * age.
 */
#include "certificates/certificateeditor.h"

#include "certificates/statements.h"
#include "certificates/texts.h"
#include "core/conventions.h"
#include "editors/rules.h"
#include "editors/texts.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/displayformat.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "platform/ime/inputmethod.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace certificates {

namespace {

// The hidden hospital-data boxes, in the order of HospitalData's five texts.
constexpr const char* kHospitalBoxes[5] = {"Text38", "Text44", "Text49", "Text50", "Text51"};

} // namespace

// The order of the steps matters: buildBody fills controls_, which the lookups below and wire()
// read. The design is kept by reference, so it has to outlive the window.
CertificateEditor::CertificateEditor(QWidget* opener, const CertificateDesign& design)
    : editors::RecordEditor(opener, {design.objectName, QString(), db::CursorType::Static,
                                     QString::fromUtf16(texts::kMenuFileSave)}),
      design_(design) {
    QWidget* body = buildBody();
    Text1 = control<forms::TextBox>("Text1");
    Text2 = control<forms::TextBox>("Text2");
    Text25 = control<forms::TextBox>("Text25");
    StatusBar1 = buildClockStatusBar();
    buildFrame(body, design_.reportMenu != nullptr ? QList<QMenu*>{buildReportMenu()} : QList<QMenu*>{},
               StatusBar1);
    // Runs after buildFrame because it takes apart the menus made there.
    if (design_.reportMenu == nullptr)
        keepBareFileMenu();
    // The three buttons are of one size.
    int width = 0;
    // With minimum widths of 80, 96 and 75, the first pass finds 96 and the second gives 96 to all
    // three.
    for (QPushButton* b : {Command1, Command2, Command3})
        width = std::max(width, b->minimumWidth());
    for (QPushButton* b : {Command1, Command2, Command3})
        b->setMinimumWidth(width);
    wire();
    resize(design_.size);
}

QWidget* CertificateEditor::buildBody() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    editors::buildForm(SSTab1, design_.tabs, design_.frames, design_.controls, {}, controls_);
    QWidget* page = SSTab1->widget(design_.conditions.tab);
    // The condition frame is not among design_.frames, so it is put in by hand once buildForm has
    // made the page. It goes first on its tab, with stretch 1 to take the spare height.
    editors::rowsOf(page)->insertWidget(0, buildConditionFrame(design_.conditions, page, controls_), 1);
    SSTab1->setCurrentIndex(design_.firstTab);

    // The hidden hospital-data boxes the certificates are filled from.
    editors::addHospitalBoxes(this, controls_, kHospitalBoxes);
    return SSTab1;
}

QMenu* CertificateEditor::buildReportMenu() {
    mnuReport = new QMenu(editors::texts::kMenuReport, this);
    mnuReport->setObjectName(QStringLiteral("mnuReport"));
    editors::buildPrintMenu(mnuReport, this, *design_.reportMenu,
                            [this](const editors::ReportTexts& out) { SetReportFields(out); });
    return mnuReport;
}

// Looks up each field's control by name at the moment of the call, so the values are those on
// screen. The design must have reportFields, which goes with having a reportMenu.
void CertificateEditor::SetReportFields(const editors::ReportTexts& out) const {
    editors::SendReportFields(
        *design_.reportFields, [this](const char* name) { return control(name); }, out);
}

// The preview of the stored certificate: the menu's first item, which prints no layout of its own.
void CertificateEditor::wirePreview(reports::Certificate certificate) {
    // Tested once, while the window is built: a preview registered later does not enable the item
    // of a window that already exists.
    if (reports::previewCertificate == nullptr)
        return;
    // Looks in mnuReport, so this is for designs with a report menu, and after the base
    // constructor has built it.
    auto* item = mnuReport->findChild<QAction*>(QString::fromLatin1(design_.reportMenu->front().name));
    item->setEnabled(true);
    connect(item, &QAction::triggered, this,
            [this, certificate] { reports::previewCertificate(certificate, *Text1, *Text2); });
}

// frmJiritsu's menu bar: one ファイル(&F) that opens nothing; no Ctrl+S or Ctrl+Q, no help.
void CertificateEditor::keepBareFileMenu() {
    // The bar is emptied before the menus are deleted, and the pointers into them are then set to
    // null so that none is left dangling.
    menuBar->clear();
    delete mnuFile; // with its three items: their shortcuts go too
    delete mnuHelp;
    mnuFile = nullptr;
    mnuFileSave = mnuFileClose = mnuFileExit = nullptr;
    mnuHelp = nullptr;
    mnuHelpIndex = mnuHelpKovLu = nullptr;
    QAction* bare = menuBar->addAction(editors::texts::kMenuFile);
    bare->setObjectName(QStringLiteral("mnuFile"));
}

void CertificateEditor::wire() {
    control("Frame1")->setToolTip(QString::fromUtf16(texts::kTipBasicData));
    ime::setModes(this, design_.inputModes, ime::Mode::On);
    // The key box is hidden and takes no focus, but it stays a live control: the preview is handed
    // Text1 together with the name in Text2.
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->hide();
    Text2->setEnabled(false); // the name is edited in the record editors
    // The Tab key passes over the age, while a click still reaches it.
    Text25->setFocusPolicy(Qt::ClickFocus);
    auto* postal = control<forms::TextBox>("Text4");
    postal->setDisplayFormat(forms::DisplayFormat::number(QStringLiteral("000-0000")));
    postal->setMaximumWidth(90);
    control<forms::TextBox>("Text6")->setMaxCharacters(42);
    for (const char* combo : {"DataCombo1", "DataCombo2"})
        if (QLabel* label = editors::labelOf(control(combo)))
            label->setToolTip(QString::fromUtf16(texts::kTipDiagnosis));

    // Memos in the fixed-pitch face of the forms.
    QFont memoFont(QStringLiteral("IPAGothic"), 9);
    memoFont.setStyleHint(QFont::Monospace);
    for (const editors::ControlSpec& c : design_.controls)
        if (c.kind == editors::ControlKind::Memo)
            control(c.name)->setFont(memoFont);

    // Connected in the constructor, before bindControls runs, so a head whose value changes during
    // loading also sets the state of its group.
    for (const ConditionGroup& g : conditionGroups()) {
        auto* head = control<forms::CheckBox>(g.head.name);
        connect(head, &forms::CheckBox::valueChanged, this, [this, head] { headClick(head); });
    }
    for (const EraPair& pair : design_.eraPairs) {
        auto* picker = control<forms::DTPicker>(pair.picker);
        connect(picker, &forms::DTPicker::valueChanged, this, [this, picker] { pickerChange(picker); });
    }
}

// ---- Load -------------------------------------------------------------------------------------

QString CertificateEditor::recordStatement() const {
    return db::sqlText(sql::kCertificateRecordByKey);
}

// Takes the name from the control rather than the record, so Text2 has to be bound before the
// caption is made.
QString CertificateEditor::loadCaption() const {
    return core::certificateCaption(Text2->text(), QString::fromUtf16(design_.title));
}

void CertificateEditor::bindControls() {
    const QString birth = QString::fromLatin1(design_.birthPicker);
    // Called with the names of the bound controls; it acts on the birth picker alone, whichever of
    // the two lists holds it.
    const auto ageAfterBirthDate = [this, &birth](const QString& name) {
        if (name == birth)
            core::showAge(control<forms::DTPicker>(design_.birthPicker), Text25);
    };
    bindInOrder(design_.bindBeforeGroups, design_.controls, design_.lookups, ageAfterBirthDate);
    for (const ConditionGroup& g : conditionGroups()) {
        bind(control<forms::CheckBox>(g.head.name), QString::fromUtf16(g.head.column));
        // A member is either a check box or a text box, and control() returns a plain QWidget. The
        // dynamic_cast crosses from there to the Bindable side of the object.
        for (const BoundBox& m : g.members())
            bind(dynamic_cast<forms::Bindable*>(control(m.name)), QString::fromUtf16(m.column));
    }
    bindInOrder(design_.bindAfterGroups, design_.controls, design_.lookups, ageAfterBirthDate);
}

// Sets the labels of all era pairs outright, so a picker whose value did not change while loading
// still gets its label.
void CertificateEditor::afterCaption() {
    editors::setEraLabels(controls_, design_.eraPairs);
    editors::fillHospitalBoxes(controls_, kHospitalBoxes, connection());
}

// ---- Events -----------------------------------------------------------------------------------

void CertificateEditor::pickerChange(forms::DTPicker* picker) {
    editors::setEraLabel(controls_, design_.eraPairs, picker);
    // Other pickers, such as the first-visit date, change their era label and leave the age alone.
    if (picker == control(design_.birthPicker))
        core::showAge(picker, Text25);
}

void CertificateEditor::headClick(forms::CheckBox* head) {
    enableConditionGroup(controls_, head, head->isTicked());
}

} // namespace certificates
