#pragma once
// A print job of the engine that records onto an A4 sheet and prints nothing: the page it draws
// can be read as its display list or drawn as a picture. For reviewing layouts as they print
// and for checking what a layout draws.

#include "engine/pagerecord.h"

#include <QImage>

#include <cstdint>

namespace pageimage {

// Starts the job (the engine's result): a sheet at 600 dpi whose printable area is the whole
// sheet, so layout units count from its corner. End it with TV_AbortDoc.
std::int16_t startSheetJob(const char* documentName);

// The page being recorded (null without a job or page).
const tavrin::PageRecord* currentPage();

// That page drawn on a white A4 picture at `dpi`.
QImage drawCurrentPage(int dpi = 150);

} // namespace pageimage
