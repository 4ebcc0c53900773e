#include "core/application.h"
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

#include <cstdlib>

int main(int argc, char* argv[]) {
    core::Application application(argc, argv);
    app::Context context;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.lockPath = app::programFile(QStringLiteral("kovlu.lock"));
    // The program's own end skips the ordinary exit: the keys kept for the process go first.
    context.terminator = [](int code) {
        db::forgetDerivedKeys();
        std::_Exit(code);
    };
    app::setContext(context);
    // Work files that killed steps of earlier runs left behind go, unless their makers (another
    // copy of the program here or on another PC) are still at work.
    QString databasePath;
    try {
        databasePath = core::ReadDatabasePath();
    } catch (const db::Error&) { // the start-up window reports a missing settings file
    }
    core::sweepWorkFiles(context.programFolder, databasePath);

    // The windows above core register their openers.
    lists::registerListWindows();
    lists::registerCommands();
    reports::registerReports();
    printouts::registerPrintouts();
    core::registerMaintenanceWindows();
    upgrade::registerWindows();
    auto* splash = new core::frmSplash;
    splash->show();
    return application.exec();
}
