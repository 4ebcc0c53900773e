#include "app/start.h"
#include "core/application.h"

int main(int argc, char* argv[]) {
    core::Application application(argc, argv);
    app::start(QCoreApplication::applicationDirPath());
    return application.exec();
}
