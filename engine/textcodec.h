// CP932 (Windows-31J) bytes as the engine's callers hand them over, decoded for drawing.
#pragma once

#include <QString>

namespace tavrin {

// A lead byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Decodes count bytes. Never fails: a code the code page does not define draws as "・" (the code
// page's own default character), a lone lead byte at the end draws nothing.
QString decodeCp932(const char* bytes, int count);

} // namespace tavrin
