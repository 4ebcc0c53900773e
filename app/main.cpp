#include "core/application.h"
#include "core/frmselector.h"
#include "lists/listform.h"
#include "platform/context/appcontext.h"

int main(int argc, char* argv[]) {
    core::Application application(argc, argv);
    app::Context context;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.lockPath = app::programFile(QStringLiteral("kovlu.lock"));
    app::setContext(context);

    // The windows above core register their openers; the maintenance windows register theirs with
    // core::setMaintenanceWindowOpener here once their folder exists.
    lists::registerListWindows();
    auto* menu = new core::frmSelector;
    menu->show();
    return application.exec();
}
