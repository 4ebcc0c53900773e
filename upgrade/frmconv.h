#pragma once
// The converter window of one upgrade step. The seven steps share one window, configured by a
// table: its name, its description, which button holds the focus, where the description stands
// and whether the step traps its errors.

#include "platform/data/connection.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTableView;

namespace upgrade {

struct ConverterLayout {
    const char16_t* version; // the step: the version it brings the database to
    const char16_t* window;  // the window's name
    bool verbUpdate;         // "アップデートします" rather than "変換します"
    bool updateButtonFirst;  // the update button holds the focus when the window opens
    bool labelAbove;         // the description above the buttons rather than below
    int grids;               // hidden data grids
    bool trapsErrors;        // 3191 -> "already updated", others -> FatalErrorExit; else unhandled
};

// The layout of step `version`; nullptr for a version that is no step.
const ConverterLayout* converterLayout(const QString& version);

class frmConv : public QDialog {
public:
    // The converter of step `version` (one of stepVersions()).
    explicit frmConv(const QString& version, QWidget* parent = nullptr);
    ~frmConv() override;

    const ConverterLayout& layoutData() const { return layout_; }

    QLabel* Label1;
    QPushButton* cmdConversion;
    QPushButton* Command1;
    QTableView* DataGrid1;
    QTableView* DataGrid2 = nullptr;

    // The update button: hourglass, the step, then UpgradeRestart. A failure of a trapping step
    // shows its message and ends the program; a step that traps none lets the error go on to the
    // report of unhandled errors. Either way the step's transaction has been rolled back first.
    void convert();

    // Esc: the cancel, which unloads the window (and so ends the program).
    void reject() override;

protected:
    // Unloading is closing: no rejection on the way.
    void closeEvent(QCloseEvent* e) override;

private:
    void runConversion();

    const ConverterLayout& layout_;
    db::Connection connection_;
};

// After a successful step: the start-up window runs the gate again. It is shown before the
// converter unloads, so the program never passes through having no window.
void UpgradeRestart(QWidget* converter);

} // namespace upgrade
