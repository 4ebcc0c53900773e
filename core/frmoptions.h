#pragma once
// The settings window: the hospital record (Text1 to Text5, the carrier of HospitalData), the
// twelve master tables in editable grids, and the maintenance tab. Thirteen recordsets on the
// window's own connection live as long as the window is loaded; unloading it saves them.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace forms {
class DataGrid;
class TextBox;
} // namespace forms

namespace core {

class frmOptions : public QDialog {
public:
    // Loads at once (Form_Load); a failed load ends the program.
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // The twelve grid numbers in the order the window handles them: 1 to 5, 7 to 13.
    static const std::array<int, 12>& gridNumbers();
    forms::DataGrid* grid(int number) const; // DataGrid<number>
    QGroupBox* gridFrame(int number) const;  // the frame that holds it
    // The recordsets in table order: 0 is 病院名, 1 to 12 the masters.
    db::Recordset* recordset(int index) const;

    QTabWidget* SSTab1;
    forms::TextBox* Text1;
    forms::TextBox* Text2;
    forms::TextBox* Text3;
    forms::TextBox* Text4;
    forms::TextBox* Text5;
    QLabel* Label24; // database path
    QLabel* Label25; // size in bytes
    QLabel* Label26; // last written
    QPushButton* cmdDelete;
    QPushButton* cmdApply;
    QPushButton* cmdOK;
    QPushButton* Command2;
    QPushButton* Command3;

    // The handlers, callable as the buttons and frames call them.
    void cmdApply_Click();
    void cmdDelete_Click();
    void frameClick(int gridNumber);      // enables that grid only
    void disableGrids();                  // Text1/Text3/Text4/Text5 click
    void Command2_Click();
    void Command3_Click();

    void reject() override; // Esc and cmdOK: unload

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildHospitalTab();
    QWidget* buildMaintenanceTab();
    QWidget* buildMasterTab(int gridNumber);
    void load();
    void bindMaster(int index);
    void fillMaintenanceFacts(const QString& path);
    // Writes what changed, recordset by recordset in table order; `moveLast` as the unload does.
    void save(bool moveLast);
    void unload();
    // Saves what the window holds before it goes; false when the file was busy on another PC (told).
    bool saveBeforeUnload();

    db::Connection connection_;
    std::vector<std::unique_ptr<db::Recordset>> recordsets_;
    forms::Binder hospital_; // Text1 to Text5 on recordset 1
    std::array<forms::DataGrid*, 14> grids_{};
    std::array<QGroupBox*, 14> frames_{};
    bool unloaded_ = false;
};

} // namespace core
