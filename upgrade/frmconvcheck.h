#pragma once
// The database checker: shown when the start-up gate did not accept the database. One second
// after it is shown it looks at the database once and offers the step that follows its version,
// opens the main menu when the database is current after all, tells the user that the program is
// too old for it, or offers to open the settings file when the connection fails. A lock file
// beside the database that cannot be made is named, with what to do, and the program ends.

#include "platform/data/connection.h"

#include <QUrl>
#include <QWidget>

#include <exception>
#include <functional>

class QLabel;
class QTimer;

namespace upgrade {

class frmConvCheck : public QWidget {
public:
    explicit frmConvCheck(QWidget* parent = nullptr);
    ~frmConvCheck() override;

    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label2;
    QTimer* Timer1;

    // The timer's tick: the check. It runs once per showing of the window; a tick that comes
    // while a question of the check is open does nothing.
    void tick();

    // Opens the settings file in the desktop's editor for it (tests replace it).
    using FileOpener = std::function<bool(const QUrl&)>;
    static void setSettingsFileOpener(FileOpener opener);

private:
    enum class Finding { Step, Current, Unknown, ConnectionFailed, LockFileRefused, Failed };
    Finding probe(QString& nextStep);

    bool checked_ = false;
    db::Connection connection_;
    std::exception_ptr lockFileRefusal_; // the lock file's refusal, told before the program ends
};

// Shows the checker (the opener the start-up window calls).
QWidget* openConvCheck();
// Registers openConvCheck with the start-up window.
void registerWindows();

} // namespace upgrade
