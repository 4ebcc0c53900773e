/*
 * Keeps one busy flag and touches Qt's stack of override cursors only when the flag flips, so
 * repeated calls push one cursor.
 */
#include "platform/forms/busycursor.h"

#include <QApplication>
#include <QCursor>

namespace forms {

namespace {
bool busyState = false;
}

void setBusy(bool busy) {
    if (busy == busyState)
        return;
    busyState = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

bool isBusy() {
    return busyState;
}

} // namespace forms
