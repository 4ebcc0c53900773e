#include "core/application.h"
#include "core/frmbackup.h"
#include "core/frmselector.h"
#include "platform/context/appcontext.h"

int main(int argc, char* argv[]) {
    core::Application application(argc, argv);
    app::Context context;
    context.programFolder = QCoreApplication::applicationDirPath();
    context.lockPath = app::programFile(QStringLiteral("kovlu.lock"));
    app::setContext(context);

    // The list windows register their openers with core::setListWindowOpener here.
    core::registerMaintenanceWindows();
    auto* menu = new core::frmSelector;
    menu->show();
    return application.exec();
}
