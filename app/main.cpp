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

#include <QTimer>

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
    QTimer::singleShot(0, [folder = context.programFolder] {
        QString databasePath;
        try {
            databasePath = core::ReadDatabasePath();
        } catch (const db::Error&) { // the start-up window reports a missing settings file
        }
        core::sweepWorkFiles(folder, databasePath);
    });
    return application.exec();
}
