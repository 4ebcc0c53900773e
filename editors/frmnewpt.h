#pragma once
// frmNewPt: the episode the new-record command has just added, with its patient, on three tabs
// (basic data, patient and family, this episode), its examination row added at load when it has
// none. The registration pair decides between an admission and an outpatient course, the case-type
// boxes between a liaison and a palliative case; the application boxes enable their inputs; the
// caption follows the name once it is entered. It prints nothing and reads no hospital data.

#include "editors/formtable.h"
#include "editors/recordeditor.h"

class QFrame;
class QStatusBar;
class QTabWidget;

namespace forms {
class CheckBox;
class DTPicker;
} // namespace forms

namespace editors {

class frmNewPt : public RecordEditor {
public:
    // Builds the window hidden, in the state it opens in; load() binds it to the episode.
    explicit frmNewPt(QWidget* opener = nullptr);

    // A control by its name (Text5, Check1, DTPicker5, Label29, Frame9, ...).
    QWidget* control(const QString& name) const { return controls_.widget(name); }
    QWidget* control(const char* name) const { return controls_.widget(QString::fromLatin1(name)); }
    template <typename T> T* control(const char* name) const { return controls_.get<T>(name); }

    QTabWidget* SSTab1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QFrame* Shape1 = nullptr;
    forms::TextBox* Text3 = nullptr;    // the chart ID
    forms::TextBox* Text6 = nullptr;    // the age
    forms::CheckBox* Check5 = nullptr;  // 通院患者, bound to 外入の別
    forms::CheckBox* Check6 = nullptr;  // 入院患者, its unbound mirror
    forms::CheckBox* Check7 = nullptr;  // リエゾン
    forms::CheckBox* Check15 = nullptr; // 緩和チェック
    forms::DTPicker* DTPicker1 = nullptr;

    // The rules, as a change of the box's value runs them (a click, the binding or another rule).
    void Check5_Click();
    void Check6_Click();
    void Check7_Click();
    void Check15_Click();

protected:
    QString recordStatement() const override;
    QString loadCaption() const override;
    QList<QPointer<QWidget>> windowsUnloadedByFailedLoad() override;
    // Its patient and episode are written before it opens: they stay, listed, to be opened there.
    core::BusyOutcome busyAtLoad() const override { return core::BusyOutcome::NewRecordNotOpened; }
    void bindControls() override;
    void afterCaption() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBody();
    void buildChartStrip();
    void buildEpisodeFrame();
    void shapeControls();
    void wire();
    void showGroup(const char* const* names, int count, bool shown);
    void showAdmission(bool shown);
    void showCase(bool shown);

    FormControls controls_;
};

} // namespace editors
