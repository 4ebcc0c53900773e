#pragma once
// What the benches do around the program's windows: let a shown window paint, close one and let
// it go, and the statements a list window reads.

#include "lists/tables.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace bench {

inline void settle() {
    QCoreApplication::processEvents();
}

inline void closeWindow(QWidget* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The statements a list window reads for a mode: its list and, in frmInPts, the averages.
inline QStringList modeStatements(const lists::Mode& mode) {
    QStringList s = {mode.statement()};
    if (mode.averages)
        s.append(mode.averages());
    return s;
}

// What a list window reads as it opens: its first mode's statements.
inline QStringList openingStatements(lists::Kind kind) {
    return modeStatements(lists::windowTable(kind).modes.first());
}

} // namespace bench
