#pragma once
// The recording stand-in for the engine library (recordingengine.cpp), installed as the program
// folder's libtavrin32.so; the test reads its record of calls through the same loaded library.
// A test using it is given the libraries' paths by kovlu_use_recording_engine (CMakeLists.txt).

#include "platform/data/textexport.h"

#include <QByteArrayList>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>

namespace editor_tests {

class RecordingEngine {
public:
    explicit RecordingEngine(const QString& programFolder, const char* library = RECORDING_ENGINE_PATH) {
        const QString path = programFolder + QStringLiteral("/libtavrin32.so");
        if (!QFile::copy(QString::fromLocal8Bit(library), path))
            throw std::runtime_error("cannot install the recording engine");
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw std::runtime_error(dlerror());
        count_ = reinterpret_cast<int (*)()>(dlsym(handle_, "tvrec_count"));
        call_ = reinterpret_cast<const char* (*)(int)>(dlsym(handle_, "tvrec_call"));
        clear_ = reinterpret_cast<void (*)()>(dlsym(handle_, "tvrec_clear"));
        results_ = reinterpret_cast<void (*)(int16_t, int16_t)>(dlsym(handle_, "tvrec_results"));
        errors_ = reinterpret_cast<void (*)(int16_t, int16_t)>(dlsym(handle_, "tvrec_errors"));
        if (!count_ || !call_ || !clear_ || !results_ || !errors_)
            throw std::runtime_error("the recording engine lacks its own functions");
    }
    ~RecordingEngine() { dlclose(handle_); }
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    // Each call split at its tabs: the function's name, then its arguments as bytes.
    QList<QByteArrayList> calls() const {
        QList<QByteArrayList> out;
        for (int i = 0; i < count_(); ++i)
            out.append(QByteArray(call_(i)).split('\t'));
        return out;
    }
    QByteArrayList names() const {
        QByteArrayList out;
        for (const QByteArrayList& c : calls())
            out.append(c.first());
        return out;
    }
    // The names of the fields sent, in order.
    QStringList sentNames() const {
        QStringList out;
        for (const QByteArrayList& c : calls())
            if (c.first() == "TV_RepSetText")
                out.append(db::fromCp932(c.at(1)));
        return out;
    }
    // The texts sent, by field name (names and texts decoded).
    QMap<QString, QByteArray> texts() const {
        QMap<QString, QByteArray> out;
        for (const QByteArrayList& c : calls())
            if (c.first() == "TV_RepSetText")
                out.insert(db::fromCp932(c.at(1)), c.at(2));
        return out;
    }
    void clear() { clear_(); }
    void results(int16_t start, int16_t load) { results_(start, load); }
    // What TV_LastError answers after TV_PlayReport and after TV_EndDoc (at first 0 and 1: well).
    void errors(int16_t afterPlay, int16_t afterEnd) { errors_(afterPlay, afterEnd); }

private:
    void* handle_ = nullptr;
    int (*count_)() = nullptr;
    const char* (*call_)(int) = nullptr;
    void (*clear_)() = nullptr;
    void (*results_)(int16_t, int16_t) = nullptr;
    void (*errors_)(int16_t, int16_t) = nullptr;
};

} // namespace editor_tests
