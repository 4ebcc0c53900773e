#include "app/start.h"

#include "core/frmbackup.h"
#include "core/frmsplash.h"
#include "core/maintenance.h"
#include "core/settingsfile.h"
#include "lists/listform.h"
#include "platform/context/appcontext.h"
#include "platform/data/keycache.h"
#include "printouts/printouts.h"
#include "reports/launchers.h"
#include "upgrade/frmconvcheck.h"

#include <QTimer>

#include <cstdlib>

namespace app {

void start(const QString& programFolder) {
    Context context;
    context.programFolder = programFolder;
    // Only a copy running on this machine for this user, from this program folder, stops a start.
    context.lockPath = instanceLockPath(programFolder);
    // The program's own end skips the ordinary exit: the keys kept for the process go first.
    context.terminator = [](int code) {
        db::forgetDerivedKeys();
        std::_Exit(code);
    };
    setContext(context);

    // The windows above core register their openers.
    lists::registerListWindows();
    lists::registerCommands();
    reports::registerReports();
    printouts::registerPrintouts();
    core::registerMaintenanceWindows();
    upgrade::registerWindows();
    auto* splash = new core::frmSplash;
    splash->show();
    // Once the splash shows: the work files that killed steps of earlier runs left go, unless their
    // makers (another copy of the program, here or on another PC) are still at work.
    QTimer::singleShot(0, [programFolder] {
        QString databasePath;
        try {
            databasePath = core::ReadDatabasePath();
        } catch (const db::Error&) { // the start-up window reports a missing settings file
        }
        core::sweepWorkFiles(programFolder, databasePath);
    });
}

} // namespace app
