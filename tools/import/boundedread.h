#pragma once
// Reading an Access file in a child process bounded in memory and time. The Jet reader can loop
// without end, and grow, over a damaged file; the importer therefore never reads one in its own
// process. The child reads a private copy, a file without a name that is gone when the import
// ends however it ends, and hands the tables over a pipe.

#include "tools/import/source.h"

#include <QtGlobal>

#include <memory>

#include <sys/types.h>

namespace importer {

struct ReadBounds {
    qint64 memoryBytes; // what the reading may allocate beyond what the program has mapped at start
    int seconds;        // how long it may take
};

// Room for a file of `fileSize` bytes: 256 MB and twice the file, a minute and a second per MB.
ReadBounds boundsFor(qint64 fileSize);

// Reads every table of the Access file at `path`, within the bounds for its size when it was
// opened (boundsFor). What is not a regular file, or does not begin as an Access file, is refused
// before anything of it is copied. A file the child cannot read, or whose reading passes a bound,
// raises db::Error naming `path`. So does a read error of the file while its copy is taken (a
// network share that drops): the import then stops before anything is written.
std::unique_ptr<Source> readAccessFile(const QString& path);
// The same within bounds the caller chooses.
std::unique_ptr<Source> readAccessFile(const QString& path, const ReadBounds& bounds);

// The read(2) the copy of the source is taken with; tests put one in that fails midway. Null
// restores the system's.
using ReadFunction = ssize_t (*)(int fd, void* buffer, size_t bytes);
void setSourceRead(ReadFunction read);

} // namespace importer
