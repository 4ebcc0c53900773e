#pragma once
// Checks one report layout against what its editors send (tables in layoutfields.h): every field
// object is a field they send and stores no text, no name twice, every object within the
// printable area, no two fields of one editor on the same room, and every field, filled with its
// longest value, drawn whole by the engine in a readable size.

#include "engine/tvrformat.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace layout_tests {

// What one layout is held to.
struct LayoutRules {
    QSet<QString> sent;    // the names the editors printing it send
    QList<QSet<QString>> sentBy; // the same, per editor of printedBy
    QSet<QString> marks;   // those of them that receive a check box's mark
    QStringList printedBy; // those editors; empty: nobody prints the layout
    QString layout;        // the layout's name, for its rows of the size table
};

LayoutRules rulesFor(const QString& layoutName);

// The problems of the layout file at `path` (empty: none), one line each naming its object.
QStringList checkLayout(const QString& path, const LayoutRules& rules);

// The longest value of a field object of the layout (layoutfields.h), as it is sent; a mark
// without a row of its own gets "○". None: the table lacks the field.
std::optional<QString> longestValue(const LayoutRules& rules, const tvr::Object& field);

// Every field object of the layout at `path` whose name is in `sent`, with its longest value in
// the code page the engine reads.
QList<std::pair<QByteArray, QByteArray>> longestTexts(const QString& path, const LayoutRules& rules,
                                                      const QSet<QString>& sent);

// Nothing prints smaller than 7 pt.
inline constexpr int kSmallestHeight = 29;

// Printable area in layout units (1/300 inch): 10 mm from every edge of the A4 sheet.
inline constexpr int kAreaLeft = 118, kAreaTop = 118, kAreaRight = 2480 - 118, kAreaBottom = 3508 - 118;

} // namespace layout_tests
