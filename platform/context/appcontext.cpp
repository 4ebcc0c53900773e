#include "platform/context/appcontext.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace app {

namespace {
Context& slot() {
    static Context c;
    return c;
}
} // namespace

const Context& context() {
    Context& c = slot();
    if (c.programFolder.isEmpty() && QCoreApplication::instance() != nullptr)
        c.programFolder = QCoreApplication::applicationDirPath();
    if (!c.clock)
        c.clock = [] { return QDateTime::currentDateTime(); };
    if (!c.terminator)
        c.terminator = [](int code) { std::_Exit(code); };
    return c;
}

void setContext(Context c) { slot() = std::move(c); }

QString programFolder() { return context().programFolder; }

QDateTime now() { return context().clock(); }

QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

} // namespace app
