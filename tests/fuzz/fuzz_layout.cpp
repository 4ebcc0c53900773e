// Layout files the engine did not write: load, look up every object, fill and read every text.
#include "engine/tvrformat.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::vector<unsigned char> storage;
    tvr::Body body;
    if (tvr::loadBytes(data, size, storage, body) != tvr::Loaded)
        return 0;
    volatile std::size_t sink = 0;
    for (int i = 0; i < body.count(); ++i) {
        unsigned char* r = body.record(i);
        char name[tvr::kNameSize + 1] = {};
        std::memcpy(name, r + tvr::field::name, tvr::kNameSize);
        sink = sink + static_cast<std::size_t>(body.find(name));
        sink = sink + tvr::getU16(r + tvr::field::left) + tvr::getU32(r + tvr::field::brush);
        if (r[tvr::field::kind] != tvr::Text)
            continue;
        char* text = body.text(i);
        sink = sink + std::strlen(text) + std::strlen(body.face(i));
        sink = sink + static_cast<std::size_t>(tvr::pictureKind(text, body.capacity(i)));
        // What setting a text does: at most the capacity, then the terminating NUL.
        const char filler[] = "#BMP=/dev/null and some more text";
        const std::size_t n = std::min(std::strlen(filler), static_cast<std::size_t>(body.capacity(i)));
        std::memcpy(text, filler, n);
        text[n] = '\0';
        std::memset(body.face(i), 'F', tvr::kFaceSize - 1);
    }
    return 0;
}
