// Placeable metafiles the engine did not write: header, record list, the rewriting of every record
// onto a page box and the parameters the player reads (points, texts, bitmaps).
#include "engine/wmfformat.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    tvfile::MemorySource source(data, size);
    wmf::Metafile mf;
    if (wmf::readFile(source, mf) != wmf::Ok)
        return 0;
    const wmf::Mapping m = wmf::mappingFor(mf.bounds, 100, 200, -300, 4000);
    volatile std::int64_t sink = 0;
    for (const wmf::Record& r : mf.records) {
        if (!wmf::mapRecord(mf, r, m))
            continue;
        const wmf::Params p(mf, r);
        for (std::size_t n = 0; n < p.words() + 4; ++n)
            sink = sink + p.i16(n) + p.u32(n);
        bmp::Raster image;
        switch (r.function) {
        case wmf::StretchDib: wmf::decodeDib(p, 14, 600, 600, image, 64 * 1024); break;
        case wmf::DibStretchBlt: wmf::decodeDib(p, 13, 600, 600, image, 64 * 1024); break;
        case wmf::DibBitBlt: wmf::decodeDib(p, 11, 600, 600, image, 64 * 1024); break;
        case wmf::SetDibToDev: wmf::decodeDib(p, 12, 600, 600, image, 64 * 1024); break;
        case wmf::TextOut:
        case wmf::ExtTextOut:
            if (const unsigned char* b = p.bytes(7, p.u16(5)))
                sink = sink + b[0];
            break;
        default: break;
        }
        sink = sink + static_cast<std::int64_t>(image.bytes.size());
    }
    return 0;
}
