/*
 * tavrin32.h - the C interface of the print and report engine (libtavrin32).
 *
 * Conventions
 *  - Every export has C linkage and the widths given here: int16_t where a result or an
 *    argument is 16 bits wide, int32_t for 32 bits, float for coordinates in user units.
 *    A 16-bit result is a code: 0 success, else an error code (TV_GetErrMsgC gives its text).
 *  - Texts are NUL-terminated CP932 (Windows-31J) bytes, in and out. Lengths and limits
 *    count bytes; a double-byte character counts two.
 *  - Colours are int32_t 0x00BBGGRR (red in the low byte).
 *  - An owner window is a QWidget* passed as void* (NULL = no owner); its caption is its
 *    windowTitle().
 *  - The engine uses the host's QApplication; a plain C caller gets one created on its thread
 *    by the first call that needs it. Call the engine from that one thread only.
 *  - One print job per process: every job export acts on the process's one job.
 *
 * Strings returned by TV_GetErrMsg, TV_GetPrinterDat and TV_GetPrinter (tv_string)
 *  - a new block: a 32-bit little-endian byte length, then the bytes, then a NUL;
 *    the pointer points at the first byte (so it reads as a C string). Free it with
 *    TV_FreeString; tv_string_length() gives the length.
 *
 * Device contexts (tv_dc)
 *  - An opaque handle of ours: a paint device with its metrics (resolution, page size,
 *    printing offset) and a selected font. TV_GetPrinterDC creates one for the kept printer
 *    settings; TV_StartDC takes one over and deletes it when its job ends; a caller that keeps
 *    one deletes it with TV_DeleteDC.
 *
 * Printer entries
 *  - "name,driver,port". For a CUPS queue: name = the queue, driver "CUPS", port = the queue
 *    followed by ":" (no blanks, so the entry splits whole).
 *
 * Printer-setting files (TV_SavePrinterSetting, TV_LoadPrinterSetting), little-endian:
 *    offset 0   25 bytes  "TAVRINES_PRINTER_SETTING" and a zero byte
 *    offset 25   4 bytes  N, size of the DEVMODE block
 *    offset 29   N bytes  the DEVMODE block
 *    29 + N      4 bytes  M, size of the DEVNAMES block
 *    33 + N      M bytes  the DEVNAMES block
 *  DEVMODE block (ours, 156 bytes; fields at the places of the ANSI Windows structure):
 *    0    char[32] device name (the queue, cut to 31 bytes; DEVNAMES holds the whole name)
 *    36   u16  block size (156)         38  u16 extra bytes (0)
 *    40   u32  field mask: 0x1 orientation, 0x2 paper size, 0x4 paper length,
 *              0x8 paper width, 0x100 copies, 0x200 source, 0x800 colour, 0x1000 duplex
 *    44   i16  orientation: 1 portrait, 2 landscape
 *    46   i16  paper code: 1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, 12 B4 (JIS), 13 B5 (JIS),
 *              70 A6, 256 custom (paper length and width)
 *    48   i16  paper length, 0.1 mm     50  i16 paper width, 0.1 mm
 *    54   i16  copies
 *    56   i16  paper source: 1 upper/only, 2 lower, 3 middle, 4 manual, 5 envelope,
 *              6 envelope manual, 7 automatic, 8 tractor, 9 small, 10 large,
 *              11 large capacity, 14 cassette, 15 form source
 *    60   i16  colour: 1 monochrome, 2 colour
 *    62   i16  duplex: 1 simplex, 2 long edge (vertical), 3 short edge (horizontal)
 *    every other byte zero
 *  DEVNAMES block: u16 offsets (bytes from the block start) of the driver, device and output
 *    names, u16 default flag (1 = the default printer), then the three NUL-terminated names.
 */
#ifndef TAVRIN32_H
#define TAVRIN32_H

#include <stdint.h>
#include <string.h>

#if defined(_WIN32)
#define TV_API __declspec(dllexport)
#else
#define TV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tv_dc_s* tv_dc;
typedef char* tv_string;

/* Byte length of a string returned by the engine. */
static inline uint32_t tv_string_length(const char* s) {
    uint32_t n;
    memcpy(&n, s - 4, 4);
    return n;
}

/* ---- Engine state and errors ---------------------------------------------------------- */
TV_API int16_t TV_LastError(void);
TV_API const char* TV_GetErrMsgC(int32_t code);
TV_API tv_string TV_GetErrMsg(int16_t code);
TV_API void TV_FreeString(tv_string s);

/* ---- Print jobs ---------------------------------------------------------------------- */
/* flags: bits 0-7 paper (0 A4, 255 custom), 8-11 source, 12-13 colour, 14-15 duplex,
 * 16 landscape, 17-18 output mode (0 preview, 1 print at end, 2 print each page, 3 record). */
TV_API int16_t TV_Start(void* ownerWindow, const char* documentName, const char* printer,
                        int32_t flags, int16_t paperWidth, int16_t paperLength);
TV_API int16_t TV_StartDC(void* ownerWindow, tv_dc dc, const char* documentName, int32_t flags);
TV_API int16_t TV_StartMetaFile(void* ownerWindow, int16_t width, int16_t height);
TV_API void TV_EndPage(void);
TV_API void TV_AbortPage(void);
TV_API void TV_EndDoc(void);
TV_API void TV_AbortDoc(void);

/* ---- Metafile output ----------------------------------------------------------------- */
TV_API void TV_SetMetaFileName(const char* fileName);

/* ---- Printers and printer settings --------------------------------------------------- */
TV_API int32_t TV_GetPrinterDatC(int32_t index, char* buffer, int32_t size);
TV_API tv_string TV_GetPrinterDat(int16_t index);
TV_API int32_t TV_GetPrinterC(int32_t index, char* buffer, int32_t size);
TV_API tv_string TV_GetPrinter(int16_t index);
TV_API int16_t TV_PrinterSetupDlg(void* ownerWindow);
TV_API tv_dc TV_GetPrinterDC(void);
TV_API void TV_DeleteDC(tv_dc dc);
TV_API int16_t TV_SavePrinterSetting(const char* path);
TV_API int16_t TV_LoadPrinterSetting(const char* path);
TV_API void TV_GetPaperSize(int16_t* width, int16_t* height);
TV_API void TV_GetPaperMargin(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);

/* ---- Units, margins and scale -------------------------------------------------------- */
TV_API void TV_SetMargin(int16_t x, int16_t y);
TV_API void TV_SetScale(int16_t x, int16_t y);
TV_API void TV_SetZoom(float zoom);
TV_API int32_t TV_Milli(float millimetres);
TV_API int32_t TV_Point(float points);

/* ---- Fonts and text ------------------------------------------------------------------ */
/* style: bit 0 bold, 1 italic, 2 underline, 3 strike-out */
TV_API void TV_SetFont(const char* face, int16_t style);
TV_API void TV_SetFontSize(int16_t height, int16_t width);
TV_API void TV_SetFontColor(int32_t color);
TV_API void TV_Output(float x, float y, const char* text);
/* text is only read (the caller's string may be read-only). */
TV_API void TV_OutputFormat(float x1, float y1, float x2, float y2, const char* text, int16_t format);
TV_API void TV_GetTextSize(const char* text, int16_t* width, int16_t* height);
/* text: the line break it consumes is overwritten with spaces. */
TV_API int16_t BunkatuText(tv_dc dc, char* text, int16_t width, int16_t* lineWidth);
TV_API int32_t TextOutSingle(tv_dc outDC, int16_t x, int16_t y, const char* text, int16_t count,
                             tv_dc measureDC);

/* ---- Pens, brushes, lines and shapes ------------------------------------------------- */
TV_API void TV_SetPen(int16_t code);
TV_API void TV_SetPenColor(int32_t color);
TV_API void TV_SetBrush(int16_t style, int32_t color);
TV_API void TV_MoveTo(float x, float y);
TV_API void TV_LineTo(float x, float y);
TV_API void TV_Line(float x1, float y1, float x2, float y2);
TV_API void TV_Box(float x1, float y1, float x2, float y2);
TV_API void TV_BoxFill(float x1, float y1, float x2, float y2);
TV_API void TV_Circle(float x1, float y1, float x2, float y2);
TV_API void TV_CircleFill(float x1, float y1, float x2, float y2);
TV_API void TV_Triangle(float x1, float y1, float x2, float y2, float x3, float y3);
TV_API void TV_TriangleFill(float x1, float y1, float x2, float y2, float x3, float y3);
TV_API void TV_Parallel(float x1, float y1, float x2, float y2, float x3, float y3);
TV_API void TV_ParallelFill(float x1, float y1, float x2, float y2, float x3, float y3);
TV_API void TV_Quadrangle(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                          float y4);
TV_API void TV_QuadrangleFill(float x1, float y1, float x2, float y2, float x3, float y3,
                              float x4, float y4);
TV_API void TV_RoundBox(float x1, float y1, float x2, float y2);
TV_API void TV_RoundBoxFill(float x1, float y1, float x2, float y2);
TV_API void TV_Pie(float x1, float y1, float x2, float y2, float start, float end);
TV_API void TV_PieFill(float x1, float y1, float x2, float y2, float start, float end);

/* ---- Pictures from files ------------------------------------------------------------- */
TV_API int32_t TV_Bitmap(const char* path, float x1, float y1, float x2, float y2);
TV_API int32_t TV_MetaFile(const char* path, float x1, float y1, float x2, float y2);

/* ---- Report-layout files ------------------------------------------------------------- */
TV_API int16_t TV_LoadReport(float x, float y, const char* path);
TV_API void TV_PlayReport(void);

/* ---- Report objects ------------------------------------------------------------------ */
TV_API void TV_RepSetText(const char* name, const char* text);
TV_API void TV_RepSetFont(const char* name, const char* face, int16_t style);
TV_API void TV_RepSetFontSize(const char* name, int16_t height);
TV_API void TV_RepSetTextAlign(const char* name, int16_t align);
TV_API void TV_RepSetColor(const char* name, int32_t color);
TV_API void TV_RepSetPen(const char* name, int16_t code);
TV_API void TV_RepSetBrush(const char* name, int16_t style, int32_t color);
TV_API void TV_RepSetVisible(const char* name, int16_t visible);
TV_API void TV_RepSetPos(const char* name, float x1, float y1, float x2, float y2);
TV_API void TV_RepGetPos(const char* name, float* x1, float* y1, float* x2, float* y2);

#ifdef __cplusplus
}
#endif

#endif /* TAVRIN32_H */
