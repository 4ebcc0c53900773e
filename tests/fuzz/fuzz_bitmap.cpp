// Bitmap files the engine did not write: header checks and decoding, whole or at the size of a box
// of the page (an inch square). A picture is held whole up to 64 KB here (the engine holds more),
// so that a picture claiming many pixels costs each run little and both ways are tried.
#include "engine/bmpformat.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    tvfile::MemorySource source(data, size);
    bmp::Raster raster;
    bmp::readFile(source, 600, 600, raster, 64 * 1024);
    // Every row's first and last pixel, and a few between.
    volatile unsigned sink = 0;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; x += raster.width > 64 ? raster.width / 8 + 1 : 1)
            sink = sink ^ raster.pixel(x, y) ^ raster.pixel(raster.width - 1, y);
    return 0;
}
