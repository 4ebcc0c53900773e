// Bitmap files the engine did not write: header checks and decoding.
#include "engine/bmpformat.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    tvfile::MemorySource source(data, size);
    bmp::Image image;
    bmp::readFile(source, image);
    volatile std::uint32_t sink = 0;
    for (std::uint32_t p : image.pixels)
        sink = sink ^ p;
    return 0;
}
