#pragma once
// The start-up window: it lets one copy of the program run, then checks 200 ms after it is shown
// that the database the settings file names opens and reads "5.601". It hands over to the main
// menu, or in every other case (errors included, without a message) to the database checker,
// which lives above core and registers its opener here.

#include "core/launch.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace core {

namespace splashtexts {
inline const QString kLoading = QStringLiteral("データを読み込んでいます...");
inline const QString kAlreadyRunning = QStringLiteral("ソルメアは既に起動しています。");
inline const QString kUnboundVersion = QStringLiteral("Label3");
} // namespace splashtexts

class frmSplash : public QWidget {
public:
    // Loads: the single-instance test (a second copy shows its message and ends the program),
    // then the timer starts.
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QTimer* Timer1;

    // The timer's tick: the gate. Ends with this window unloaded and the main menu or the
    // checker shown (the next window is shown first, so the program never has no window).
    void tick();

    // The database checker's opener (the upgrade folder registers it at start-up).
    static void setCheckerOpener(WindowOpener opener);

private:
    bool currentDatabase();
};

// The single-instance lock at the context's lock path, taken once per process: the gate's later
// runs in the same process pass. False when another copy holds it.
bool takeInstanceLock();

} // namespace core
