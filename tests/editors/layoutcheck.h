#pragma once
// Checks one report layout against what its editors send (tables in layoutfields.h): every field
// object is a field they send and stores no text, no name twice, every object within the
// printable area, no two fields of one editor on the same room, every field's capacity holds its
// column, every field filled with its longest value drawn whole by the engine in a readable
// size, and a text at its column's size or longer (an imported file) cut with a closing "…".

#include "engine/tvrformat.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace layout_tests {

// What one layout is held to.
struct LayoutRules {
    QSet<QString> sent;          // the names the editors printing it send
    QList<QSet<QString>> sentBy; // the same, per editor of printedBy
    QSet<QString> marks;         // those of them that receive a check box's mark
    QSet<QString> texts;         // those that receive a text box's or a combo's text
    QStringList printedBy;       // those editors; empty: nobody prints the layout
    QString layout;              // the layout's name, for its rows of the size table
    // The most bytes (CP932) each sent name's text takes, from the schema: its column's size, the
    // list column its combo shows, a date as the forms write it.
    QHash<QString, int> columnBytes;
    QStringList unknownSources; // sent texts whose column the schema does not give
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

// The most characters a result column of a statement over one table holds, from the schema: a
// column of the table by its name, or an expression "... AS field" joining columns and quoted
// texts. None: the schema does not say.
std::optional<int> resultChars(const QString& statement, const QString& field);

// A field prints at 8 pt at least; a free text of several lines, at 7 pt at least.
inline constexpr int kSmallestHeight = 33;
inline constexpr int kSmallestFreeTextHeight = 29;

// Printable area in layout units (1/300 inch): 10 mm from every edge of the A4 sheet.
inline constexpr int kAreaLeft = 118, kAreaTop = 118, kAreaRight = 2480 - 118, kAreaBottom = 3508 - 118;

} // namespace layout_tests
