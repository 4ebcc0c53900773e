#pragma once
// frmOutPt: one outpatient course or consultation-liaison case on eight tabs (basic data, patient
// and family, this episode, course, examinations, summary, caution, liaison survey), with the
// enabling rules of its head boxes, the two case-type boxes that show the case block and exclude
// each other, the era labels and age of its date pickers, the guards that lock the dates of a
// finished case, the status-bar clock and the print menu.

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

class frmOutPt : public RecordEditor {
public:
    // Builds the window hidden; load() reads the episode (OpenRecordEditor).
    explicit frmOutPt(QWidget* opener = nullptr);

    // A control by its name (Text5, Check1, DTPicker5, Label68, Frame4, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* mnuReport = nullptr;
    QLabel* Label43 = nullptr;            // the kind of patient
    forms::TextBox* Text60 = nullptr;     // the age
    forms::CheckBox* Check5 = nullptr;    // リエゾン
    forms::CheckBox* Check15 = nullptr;   // 緩和チェック
    forms::DTPicker* DTPicker1 = nullptr; // 生年月日
    forms::DTPicker* DTPicker5 = nullptr; // 初診日, the case's start
    forms::DTPicker* DTPicker6 = nullptr; // 終診日, the case's end

    // The case-type boxes, run by every change of the box's value.
    void Check5_Click();
    void Check15_Click();
    // The guards, as a mouse press (or an editing key) on the picker runs them; true lets it through.
    bool DTPicker5_EditGuard();
    bool DTPicker6_EditGuard();

    // The fill routine of every print item: the 80 fields from the controls as they stand.
    void SetReportOutPtFields(const ReportTexts& out) const;

protected:
    void bindControls() override;
    QString loadCaption() const override;
    void afterCaption() override;

private:
    QWidget* buildBody();
    QMenu* buildReportMenu();
    void wire();
    void styleControls();
    void bandReservationRow();
    void caseTypeClick(forms::CheckBox* check, forms::CheckBox* other, const QString& kind);

    FormControls controls_;
};

} // namespace editors
