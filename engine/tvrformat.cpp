/*
 * Turns packed layout bytes into a Body view, and Object values into bytes. load() checks the
 * header, gets one block from the caller's allocator, fills it in chunks and sets the view only
 * once checkTextAreas() has accepted the text records, so text() and face() do no range checks.
 * loadBytes() takes the same path over memory, and read() copies the resulting view into objects.
 * write() lays out the header, the records and then the text areas in record order.
 */
#include "engine/tvrformat.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tvr {

namespace {

// Every text area with its face name must lie in the string area, which follows the records.
bool checkTextAreas(unsigned char* block, std::int64_t size, int count) {
    // Text offsets count from the end of the last record: with 3 records the string area starts at
    // byte 144 of the block.
    const std::int64_t strings = static_cast<std::int64_t>(count) * static_cast<std::int64_t>(kRecordSize);
    for (int i = 0; i < count; ++i) {
        unsigned char* r = block + static_cast<std::size_t>(i) * kRecordSize;
        // The offset and capacity of other kinds are not looked at, so they may hold anything.
        if (r[field::kind] != Text)
            continue;
        const std::int64_t offset = getI32(r + field::textOffset);
        const std::int64_t capacity = getI16(r + field::textCapacity);
        if (offset < 0 || capacity < 0)
            return false;
        // An area is the text, its NUL and the face field. One record with offset 0 and capacity
        // 10 ends at 48 + 0 + 10 + 1 + 32 = 91, so a body of 91 bytes passes and one of 90 is
        // refused.
        const std::int64_t end = strings + offset + capacity + 1 + static_cast<std::int64_t>(kFaceSize);
        if (end > size)
            return false;
        // Terminate text and face inside their areas, so nothing later runs past them.
        unsigned char* area = block + strings + offset;
        area[capacity] = 0;
        // With capacity 10 the face fills bytes 11 to 42 of the area, and byte 42 becomes its NUL.
        area[capacity + 1 + static_cast<std::int64_t>(kFaceSize) - 1] = 0;
    }
    return true;
}

} // namespace

int Body::find(const char* name) const {
    const std::size_t n = std::strlen(name);
    // A longer name cannot match, and comparing it would run out of the name field.
    if (n > kNameSize)
        return -1;
    for (int i = 0; i < count_; ++i) {
        const unsigned char* r = record(i) + field::name;
        // The byte after the match must be NUL, or "AB" would find a record named "ABC". A name of
        // 13 bytes fills its field and has no such byte: r[13] already belongs to the left
        // position.
        if (std::memcmp(r, name, n) == 0 && (n == kNameSize || r[n] == 0))
            return i;
    }
    return -1;
}

char* Body::text(int i) const {
    const std::size_t strings = static_cast<std::size_t>(count_) * kRecordSize;
    // The cast to an unsigned offset relies on load() having refused negative ones.
    return reinterpret_cast<char*>(data_ + strings +
                                   static_cast<std::size_t>(getI32(record(i) + field::textOffset)));
}

char* Body::face(int i) const { return text(i) + capacity(i) + 1; }

LoadCode load(tvfile::Source& source, const Allocate& allocate, Body& body) {
    // Emptied first, so that each early return below leaves no view behind.
    body = Body();
    unsigned char header[kHeaderSize];
    if (tvfile::readFully(source, header, kHeaderSize) != static_cast<std::int64_t>(kHeaderSize))
        return Unreadable;
    if (std::memcmp(header + head::magic, "TVR", 4) != 0 || getU16(header + head::version) != kVersion)
        return Unreadable;
    // The count is signed: a stored value above 32767 reads as negative and is refused below.
    const int count = getI16(header + head::objectCount);
    // The stored length includes the header, so 64 means an empty body, which is valid only with a
    // count of 0.
    const std::int64_t size = static_cast<std::int64_t>(getI32(header + head::fileLength)) -
                              static_cast<std::int64_t>(kHeaderSize);
    if (count < 0 || size < 0 || size > kMaxBody ||
        static_cast<std::int64_t>(count) * static_cast<std::int64_t>(kRecordSize) > size)
        return Unreadable;

    // Zero-filled, so a body shorter than the header promises reads as zeros.
    const auto total = static_cast<std::size_t>(size);
    unsigned char* block = allocate(total);
    if (!block)
        return NoMemory;
    std::size_t done = 0;
    while (done < total) {
        // A body of 40000 bytes is read as 16384, 16384 and 7232.
        const std::size_t want = total - done < kChunk ? total - done : kChunk;
        const std::int64_t got = tvfile::readFully(source, block + done, want);
        if (got < 0)
            return Unreadable;
        // A short read is the end of the data, not an error: the rest of the block keeps the
        // allocator's zeros.
        if (static_cast<std::size_t>(got) < want)
            break;
        done += want;
    }
    // Needs the filled block, and the earlier check that count records fit in it.
    if (!checkTextAreas(block, size, count))
        return Unreadable;
    body = Body(block, total, count);
    return Loaded;
}

LoadCode loadBytes(const unsigned char* data, std::size_t size, std::vector<unsigned char>& storage,
                   Body& body) {
    tvfile::MemorySource source(data, size);
    return load(
        source,
        [&storage](std::size_t n) {
            // The extra byte gives a non-null pointer even for n = 0, which load() would otherwise
            // take for lack of memory. The body points into storage, which must therefore outlive
            // it and not be resized.
            storage.assign(n + 1, 0);
            return storage.data();
        },
        body);
}

Picture pictureKind(const char* text, int capacity) {
    // Five bytes hold the prefix alone; a path needs at least one more.
    if (capacity <= 5)
        return Picture::None;
    if (std::strncmp(text, "#BMP=", 5) == 0)
        return Picture::Bitmap;
    if (std::strncmp(text, "#WMF=", 5) == 0)
        return Picture::Metafile;
    return Picture::None;
}

std::vector<unsigned char> write(const std::vector<Object>& objects) {
    if (objects.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        throw std::invalid_argument("too many objects");
    // The first pass checks the objects and adds up their areas, so the second can copy without
    // any checks.
    std::size_t strings = 0;
    for (const Object& o : objects) {
        // One byte of the field is left for the NUL. A NUL inside the name would cut it short when
        // read back.
        if (o.name.size() > kNameSize - 1 || o.name.find('\0') != std::string::npos)
            throw std::invalid_argument("object name longer than 12 bytes: " + o.name);
        if (o.kind == Text) {
            if (o.capacity < 0 || o.text.size() > static_cast<std::size_t>(o.capacity))
                throw std::invalid_argument("text longer than its capacity: " + o.name);
            if (o.face.size() > kFaceSize - 1)
                throw std::invalid_argument("face name longer than 31 bytes: " + o.name);
            strings += static_cast<std::size_t>(o.capacity) + 1 + kFaceSize;
        }
    }
    const std::size_t total = kHeaderSize + objects.size() * kRecordSize + strings;
    if (total > static_cast<std::size_t>(kMaxBody))
        throw std::invalid_argument("layout too large");

    // The zero fill supplies the NULs after names, texts and faces.
    std::vector<unsigned char> out(total, 0);
    std::memcpy(out.data() + head::magic, "TVR", 4);
    putU16(out.data() + head::version, kVersion);
    putI16(out.data() + head::objectCount, static_cast<std::int16_t>(objects.size()));
    putI32(out.data() + head::fileLength, static_cast<std::int32_t>(total));

    unsigned char* stringArea = out.data() + kHeaderSize + objects.size() * kRecordSize;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Object& o = objects[i];
        unsigned char* r = out.data() + kHeaderSize + i * kRecordSize;
        r[field::kind] = o.kind;
        std::memcpy(r + field::name, o.name.data(), o.name.size());
        putI16(r + field::left, o.left);
        putI16(r + field::top, o.top);
        putI16(r + field::width, o.width);
        putI16(r + field::height, o.height);
        putI16(r + field::textHeight, o.textHeight);
        r[field::style] = o.style;
        putI16(r + field::penCode, o.penCode);
        putU32(r + field::color, o.color);
        putU32(r + field::brush, o.brush);
        r[field::visible] = o.visible;
        if (o.kind == Text) {
            putI32(r + field::textOffset, static_cast<std::int32_t>(offset));
            putI16(r + field::textCapacity, o.capacity);
            std::memcpy(stringArea + offset, o.text.data(), o.text.size());
            std::memcpy(stringArea + offset + static_cast<std::size_t>(o.capacity) + 1, o.face.data(),
                        o.face.size());
            // Must advance by the same amount as the first pass counted. Capacities 10 and 4 put
            // the second area at 43 and the end at 80.
            offset += static_cast<std::size_t>(o.capacity) + 1 + kFaceSize;
        }
    }
    return out;
}

bool read(const unsigned char* data, std::size_t size, std::vector<Object>& objects, std::string& error) {
    objects.clear();
    std::vector<unsigned char> storage;
    Body body;
    const LoadCode code = loadBytes(data, size, storage, body);
    if (code != Loaded) {
        error = code == NoMemory ? "body too large" : "not a readable version-110 layout";
        return false;
    }
    for (int i = 0; i < body.count(); ++i) {
        const unsigned char* r = body.record(i);
        Object o;
        o.kind = r[field::kind];
        const auto* name = reinterpret_cast<const char*>(r + field::name);
        // A name in a file may fill all 13 bytes without a NUL, so its length is bounded here.
        o.name.assign(name, strnlen(name, kNameSize));
        o.left = getI16(r + field::left);
        o.top = getI16(r + field::top);
        o.width = getI16(r + field::width);
        o.height = getI16(r + field::height);
        o.textHeight = getI16(r + field::textHeight);
        o.style = r[field::style];
        o.penCode = getI16(r + field::penCode);
        o.color = getU32(r + field::color);
        o.brush = getU32(r + field::brush);
        o.visible = r[field::visible];
        // Other kinds have no text area to follow; their objects keep the default capacity, text
        // and face.
        if (o.kind == Text) {
            o.capacity = static_cast<std::int16_t>(body.capacity(i));
            o.text = body.text(i);
            o.face = body.face(i);
        }
        objects.push_back(std::move(o));
    }
    return true;
}

} // namespace tvr
