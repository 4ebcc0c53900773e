#pragma once
// Placeable metafile files of a metafile job: each finished page written as the 22-byte
// placeable header (bounding box 0, 0 to the page size, 600 units per inch) followed by a
// standard Windows metafile of the page's records in page units.

#include "engine/device.h"
#include "engine/pagerecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavrin {

// The 22-byte header for a page of width by height page units, its checksum last.
QByteArray placeableHeader(std::int16_t width, std::int16_t height);

// The standard metafile (its 18-byte header, the records and the end record) of a page of
// width by height page units.
QByteArray windowsMetafile(const PageRecord& page, std::int16_t width, std::int16_t height);

// Writes the page of the slot's job to the file (CP932 name) as a placeable metafile: code 0 when
// the file was written whole; else 26 and why not (the file and the system's reason; "" without a
// name), or 20 for a page larger than a metafile the engine reads back can be (refused before
// anything is written). The file is written beside its place and renamed into it, so a failed
// write leaves neither a partial file nor harm to a file already there.
DocumentResult writePlaceableMetaFile(int slot, const PageRecord& page, const QByteArray& fileName);

} // namespace tavrin
