#pragma once
// Checks one report layout against what its editors send (tables in layoutfields.h): every field
// object is a field they send and stores no text, no name twice, every object within the
// printable area, and every field's object holds its realistic text, as the engine fits it.

#include <QSet>
#include <QString>
#include <QStringList>

namespace layout_tests {

// What one layout is held to.
struct LayoutRules {
    QSet<QString> sent;    // the names the editors printing it send
    QSet<QString> marks;   // those of them that receive a check box's mark
    QStringList printedBy; // those editors; empty: nobody prints the layout
    QString layout;        // the layout's name, for its rows of the size table
};

LayoutRules rulesFor(const QString& layoutName);

// The problems of the layout file at `path` (empty: none), one line each naming its object.
QStringList checkLayout(const QString& path, const LayoutRules& rules);

// Printable area in layout units (1/300 inch): 10 mm from every edge of the A4 sheet.
inline constexpr int kAreaLeft = 118, kAreaTop = 118, kAreaRight = 2480 - 118, kAreaBottom = 3508 - 118;

} // namespace layout_tests
