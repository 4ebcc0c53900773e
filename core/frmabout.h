#pragma once
// The about box: title, description, notice, the database's version (read with its own
// connection) and the program's version. Shown modally by ShowAboutBox.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace forms {
class Label;
}

namespace core {

// The version table as the main menu and the about box hold it while they are loaded, and the
// label bound to its field バージョン.
struct VersionBinding {
    void open(const db::Connection& c, forms::Label* label);
    void close();
    std::unique_ptr<db::Recordset> recordset;
    forms::Binder binder;
};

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
    forms::Label* Label3;
    QLabel* lblVersion;
    QPushButton* cmdOK;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void load();
    void unload();

    db::Connection connection_;
    VersionBinding version_;
};

} // namespace core
