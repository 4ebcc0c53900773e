#pragma once
// A text's characters as a column counts them: a character outside the basic plane (two UTF-16
// units in a QString) is one.

#include <QStringView>

namespace db {

// The UTF-16 units the first `n` characters of `text` take; all of its units when it has no more.
inline qsizetype unitsOfCharacters(QStringView text, qsizetype n) {
    qsizetype units = 0;
    for (qsizetype counted = 0; counted < n && units < text.size(); ++counted)
        units += text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    return units;
}

} // namespace db
