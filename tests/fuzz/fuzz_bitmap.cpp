// Bitmap files the engine did not write: header checks and decoding, whole or at the size of a box
// of the page (an inch square).
#include "engine/bmpformat.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    tvfile::MemorySource source(data, size);
    bmp::Raster raster;
    bmp::readFile(source, 600, 600, raster);
    volatile unsigned sink = 0;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            sink = sink ^ raster.pixel(x, y);
    return 0;
}
