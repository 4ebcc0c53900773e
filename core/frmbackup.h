#pragma once
// The maintenance windows: backup and restore (frmBackup) and compaction (frmOptimization). Each
// is opened from the settings window, closes every other window of the program on load so that
// nothing holds the database open, and shows the main menu again when it closes.

#include <QWidget>

#include <functional>
#include <memory>

class QFileDialog;
class QLabel;
class QPushButton;

namespace core {

// The file dialog, replaceable by tests: (save?, proposed name) -> chosen path, empty when cancelled.
// An empty function puts the program's own dialog back.
using FileDialog = std::function<QString(QWidget* parent, bool save, const QString& proposed)>;
void setFileDialog(FileDialog dialog);
// The dialog the program shows (save or open, the name proposed), not yet shown: large enough on a
// laptop's screen for the files' sizes, types and dates to show whole.
std::unique_ptr<QFileDialog> createBackupFileDialog(QWidget* parent, bool save, const QString& proposed);

class frmBackup : public QWidget {
public:
    explicit frmBackup(QWidget* parent = nullptr);

    QPushButton* Command1; // backup
    QPushButton* Command3; // restore
    QPushButton* Command2; // cancel

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void backup();
    void restore();
    void copyThroughDialog(bool save, const std::function<QString(const QString& path)>& copy);
};

class frmOptimization : public QWidget {
public:
    explicit frmOptimization(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Command1; // compact
    QPushButton* Command2; // cancel

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void compact();
};

// Registers both windows with the settings window's maintenance buttons.
void registerMaintenanceWindows();

} // namespace core
