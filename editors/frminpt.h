#pragma once
// frmInPt: one episode of an inpatient on eight tabs (basic data, patient and family, admission,
// plan, course, examinations, summary, caution), with the enabling rules of its check boxes, the
// era labels and age of its date pickers, the guards that lock the dates of a discharged episode,
// the status-bar clock and the print menu.

#include "editors/formtable.h"
#include "editors/officialform.h"
#include "editors/recordeditor.h"

class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace editors {

class frmInPt : public RecordEditor {
public:
    // Builds the window hidden; load() reads the episode (OpenRecordEditor).
    explicit frmInPt(QWidget* opener = nullptr);

    // A control by its name (Text5, Check1, DTPicker5, Label65, Frame4, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuReport = nullptr;
    forms::TextBox* Text37 = nullptr; // the age
    forms::DTPicker* DTPicker1 = nullptr;
    forms::DTPicker* DTPicker5 = nullptr;
    forms::DTPicker* DTPicker6 = nullptr;

    // The focus event of a date picker: its era label, and the age for the birth date.
    void pickerFocusEvent(forms::DTPicker* picker);
    // The guards, as a mouse press (or an editing key) on the picker runs them; true lets it through.
    bool DTPicker5_MouseDown();
    bool DTPicker6_MouseDown();

    // The fill routine of every print item: the 89 fields from the controls as they stand.
    void SetReportInPtFields(const ReportTexts& out) const;

protected:
    void bindControls() override;
    void afterCaption() override;

private:
    QWidget* buildBody();
    QMenu* buildReportMenu();
    void wire();

    FormControls controls_;
};

} // namespace editors
