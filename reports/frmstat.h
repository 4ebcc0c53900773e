#pragma once
// The statistics window frmStat: the episodes of one population — the admissions of a period, the
// patients in the ward today, the outpatient courses — counted by the first two characters of the
// ICD-10 code of the patient's main diagnosis (診断名①), shown as a grid and as a bar chart. The
// list windows open it modally; it only reads.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QDialog>

#include <memory>

class QChartView;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class DataGrid;
class DTPicker;
} // namespace forms

namespace reports {

class frmStat : public QDialog {
public:
    explicit frmStat(QWidget* parent = nullptr);
    ~frmStat() override;

    QGroupBox* Frame1;
    forms::DataGrid* DataGrid1;
    QChartView* MSChart1; // hidden until the first count and after a failed one
    QFrame* Line1;
    QLabel* Label5;
    QPushButton* Command2; // in the ward today
    QLabel* Label6;
    QPushButton* Command3; // outpatient courses
    QLabel* Label4;
    forms::DTPicker* DTPicker1; // first day of the period
    QLabel* Label1;
    forms::DTPicker* DTPicker2; // day after the period
    QLabel* Label2;
    QPushButton* Command1; // admissions of the period
    QPushButton* Command4; // close; Esc presses it

    // The counts as their buttons run them. A failure the window names leaves the grid as it was
    // and hides the chart; any other ends the program.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    // The counts and their codes as the chart draws them, in its order.
    QList<qreal> chartValues() const;
    QStringList chartLabels() const;

    void reject() override; // Esc: Command4

private:
    enum class Population { Period = 1, InWard = 2, Outpatients = 3 }; // by the number of its button
    void build();
    void count(Population population);
    void drawChart();
    // The value axis to the counts shown, with room for the highest one above its bar.
    void fitScale();
    void release();

    // The latest count: its own connection and its rows, replaced by the next count that succeeds.
    std::unique_ptr<db::Connection> connection_;
    std::unique_ptr<db::Recordset> result_;
    qreal highest_ = 0;    // the highest count charted
    int countsWidth_ = 0;  // the widest count's text, in pixels
    int countsHeight_ = 0; // a count's line
};

// Shows the statistics window modally, centred on the screen, and returns when it has closed.
void OpenStatistics();

} // namespace reports
