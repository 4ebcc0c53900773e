// The program's start as the bench measures it: the program's own start (app::start: its context,
// every window's opener, the start-up window, the sweep of work files) over the program folder
// given as the first argument, ending at once when the main menu has been painted. The bench times
// this process from its start to its end.

#include "app/start.h"
#include "bench/support/menuwatch.h"
#include "core/application.h"
#include "platform/data/secrets.h"

#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 2;
    db::protectSecrets(); // as the program's main() does first
    const QString folder = QString::fromLocal8Bit(argv[1]);
    core::Application application(argc, argv);
    // The database checker instead of the menu is a failure.
    const bench::MenuWatch watch([] { std::_Exit(0); }, [] { std::_Exit(3); });
    app::start(folder);
    application.exec();
    return 4;
}
