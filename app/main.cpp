#include "core/application.h"
#include "core/frmselector.h"
#include "platform/context/appcontext.h"

int main(int argc, char* argv[]) {
    core::Application application(argc, argv);
    app::Context context;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.lockPath = app::programFile(QStringLiteral("kovlu.lock"));
    app::setContext(context);

    // The list and maintenance windows register their openers with core::setListWindowOpener /
    // core::setMaintenanceWindowOpener here, once their folders exist.
    auto* menu = new core::frmSelector;
    menu->show();
    return application.exec();
}
