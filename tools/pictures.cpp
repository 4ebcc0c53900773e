// kovlu-pictures FOLDER [NAME...]: writes the picture files made on purpose for trying the
// engine's picture path (tools/picturesamples.h) into FOLDER, all of them or those named; with
// --list, names them and says what each holds.
#include "tools/picturesamples.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const picturegen::Sample& s : picturegen::samples())
            std::printf("%-28s %s\n", s.name.c_str(), s.what.c_str());
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [NAME...] | --list\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int failed = 0;
    auto write = [&](const picturegen::Sample& s) {
        const std::string path = folder + "/" + s.name;
        if (!s.write(path)) {
            std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
            ++failed;
        }
    };
    if (argc == 2) {
        for (const picturegen::Sample& s : picturegen::samples())
            write(s);
    }
    for (int i = 2; i < argc; ++i) {
        if (const picturegen::Sample* s = picturegen::sample(argv[i])) {
            write(*s);
        } else {
            std::fprintf(stderr, "%s: no such picture (--list names them)\n", argv[i]);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
