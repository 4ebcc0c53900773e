// Pictures from files, and the file paths that callers give in CP932.
#pragma once

#include <QByteArray>

namespace tavrin {

// The file-system path of a CP932 path argument.
QByteArray nativePath(const char* cp932Path);

} // namespace tavrin
