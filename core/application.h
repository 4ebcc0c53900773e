#pragma once
// The program's QApplication: an error that no handler caught is reported at the event loop's
// boundary (its number and text under the program's title) and ends the program, instead of
// unwinding through Qt, which would end the program silently.

#include <QApplication>

namespace core {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace core
