/* The engine as a plain C program sees it: only tavrin32.h, the library loaded at run time,
 * a small job run through the C interface. */

#include "engine/tavrin32.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

/* A failed check is reported and counted but does not stop the run, so the calls after it still
   happen. The condition is evaluated exactly once, which matters because many checks contain an
   engine call that changes state. */
#define CHECK(cond)                                                                    \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
            ++failures;                                                                \
        }                                                                              \
    } while (0)

static void* library;

/* Returns NULL for an absent export and adds to the failure count instead of exiting, so a single
   run names every missing export. */
static void* symbol(const char* name) {
    void* p = dlsym(library, name);
    if (!p) {
        fprintf(stderr, "missing export %s\n", name);
        ++failures;
    }
    return p;
}

/* dlsym gives an object pointer; copying its bytes keeps ISO C content. */
#define BIND(name)                                   \
    name##_t name##_p;                               \
    do {                                             \
        void* found_ = symbol(#name);                \
        memcpy(&name##_p, &found_, sizeof found_);   \
    } while (0)

/* Each type is named after its export plus _t, because BIND builds that name by pasting. dlsym
   carries no signature, so a type that disagrees with the library still compiles and makes the
   call undefined. */
typedef int16_t (*TV_LastError_t)(void);
typedef const char* (*TV_GetErrMsgC_t)(int32_t);
typedef tv_string (*TV_GetErrMsg_t)(int16_t);
typedef void (*TV_FreeString_t)(tv_string);
typedef int32_t (*TV_Milli_t)(float);
typedef int32_t (*TV_Point_t)(float);
typedef int16_t (*TV_StartMetaFile_t)(void*, int16_t, int16_t);
typedef void (*TV_GetPaperSize_t)(int16_t*, int16_t*);
typedef void (*TV_GetPaperMargin_t)(int16_t*, int16_t*, int16_t*, int16_t*);
typedef void (*TV_SetMargin_t)(int16_t, int16_t);
typedef void (*TV_SetZoom_t)(float);
typedef void (*TV_Line_t)(float, float, float, float);
typedef void (*TV_Output_t)(float, float, const char*);
typedef void (*TV_AbortPage_t)(void);
typedef void (*TV_AbortDoc_t)(void);
typedef int32_t (*TV_GetPrinterDatC_t)(int32_t, char*, int32_t);

/* Every export the header declares. */
static const char* const exports[] = {
    "TV_LastError", "TV_GetErrMsgC", "TV_GetErrMsg", "TV_FreeString", "TV_Start", "TV_StartDC",
    "TV_StartMetaFile", "TV_EndPage", "TV_AbortPage", "TV_EndDoc", "TV_AbortDoc",
    "TV_SetMetaFileName", "TV_GetPrinterDatC", "TV_GetPrinterDat", "TV_GetPrinterC", "TV_GetPrinter",
    "TV_PrinterSetupDlg", "TV_GetPrinterDC", "TV_DeleteDC", "TV_SavePrinterSetting",
    "TV_LoadPrinterSetting", "TV_GetPaperSize", "TV_GetPaperMargin", "TV_SetMargin", "TV_SetScale",
    "TV_SetZoom", "TV_Milli", "TV_Point", "TV_SetFont", "TV_SetFontSize", "TV_SetFontColor",
    "TV_Output", "TV_OutputFormat", "TV_GetTextSize", "BunkatuText", "TextOutSingle", "TV_SetPen",
    "TV_SetPenColor", "TV_SetBrush", "TV_MoveTo", "TV_LineTo", "TV_Line", "TV_Box", "TV_BoxFill",
    "TV_Circle", "TV_CircleFill", "TV_Triangle", "TV_TriangleFill", "TV_Parallel", "TV_ParallelFill",
    "TV_Quadrangle", "TV_QuadrangleFill", "TV_RoundBox", "TV_RoundBoxFill", "TV_Pie", "TV_PieFill",
    "TV_Bitmap", "TV_MetaFile", "TV_LoadReport", "TV_PlayReport", "TV_RepSetText", "TV_RepSetFont",
    "TV_RepSetFontSize", "TV_RepSetTextAlign", "TV_RepSetColor", "TV_RepSetPen", "TV_RepSetBrush",
    "TV_RepSetVisible", "TV_RepSetPos", "TV_RepGetPos",
};

int main(void) {
    library = dlopen(TAVRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", TAVRIN32_PATH, dlerror());
        return 1;
    }
    for (size_t i = 0; i < sizeof exports / sizeof exports[0]; ++i)
        symbol(exports[i]);

    BIND(TV_LastError);
    BIND(TV_GetErrMsgC);
    BIND(TV_GetErrMsg);
    BIND(TV_FreeString);
    BIND(TV_Milli);
    BIND(TV_Point);
    BIND(TV_StartMetaFile);
    BIND(TV_GetPaperSize);
    BIND(TV_GetPaperMargin);
    BIND(TV_SetMargin);
    BIND(TV_SetZoom);
    BIND(TV_Line);
    BIND(TV_Output);
    BIND(TV_AbortPage);
    BIND(TV_AbortDoc);
    BIND(TV_GetPrinterDatC);
    /* A missing export left a null pointer above, so stop before anything is called through one. */
    if (failures)
        return 1;

    /* No job, no application needed. */
    CHECK(TV_Milli_p(25.4f) == 300);
    /* At 300 units to the inch, 10.5 / 72 * 300 = 43.75, which is expected rounded to 44. */
    CHECK(TV_Point_p(10.5f) == 44);
    CHECK(TV_LastError_p() == 1);
    /* "空ページです." in CP932 */
    const char empty_page[] = "\x8B\xF3\x83y\x81[\x83W\x82\xC5\x82\xB7.";
    CHECK(strcmp(TV_GetErrMsgC_p(2), empty_page) == 0);
    /* A code without a text must give an empty string rather than NULL, which strcmp could not
       take. */
    CHECK(strcmp(TV_GetErrMsgC_p(30), "") == 0);
    /* This form hands out a string that the caller gives back through TV_FreeString; its length
       counts CP932 bytes, not characters. */
    tv_string s = TV_GetErrMsg_p(2);
    CHECK(s != NULL && tv_string_length(s) == strlen(empty_page) && strcmp(s, empty_page) == 0);
    TV_FreeString_p(s);

    /* A metafile job needs no printer. */
    CHECK(TV_StartMetaFile_p(NULL, 2100, 2970) == 0);
    /* A second start while the job is open is refused with 4, and the first job stays usable for
       the calls below. */
    CHECK(TV_StartMetaFile_p(NULL, 2100, 2970) == 4);
    CHECK(TV_LastError_p() == 4);
    /* The margins start at -1 so that the zeros checked below can only come from the call. */
    int16_t w = 0, h = 0, l = -1, t = -1, r = -1, b = -1;
    TV_GetPaperSize_p(&w, &h);
    /* The size was given in tenths of a millimetre: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300
       = 3507.9, so here the fraction is dropped, not rounded. */
    CHECK(w == 2480 && h == 3507);
    TV_GetPaperMargin_p(&l, &t, &r, &b);
    CHECK(l == 0 && t == 0 && r == 0 && b == 0);
    TV_SetMargin_p(100, 100);
    TV_SetZoom_p(0.0f);
    /* The earlier 4 must be gone by now, and a zoom of 0 must not leave an error either. */
    CHECK(TV_LastError_p() == 0);
    TV_Line_p(10.0f, 10.0f, 100.0f, 100.0f); /* opens page 1 */
    TV_Output_p(10.0f, 20.0f, empty_page);
    TV_AbortPage_p();
    CHECK(TV_LastError_p() == 0);
    /* The first abort took away the page TV_Line opened, so this one finds none and sets 2, the
       code whose message was compared above. */
    TV_AbortPage_p();
    CHECK(TV_LastError_p() == 2);
    TV_AbortDoc_p();
    CHECK(TV_LastError_p() == 1);

    /* The printer list answers whatever the machine has. */
    char entry[128];
    /* Index -1 must return 0 and still terminate the buffer; entry is not initialised, so the
       check depends on that write. */
    int32_t n = TV_GetPrinterDatC_p(-1, entry, sizeof entry);
    CHECK(n == 0 && entry[0] == '\0');

    /* Unloading releases the application the engine made. */
    CHECK(dlclose(library) == 0);
    if (failures)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures ? 1 : 0;
}
