/*
 * Finds the print engine's functions at run time and hands out a table of them. loadEngine()
 * answers from the substitute set by useEngineFunctions() if there is one, then from the table
 * already loaded for the current path, and opens the library only when neither serves. Both tables
 * live in function statics, so a returned pointer is not to be kept across a change of the
 * substitute.
 */
#include "editors/printengine.h"

#include "editors/texts.h"
#include "platform/context/appcontext.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <memory>

namespace editors {

namespace {

struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

struct Loaded {
    QString path;
    EngineFunctions functions;
};

std::optional<Loaded>& loaded() {
    static std::optional<Loaded> l;
    return l;
}

std::optional<EngineFunctions>& substitute() {
    static std::optional<EngineFunctions> f;
    return f;
}

// Takes the function `name` from the library; the first one missing is named in `missing`.
template <typename F> void resolve(void* handle, const char* name, F& target, QString* missing) {
    // Only the first failure is kept: with TV_LoadReport and TV_EndDoc both absent, the message
    // names TV_LoadReport.
    target = reinterpret_cast<F>(dlsym(handle, name));
    if (!target && missing->isEmpty())
        *missing = QString::fromLatin1(name);
}

} // namespace

QString engineLibraryPath() {
    return app::programFile(QStringLiteral("libtavrin32.so"));
}

const EngineFunctions* loadEngine(QString* problem) {
    if (substitute())
        return &*substitute();
    const QString path = engineLibraryPath();
    // The path is compared as well, so a changed program folder leads to a fresh load.
    if (loaded() && loaded()->path == path)
        return &loaded()->functions;

    if (!QFileInfo::exists(path)) {
        *problem = texts::kEngineMissing.arg(path);
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here, where the user can be told, and not in the
    // middle of a print job.
    Library library(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        const char* reason = dlerror();
        *problem = texts::kEngineUnloadable.arg(path, reason ? QString::fromLocal8Bit(reason) : QString());
        return nullptr;
    }
    EngineFunctions f;
    QString missing;
    void* h = library.get();
    resolve(h, "TV_Start", f.Start, &missing);
    resolve(h, "TV_LoadReport", f.LoadReport, &missing);
    resolve(h, "TV_RepSetText", f.RepSetText, &missing);
    resolve(h, "TV_PlayReport", f.PlayReport, &missing);
    resolve(h, "TV_EndDoc", f.EndDoc, &missing);
    resolve(h, "TV_AbortDoc", f.AbortDoc, &missing);
    resolve(h, "TV_LastError", f.LastError, &missing);
    resolve(h, "TV_GetErrMsgC", f.GetErrMsgC, &missing);
    if (!missing.isEmpty()) {
        *problem = texts::kEngineIncomplete.arg(path, missing);
        // The handle is still owned by `library` here, so an incomplete library is closed again on
        // return.
        return nullptr;
    }
    // Never closed: the engine keeps Qt objects (fonts, printers, its preview) in statics of its
    // own, which must not be torn down under a running application.
    static_cast<void>(library.release());
    loaded() = Loaded{path, f};
    return &loaded()->functions;
}

void useEngineFunctions(std::optional<EngineFunctions> functions) {
    substitute() = functions;
}

} // namespace editors
