#pragma once
// The print engine as the program reaches it: the C functions of libtavrin32 that printing an
// official form calls (the six of the sequence, and the two that tell whether the play and the end
// of the job went well), taken from the library in the program folder when the first form is
// printed. The program never links the library, so it starts and works without it.

#include "engine/tavrin32.h"

#include <QString>

#include <optional>

namespace editors {

struct EngineFunctions {
    decltype(&TV_Start) Start = nullptr;
    decltype(&TV_LoadReport) LoadReport = nullptr;
    decltype(&TV_RepSetText) RepSetText = nullptr;
    decltype(&TV_PlayReport) PlayReport = nullptr;
    decltype(&TV_EndDoc) EndDoc = nullptr;
    decltype(&TV_AbortDoc) AbortDoc = nullptr;
    decltype(&TV_LastError) LastError = nullptr;
    decltype(&TV_GetErrMsgC) GetErrMsgC = nullptr;
};

// The library's full path: libtavrin32.so in the program folder.
QString engineLibraryPath();

// The engine's functions, loading the library by its full path on the first call (and again
// after a failed attempt, so a library put in place later is found). Null when the library is
// missing, cannot be loaded (the loader's reason is part of the message) or lacks one of the
// functions; `problem` then gets the message for the user. A loaded library stays loaded for the rest of the run.
const EngineFunctions* loadEngine(QString* problem);

// Tests and reviewing tools draw through functions of their own; nullopt returns to the library.
void useEngineFunctions(std::optional<EngineFunctions> functions);

} // namespace editors
