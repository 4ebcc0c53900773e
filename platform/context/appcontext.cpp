/*
 * Keeps one process-wide set of surroundings and answers folder and time queries from it. Each
 * read through context() first fills in a missing folder, clock or terminator, so the shorthands
 * work even if setContext() was never called. The lock path is computed from its argument alone,
 * apart from that shared state.
 */
#include "platform/context/appcontext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    // Qt knows the executable's folder only once the application object exists; until then the
    // field stays empty and a later call tries again.
    if (c.programFolder.isEmpty() && QCoreApplication::instance() != nullptr)
        c.programFolder = QCoreApplication::applicationDirPath();
    if (!c.clock)
        c.clock = [] { return QDateTime::currentDateTime(); };
    if (!c.terminator)
        c.terminator = [](int code) { std::_Exit(code); };
    return c;
}

// Replaces every field at once; references obtained earlier from context() see the new values.
void setContext(Context c) { slot() = std::move(c); }

QString programFolder() { return context().programFolder; }

QDateTime now() { return context().clock(); }

// An absolute name comes back unchanged, as QDir::filePath prefixes only relative ones.
QString programFile(const QString& name) { return QDir(programFolder()).filePath(name); }

QString instanceLockPath(const QString& programFolder) {
    // Qt makes the folder (0700, the user's) where the session gives none, and gives nothing where
    // the one there is not the user's alone.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QFileInfo folder(programFolder);
    // Resolving symlinks gives one folder reached by two routes the same lock; the canonical path
    // is empty when the folder does not exist.
    const QString canonical = folder.canonicalFilePath().isEmpty() ? QDir::cleanPath(folder.absoluteFilePath())
                                                                   : folder.canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256);
    // 16 hex digits are the digest's first 8 bytes, keeping the name short whatever the path's
    // length.
    return QDir(runtime).filePath(QStringLiteral("kovlu-%1.lock").arg(QString::fromLatin1(digest.toHex().left(16))));
}

} // namespace app
