// Named picture files for trying the engine's picture path: clip records nested, repeated and
// mixed, many fonts, and bitmaps from a few hundred bytes to 112 MB. The engine's picture
// benchmark draws them onto every output; kovlu-pictures writes them for trials by hand (a
// layout's #WMF= or #BMP= text, a print queue). Free of Qt.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace picturegen {

struct Sample {
    std::string name; // the file's name, .wmf or .bmp
    std::string what; // what it holds
    std::function<bool(const std::string& path)> write;
    bool bitmap() const { return name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0; }
};

const std::vector<Sample>& samples();
// The sample of that name (with or without its extension); null when there is none.
const Sample* sample(const std::string& name);

} // namespace picturegen
