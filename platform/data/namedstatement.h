#pragma once
// A fixed statement text with its name and the number of values bound to it. Each window folder
// lists its statements with these, so that one test prepares every text the program runs.

#include <QList>
#include <QString>

namespace db {

struct NamedStatement {
    QString name;
    QString text;
    int parameterCount = 0;
};

using StatementList = QList<NamedStatement>;

// The text of an inline constexpr statement constant.
inline QString sqlText(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace db
