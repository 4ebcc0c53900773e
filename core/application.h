#pragma once
// The program's QApplication: an error that no handler caught is reported at the event loop's
// boundary (its number and text under the program's title) and ends the program, instead of
// unwinding through Qt, which would end the program silently. It speaks Japanese throughout,
// Qt's own texts included.

#include <QApplication>

namespace core {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (the buttons of message boxes, the file dialogs, the context menu of text boxes)
// from Qt's Japanese translation, and the Japanese locale as every widget's default: month and
// day names in Japanese, calendars whose weeks start on Sunday. The program's Application does it
// (and makes the system locale's dates Japanese); run once the application exists, before any
// window is made. False when Qt's translation is not installed.
bool useJapanese();

} // namespace core
