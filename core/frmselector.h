#pragma once
// The main menu: the three list windows, the settings window, the two versions and the web site.
// Shown modelessly; the list buttons unload it once their window is shown.

#include "core/frmabout.h"
#include "platform/data/connection.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace forms {
class Label;
}

namespace core {

class frmSelector : public QWidget {
public:
    // Loads at once: a failed load ends the program with no window to unload.
    explicit frmSelector(QWidget* parent = nullptr);
    ~frmSelector() override;

    QLabel* Label1;
    QLabel* Picture1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* Label3;
    forms::Label* Label4;
    QLabel* Label2;
    QLabel* Label5;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void unload();

    db::Connection connection_;
    VersionBinding version_;
};

} // namespace core
