// The layout source language (.tvs) and its translation to and from report-layout files (.TVR).
// Free of Qt: the build runs it as kovlu-tvrc, and tests compile their fixtures with it.
//
// A source is UTF-8 text, one statement per line; a line that begins with blanks continues the
// statement above. "#" starts a comment (outside quotes). Words are separated by blanks; a text
// with blanks is quoted ("..."; \" and \\ inside).
//
//   unit mm                      lengths without a suffix are in this unit: mm (the start), cm,
//                                dot (1/300 inch), pt or in; any length may carry its own suffix,
//                                as in 12pt or 40dot
//   default ATTRIBUTES           sets what the objects below start with
//   text NAME ATTRIBUTES ["initial text"]
//   picture NAME ATTRIBUTES bmp "path" | wmf "path"    a text object drawn as a picture file
//   line NAME from X Y to X Y ATTRIBUTES               either diagonal; kind 2 or 3 as it runs
//   box | ellipse | roundbox NAME ATTRIBUTES
//   object KIND NAME ATTRIBUTES  any other kind number (not drawn by the engine)
//
// Attributes:
//   at X Y            top-left corner          size W H       width and height
//   to X Y            bottom-right corner (instead of size)
//   font "face"       face name; "" keeps the face of the object drawn before
//   height L          character height        bold italic underline strike plain
//   left centre right alignment               capacity N     bytes the text may hold
//   text "..."        initial text (a bare quoted text does the same)
//   style N           the whole style byte of a text object
//   pen L             solid pen L wide (0: the thinnest line)
//   pen dash | dot | dashdot | dashdotdot | none           pen inside L      pen code N
//   color C           C is 0xRRGGBB or black white red green blue yellow cyan magenta gray
//   brush STYLE [C]   hollow solid horizontal vertical fdiagonal bdiagonal cross diagcross,
//                     or code N (the style byte as files hold it)
//   hidden | visible
//
// Names and texts are written in CP932; a name holds at most 12 bytes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tvrc {

class SourceError : public std::runtime_error {
public:
    SourceError(int line, const std::string& message)
        : std::runtime_error(std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Compiles a source into the bytes of a .TVR file. Throws SourceError.
std::vector<unsigned char> compile(const std::string& source);
// Writes a layout as a source that compiles back to the same objects. Throws std::runtime_error
// for a file the engine would refuse.
std::string dump(const std::vector<unsigned char>& file);

// UTF-8 to CP932 and back (ICU). toCp932 throws std::runtime_error on a character CP932 lacks.
std::string toCp932(const std::string& utf8);
std::string fromCp932(const std::string& cp932);

} // namespace tvrc
