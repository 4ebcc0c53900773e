#pragma once
// The frame of the certificate editors (frm32New, frmWelfare, frmJiritsu): the record editors'
// frame on one patient's row of 32条診断書 joined with the patient's row of 患者情報, read by the
// bound chart ID. A window is its design (tables) plus its own rules: the tabs and frames built
// from the control tables, the ten condition groups with their head rule, the hidden key and
// hospital boxes, the clock status bar, the era labels and the age, the print menu (the preview
// item runs the certificate preview; the two items below it print the official sheets), the caption
// "<氏名> - <title>".

#include "certificates/conditiongroups.h"
#include "editors/formtable.h"
#include "editors/officialform.h"
#include "editors/recordeditor.h"
#include "editors/reportfields.h"
#include "platform/ime/inputmethod.h"
#include "reports/launch.h"

#include <QList>
#include <QString>

class QLabel;
class QStatusBar;
class QTabWidget;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace certificates {

using editors::EraPair;

struct CertificateDesign {
    QString objectName;
    const char16_t* title; // after the patient's name in the caption
    QList<QString> tabs;
    int firstTab; // the tab shown when the window opens
    QList<editors::FrameSpec> frames;
    QList<editors::ControlSpec> controls;
    QList<editors::Lookup> lookups;
    ConditionFrame conditions;
    // Load order: these, the condition groups, then these.
    QList<const char*> bindBeforeGroups;
    QList<const char*> bindAfterGroups;
    const char* birthPicker;
    // Era labels, set after the caption in this order and at every change of their picker.
    QList<EraPair> eraPairs;
    // What the text boxes do to the input method at their focus where they do not switch it on.
    QList<ime::BoxMode> inputModes;
    // The print menu and the fields its sheets are filled with; nullptr: a bare file menu and no
    // help menu (frmJiritsu).
    const QList<editors::PrintMenuItem>* reportMenu;
    const QList<editors::ReportField>* reportFields;
    QSize size;
};

class CertificateEditor : public editors::RecordEditor {
public:
    // A control by its name (Text5, Check1, DTPicker1, Label7, Frame4, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuReport = nullptr;       // nullptr in frmJiritsu
    forms::TextBox* Text25 = nullptr; // the age

    // A date picker's change: its era label, and the age for the birth date.
    void pickerChange(forms::DTPicker* picker);
    // A head's change: its group enabled while it is ticked.
    void headClick(forms::CheckBox* head);

    // The fill routine of both sheets (SetReport32Fields, SetReportWelfareFields): every field of
    // the design, read from the controls as they stand, saved or not.
    void SetReportFields(const editors::ReportTexts& out) const;

protected:
    CertificateEditor(QWidget* opener, const CertificateDesign& design);

    // The list has added the certificate row before the window loads.
    void addMissingRows(const QVariant&) override {}
    QString recordStatement() const override;
    QString loadCaption() const override;
    void bindControls() override;
    void afterCaption() override;

    // The preview item runs the certificate's preview; it stays disabled while no preview is
    // registered.
    void wirePreview(reports::Certificate certificate);

    editors::FormControls controls_;

private:
    QWidget* buildBody();
    QMenu* buildReportMenu();
    void keepBareFileMenu();
    void wire();

    const CertificateDesign& design_;
};

} // namespace certificates
