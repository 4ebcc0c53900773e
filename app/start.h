#pragma once
// The program's start over its program folder: the application context, every window's opener,
// the start-up window, and the sweep of the work files earlier runs left once that window shows.
// The program's main() runs it in its application; the start-up benchmark runs the same.

#include <QString>

namespace app {

// Needs the application object; returns with the start-up window shown, before the event loop.
void start(const QString& programFolder);

} // namespace app
