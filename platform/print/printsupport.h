#pragma once
// What the first report preview (or printout) of a process needs once, and no window shows: Qt's
// print support, whose plugin brings the print system's client libraries (the preview's printer
// needs them for the default printer's paper), and the icons of the preview's tool bar. The
// program loads them while it waits anyway (the start-up window's 200 ms), so that the first
// preview a user opens does not pay for them.

#include <QIcon>

namespace print {

// Loads the print-support plugins' libraries (no printer is asked for, so a slow print server
// cannot hold it up) and reads the preview's icons. Once per process: later calls do nothing.
void preparePrintSupport();

// An icon of Qt's print preview (`name` as in its resources: "go-first", "printer", ...), made
// once per process: a QIcon keeps the pictures it has read, so every later preview shows them
// without reading them again. Kept to the program's end, never destroyed after the application
// that draws them.
QIcon previewIcon(const char* name);

} // namespace print
