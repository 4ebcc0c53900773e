/*
 * Starts the desktop program: secrets first, then the application object, app::start with its
 * folder, the event loop.
 */
#include "app/start.h"
#include "core/application.h"
#include "platform/data/secrets.h"

int main(int argc, char* argv[]) {
    db::protectSecrets(); // before anything reads the password
    core::Application application(argc, argv);
    app::start(QCoreApplication::applicationDirPath());
    return application.exec();
}
