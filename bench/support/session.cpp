/*
 * Turns the event-driven start-up into a blocking call: a local event loop runs until the main
 * menu has painted or the 60-second limit ends it.
 */
#include "bench/support/session.h"

#include "bench/support/menuwatch.h"
#include "core/frmsplash.h"
#include "upgrade/frmconvcheck.h"

#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

namespace bench {

void startSession(const DataSet& set) {
    use(set);
    upgrade::registerWindows();
    QEventLoop loop;
    const MenuWatch watch([&loop] { loop.quit(); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // the checker instead: a failure
    auto* splash = new core::frmSplash;
    splash->show();
    loop.exec();
    // Both ways out of the loop look alike, so the watch tells them apart.
    if (!watch.shown())
        throw std::runtime_error("the start-up did not reach the main menu");
}

} // namespace bench
