#pragma once
// The application context: what the program takes from its surroundings, set once in main()
// and replaced by tests. Without it the paths that end the program would end a test process.

#include <QDateTime>
#include <QString>

#include <functional>

namespace app {

struct Context {
    // The folder of the executable: kovlu.ini, kovlu.key, rpts/ and the engine library live here.
    QString programFolder;
    // The single-instance lock (instanceLockPath in production).
    QString lockPath;
    // "Now" for every date the program computes (Jet's Now() and Date(), ages, day counts).
    std::function<QDateTime()> clock;
    // Answers a message box instead of showing it: (text, title, style) -> button code.
    // Empty in production; tests set it.
    std::function<int(const QString& text, const QString& title, int style)> messageAnswerer;
    // Ends the program. In production it quits at once without running any saving code;
    // tests record the end and unwind.
    std::function<void(int exitCode)> terminator;
};

// The context in force. Before set() it holds the executable's folder and the system clock.
const Context& context();
void setContext(Context c);

// Shorthands.
QString programFolder();
QDateTime now();
QString programFile(const QString& name); // programFolder() + "/" + name

// Where the single-instance lock of a program folder lies for this user on this machine: in the
// user's own runtime folder (a folder of this machine that only the user may write), named after
// the program folder. A program folder on a share, or another user's copy, leaves nothing there.
// Empty when the system gives the user no such folder.
QString instanceLockPath(const QString& programFolder);

} // namespace app
