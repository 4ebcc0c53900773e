/* A layout written by the layout compiler, loaded, filled and played through the C interface
 * of the library loaded at run time. */

#include "engine/tavrin32.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

/* Counts failed checks only; a missing export makes BIND return 1 from main at once. */
static int failures = 0;

#define CHECK(cond)                                                                    \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
            ++failures;                                                                \
        }                                                                              \
    } while (0)

static void* library;

/* dlsym gives an object pointer; copying its bytes keeps ISO C content. */
#define BIND(name)                                                        \
    name##_t name##_p;                                                    \
    do {                                                                  \
        void* found_ = dlsym(library, #name);                             \
        if (!found_) {                                                    \
            fprintf(stderr, "missing export %s\n", #name);                \
            return 1;                                                     \
        }                                                                 \
        memcpy(&name##_p, &found_, sizeof found_);                        \
    } while (0)

typedef int16_t (*TV_LastError_t)(void);
typedef int16_t (*TV_StartMetaFile_t)(void*, int16_t, int16_t);
typedef int16_t (*TV_LoadReport_t)(float, float, const char*);
typedef void (*TV_PlayReport_t)(void);
typedef void (*TV_RepSetText_t)(const char*, const char*);
typedef void (*TV_RepGetPos_t)(const char*, float*, float*, float*, float*);
typedef void (*TV_AbortDoc_t)(void);

int main(void) {
    /* RTLD_NOW resolves the library's undefined functions here, so a missing dependency shows up
       as a load error rather than in the middle of the job. */
    library = dlopen(TAVRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", TAVRIN32_PATH, dlerror());
        return 1;
    }
    BIND(TV_LastError);
    BIND(TV_StartMetaFile);
    BIND(TV_LoadReport);
    BIND(TV_PlayReport);
    BIND(TV_RepSetText);
    BIND(TV_RepGetPos);
    BIND(TV_AbortDoc);

    /* "氏名" and "山田　太郎" in CP932 */
    const char name[] = "\x8E\x81\x96\xBC";
    const char value[] = "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59";

    CHECK(TV_StartMetaFile_p(NULL, 2100, 2970) == 0);
    CHECK(TV_LoadReport_p(0.0f, 0.0f, LAYOUT_PATH) == 0);
    TV_RepSetText_p(name, value);
    /* TV_RepSetText returns nothing, so the last error is the only sign that the name was found in
       the layout. */
    CHECK(TV_LastError_p() == 0);
    TV_RepSetText_p("none", value);
    /* A name the layout does not hold gives 22; the layout stays loaded, as the calls with the
       real name below rely on. */
    CHECK(TV_LastError_p() == 22);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TV_RepGetPos_p(name, &x1, &y1, &x2, &y2);
    /* Accepts 0.1 either side of 30 and 48, since floats need not come back exact; y1 and x2 are
       fetched but not compared. */
    CHECK(x1 > 29.9f && x1 < 30.1f && y2 > 47.9f && y2 < 48.1f);
    TV_PlayReport_p();
    CHECK(TV_LastError_p() == 0);
    TV_RepSetText_p(name, value);
    /* Playing uses the layout up: the name accepted before now gives 21, distinct from the 22 for
       an unknown name in a loaded layout. */
    CHECK(TV_LastError_p() == 21);
    /* Ends the job while the library is still loaded; after dlclose the bound pointers must not be
       called. */
    TV_AbortDoc_p();

    CHECK(dlclose(library) == 0);
    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
