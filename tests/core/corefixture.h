#pragma once
// A program folder with a new database, whose message boxes are recorded and answered, and
// whose terminator records the end and unwinds with ProgramEnded.

#include "support/programfolder.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace core_tests {

struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int c) : std::runtime_error("program ended"), code(c) {}
    int code;
};

struct Box {
    QString text;
    QString title;
    int style;
};

class CoreFixture {
public:
    explicit CoreFixture(bool withDatabase = true);

    testing_support::ProgramFolder folder;
    QList<Box> boxes;
    QList<int> answers;  // answers given in order; afterwards OK / Yes
    QStringList events;  // what happened, in order: "box", "end", and what the tests add
};

} // namespace core_tests
