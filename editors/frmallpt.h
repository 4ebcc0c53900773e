#pragma once
// frmAllPt: one episode of any kind on three tabs (basic data, patient and family, this episode).
// It is the editor that turns an admission into an outpatient course and back (Check8, bound, and
// Check9, its opposite), and registers an outpatient course as a liaison case (Check12) or a
// palliative case (Check15), never both. The other kind's data stays in the record, hidden.
//
// The check boxes' handlers run on every change of their value, the binding's included, and call
// one another; the layout and the one message of a switch come out of that cascade.

#include "editors/formtable.h"
#include "editors/recordeditor.h"

class QLabel;
class QStatusBar;
class QTabWidget;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace editors {

class frmAllPt : public RecordEditor {
public:
    // Builds the window hidden; load() reads the episode (OpenRecordEditor).
    explicit frmAllPt(QWidget* opener = nullptr);

    // A control by its name (Text5, Check12, DTPicker7, Label75, Frame10, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    forms::CheckBox* Check8 = nullptr;  // 通院患者, bound to 外入の別
    forms::CheckBox* Check9 = nullptr;  // 入院患者, unbound
    forms::CheckBox* Check12 = nullptr; // リエゾン
    forms::CheckBox* Check15 = nullptr; // 緩和チェック
    forms::TextBox* Text5 = nullptr;    // the age
    forms::DTPicker* DTPicker1 = nullptr;
    forms::DTPicker* DTPicker5 = nullptr; // 入院日
    forms::DTPicker* DTPicker6 = nullptr; // 退院日
    forms::DTPicker* DTPicker7 = nullptr; // 初診日, the case's start
    forms::DTPicker* DTPicker8 = nullptr; // 終診日, the case's end

    // The Click handlers, run by every change of the box's value.
    void Check8_Click();
    void Check9_Click();
    void Check12_Click();
    void Check15_Click();
    // The focus event of a date picker: its era label, and the age for the birth date.
    void pickerFocusEvent(forms::DTPicker* picker);
    // The guards, as a mouse press (or an editing key) on the picker runs them; true lets it through.
    bool DTPicker5_MouseDown();
    bool DTPicker6_MouseDown();
    bool DTPicker7_MouseDown();
    bool DTPicker8_MouseDown();

protected:
    void bindControls() override;
    void afterCaption() override;

private:
    QWidget* buildBody();
    void wire();
    void setShown(const QList<const char*>& names, bool shown);
    void caseClick(forms::CheckBox* check, forms::CheckBox* other);

    FormControls controls_;
};

} // namespace editors
