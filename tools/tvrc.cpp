// kovlu-tvrc SOURCE.tvs OUTPUT.TVR   compiles a layout source into a report-layout file.
// kovlu-tvrc --dump FILE.TVR         writes a report-layout file as source (unit dot).
// The source language is described in tools/tvrsource.h.

#include "tools/tvrsource.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: kovlu-tvrc SOURCE.tvs OUTPUT.TVR\n       kovlu-tvrc --dump FILE.TVR\n";
        return 2;
    }
    const std::string first = argv[1];
    std::string input;
    const char* inputPath = first == "--dump" ? argv[2] : argv[1];
    if (!readFile(inputPath, input)) {
        std::cerr << inputPath << ": cannot be read\n";
        return 1;
    }
    try {
        if (first == "--dump") {
            std::cout << tvrc::dump(std::vector<unsigned char>(input.begin(), input.end()));
            return 0;
        }
        const std::vector<unsigned char> bytes = tvrc::compile(input);
        const std::string temporary = std::string(argv[2]) + ".part";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the last bytes: only then is a full disk known.
            out.close();
            if (!out) {
                std::remove(temporary.c_str());
                std::cerr << argv[2] << ": cannot be written\n";
                return 1;
            }
        }
        // Replace the output whole, so that a failed build never leaves half a layout behind.
        if (std::rename(temporary.c_str(), argv[2]) != 0) {
            std::cerr << argv[2] << ": cannot be written\n";
            return 1;
        }
        return 0;
    } catch (const tvrc::SourceError& e) {
        std::cerr << inputPath << ":" << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << inputPath << ": " << e.what() << "\n";
    }
    return 1;
}
