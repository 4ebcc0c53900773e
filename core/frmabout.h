#pragma once
// The about box: title, description, notice, the database's version (read with its own
// connection) and the program's version. Shown modally by ShowAboutBox.

#include "platform/data/connection.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace core {

// The version text of the first row of "SELECT * FROM バージョン", as the two version labels bind it.
QString boundVersionText(const db::Connection& c);

class frmAbout : public QDialog {
public:
    // Loads at once: a failed load ends the program (the list windows are unloaded after the message).
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lblVersion;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void load();
    void unload();

    db::Connection connection_;
};

} // namespace core
