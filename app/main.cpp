#include "core/application.h"
#include "core/frmbackup.h"
#include "core/frmsplash.h"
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
