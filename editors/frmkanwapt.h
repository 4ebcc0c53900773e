#pragma once
// frmKanwaPt: one palliative-care team case (an outpatient episode whose 緩和チェック is set) on
// nine tabs: the patient, the case, the team and the requesting department, the palliative
// treatment, its course, examinations, the summary at its end and the cautions. The liaison box
// and the hidden palliative box exclude each other; the case's start date locks once it has an
// end; the print menu fills the shared forms and the team's own five sheets.
//
// The check boxes' rules run on every change of their value, the binding's included, so the
// binding order decides which case box's rule runs last.

#include "editors/formtable.h"
#include "editors/officialform.h"
#include "editors/recordeditor.h"

class QLabel;
class QStatusBar;
class QTabWidget;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace editors {

class frmKanwaPt : public RecordEditor {
public:
    // Builds the window hidden; load() reads the case (OpenRecordEditor).
    explicit frmKanwaPt(QWidget* opener = nullptr);

    // A control by its name (Text5, Check15, DTPicker5, Label1, Frame17, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuReport = nullptr;
    QLabel* Label1 = nullptr;           // the kind of case
    forms::CheckBox* Check5 = nullptr;  // リエゾン
    forms::CheckBox* Check15 = nullptr; // 緩和チェック, never shown
    forms::TextBox* Text5 = nullptr;    // the age
    forms::DTPicker* DTPicker1 = nullptr;
    forms::DTPicker* DTPicker5 = nullptr; // 初診日, the case's start
    forms::DTPicker* DTPicker6 = nullptr; // 終診日, the case's end

    // The rules of the two case boxes, run by every change of the box's value.
    void Check5_Click();
    void Check15_Click();
    // The guards, as a mouse press (or an editing key) on the picker runs them; true lets it through.
    bool DTPicker5_EditGuard();
    bool DTPicker6_EditGuard();

    // The fill routine of every print item: the 101 fields from the controls as they stand.
    void SetReportKanwaFields(const ReportTexts& out) const;

protected:
    void bindControls() override;
    void afterCaption() override;

private:
    QWidget* buildBody();
    void arrangeTabs();
    QMenu* buildReportMenu();
    void shapeControls();
    void wire();
    void caseClick(forms::CheckBox* check, forms::CheckBox* other, const QString& ticked,
                   const QString& cleared);

    FormControls controls_;
};

} // namespace editors
