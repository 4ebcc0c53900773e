#pragma once
// A program folder with a new database, whose message boxes are recorded and answered, and
// whose terminator records the end and unwinds with ProgramEnded.

#include "support/programfolder.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

class QFileDialog;
class QObject;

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

// Answers the next file dialog the program shows, from inside its modal loop; a dialog that the
// answer leaves open is cancelled, so that no test waits on it. Stops with `owner`.
void whenFileDialog(QObject* owner, std::function<void(QFileDialog*)> answer);

} // namespace core_tests
