// A stand-in for libtavrin32 in the program folder: the C functions an official form is printed
// with, each recording its call instead of printing. Built as a library of its own so that the
// program loads it exactly as it loads the engine. Without TVREC_COMPLETE it lacks TV_EndDoc,
// as a library of another version would.
#include "engine/tavrin32.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;
int16_t startResult = 0;
int16_t loadResult = 0;
// What TV_LastError gives after TV_PlayReport and after TV_EndDoc (1: the job has ended well).
int16_t playError = 0;
int16_t endError = 1;
int16_t lastError = 1;

std::string text(const char* s) {
    return s ? std::string(s) : std::string("(null)");
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

} // namespace

extern "C" {

// Each call as "name" and its arguments, separated by tabs; texts as the bytes given.
TV_API int tvrec_count(void) {
    return static_cast<int>(calls.size());
}
TV_API const char* tvrec_call(int i) {
    return calls.at(static_cast<std::size_t>(i)).c_str();
}
TV_API void tvrec_clear(void) {
    calls.clear();
}
TV_API void tvrec_results(int16_t start, int16_t load) {
    startResult = start;
    loadResult = load;
}
TV_API void tvrec_errors(int16_t afterPlay, int16_t afterEnd) {
    playError = afterPlay;
    endError = afterEnd;
}

// Questions, not steps of the sequence: answered, not recorded.
TV_API int16_t TV_LastError(void) {
    return lastError;
}
TV_API const char* TV_GetErrMsgC(int32_t code) {
    return code == 26 ? "\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD." // ファイルの作成に失敗しました.
                      : "";
}

TV_API int16_t TV_Start(void* ownerWindow, const char* documentName, const char* printer, int32_t flags,
                        int16_t paperWidth, int16_t paperLength) {
    char owner[32];
    std::snprintf(owner, sizeof owner, "%p", ownerWindow);
    lastError = startResult;
    calls.push_back("TV_Start\t" + std::string(owner) + "\t" + text(documentName) + "\t" + text(printer) +
                    "\t" + number(flags) + "\t" + number(paperWidth) + "\t" + number(paperLength));
    return startResult;
}

TV_API int16_t TV_LoadReport(float x, float y, const char* path) {
    lastError = loadResult;
    calls.push_back("TV_LoadReport\t" + number(x) + "\t" + number(y) + "\t" + text(path));
    return loadResult;
}

TV_API void TV_RepSetText(const char* name, const char* value) {
    calls.push_back("TV_RepSetText\t" + text(name) + "\t" + text(value));
}

TV_API void TV_PlayReport(void) {
    lastError = playError;
    calls.push_back("TV_PlayReport");
}

#ifdef TVREC_COMPLETE
TV_API void TV_EndDoc(void) {
    lastError = endError;
    calls.push_back("TV_EndDoc");
}
#endif

TV_API void TV_AbortDoc(void) {
    lastError = 1;
    calls.push_back("TV_AbortDoc");
}

} // extern "C"
