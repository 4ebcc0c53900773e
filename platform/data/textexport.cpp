#include "platform/data/textexport.h"

#include "platform/data/rowstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// Characters that Linux input methods produce where CP932 has a neighbour.
char16_t mapForCp932(char16_t ch) {
    switch (ch) {
    case 0x301C:
        return 0xFF5E; // 〜 → ～
    case 0x2212:
        return 0xFF0D; // − → －
    case 0x2016:
        return 0x2225; // ‖ → ∥
    case 0x00A2:
        return 0xFFE0; // ¢ → ￠
    case 0x00A3:
        return 0xFFE1; // £ → ￡
    case 0x00AC:
        return 0xFFE2; // ¬ → ￢
    case 0x2014:
        return 0x2015; // — → ―
    default:
        return ch;
    }
}

// One Windows-31J converter for a whole file. The code page keeps no state between values, so
// each value converts on its own; "〓" (81 AC) stands for whatever it cannot hold.
class Cp932 {
public:
    Cp932() {
        UErrorCode status = U_ZERO_ERROR;
        c_ = ucnv_open("windows-31j", &status);
        if (U_SUCCESS(status))
            ucnv_setSubstChars(c_, "\x81\xAC", 2, &status);
        if (U_FAILURE(status)) {
            close();
            throw Error(kUnspecified, QStringLiteral("CP932 の変換表を開けません。"));
        }
    }
    ~Cp932() { close(); }
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    // Appends the CP932 of already mapped UTF-16 units to `out`.
    void append(const char16_t* units, qsizetype n, QByteArray& out) {
        if (n == 0)
            return;
        const qsizetype at = out.size();
        const qsizetype room = n * 2 + 2; // at most two bytes for each unit
        out.resize(at + room);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucnv_fromUChars(c_, out.data() + at, int32_t(room),
                                                reinterpret_cast<const UChar*>(units), int32_t(n), &status);
        if (U_FAILURE(status))
            throw Error(kUnspecified, QStringLiteral("CP932 に変換できません。"));
        out.resize(at + written);
    }

    QString decode(const QByteArray& bytes) {
        if (bytes.isEmpty())
            return {};
        QString out(bytes.size(), Qt::Uninitialized);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(c_, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                        bytes.constData(), int32_t(bytes.size()), &status);
        if (U_FAILURE(status))
            throw Error(kUnspecified, QStringLiteral("CP932 から変換できません。"));
        out.truncate(n);
        return out;
    }

private:
    void close() {
        if (c_)
            ucnv_close(c_);
        c_ = nullptr;
    }
    UConverter* c_ = nullptr;
};

QString fileErrorText(const QString& path) {
    return QStringLiteral("ファイルに書き込めません。(%1)").arg(path);
}

// A write the system refused: a full disk (or quota) as such, the rest as the driver knows them.
[[noreturn]] void raiseWriteError(int error, const QString& target) {
    if (error == ENOSPC || error == EDQUOT)
        throw Error(kDiskFull, QStringLiteral("ディスクの空き容量が足りません。(%1)").arg(target));
    throw Error(error == EACCES || error == EPERM ? kPermissionDenied : kCannotOpenFile,
                fileErrorText(target));
}

// The mode a new file gets from the process's umask, as the text driver's file would: 0666 less
// what the umask takes away.
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    return 0644;
}

// A file written as a work file of its own in its target's folder (removed unless placed, and by a
// later export into the folder, or by the next start through the export's trace, should this one
// be killed) and put in place by a rename. A target that is a link is written through, into the
// file it leads to. A target that is a folder or read-only is refused before anything is written:
// the file that is there stays as it is. While it is written the work file is its maker's and,
// in a folder of a group, that group's only; placed, it has the mode the file had, or a new file
// would have.
class PendingFile {
public:
    explicit PendingFile(const QString& target) : target_(fileBehindLinks(target)) {
        const QFileInfo existing(target_);
        if (existing.isDir())
            throw Error(kCannotOpenFile, fileErrorText(target_));
        if (existing.exists() && !existing.isWritable())
            throw Error(kPermissionDenied, fileErrorText(target_));
        mode_ = existing.exists() ? modeOf(existing.permissions()) : newFileMode();
        try {
            work_ = WorkFile::createBeside(target_, WorkRole::Part, 0600);
        } catch (const Error& e) {
            // The text driver knows a file it cannot create as one it cannot open; a full disk
            // is told as such.
            if (e.number() == kDiskFull)
                throw;
            throw Error(e.number() == kPermissionDenied ? kPermissionDenied : kCannotOpenFile,
                        fileErrorText(target_));
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& target() const { return target_; }
    // Written straight to the work file (the caller buffers), so that the system's reason for a
    // refused write is known.
    void write(const QByteArray& bytes) {
        const char* data = bytes.constData();
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n =
                ::write(work_.descriptor(), data + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                raiseWriteError(errno, target_);
            done += n;
        }
    }
    void finish() { workPoint(QStringLiteral("written"), work_.path()); }
    bool place() {
        // Whole now: the mode the file is to have, then its name.
        if (::fchmod(work_.descriptor(), mode_) != 0)
            return false;
        return work_.placeAt(target_);
    }

private:
    static mode_t modeOf(QFileDevice::Permissions p) {
        mode_t m = 0;
        m |= p & QFileDevice::ReadOwner ? 0400 : 0;
        m |= p & QFileDevice::WriteOwner ? 0200 : 0;
        m |= p & QFileDevice::ReadGroup ? 0040 : 0;
        m |= p & QFileDevice::WriteGroup ? 0020 : 0;
        m |= p & QFileDevice::ReadOther ? 0004 : 0;
        m |= p & QFileDevice::WriteOther ? 0002 : 0;
        return m;
    }

    QString target_;
    mode_t mode_ = 0644;
    WorkFile work_; // goes unless placed
};

// Both files written, both go in place: the previous CSV waits as a work file of the export's own
// until schema.ini is in place too, and goes back should either rename fail (or, should the export
// be killed meanwhile, through the next export's sweep of the folder).
void placeBoth(PendingFile& csv, PendingFile& ini) {
    WorkFile previous;
    if (QFileInfo::exists(csv.target())) {
        try {
            previous =
                WorkFile::takeOver(csv.target(), WorkFile::createBeside(csv.target(), WorkRole::Previous));
        } catch (const Error&) {
            throw Error(kCannotOpenFile, fileErrorText(csv.target()));
        }
    }
    const auto putBack = [&] {
        if (previous.isHeld())
            previous.placeAt(csv.target());
        else
            QFile::remove(csv.target());
    };
    if (!csv.place()) {
        putBack();
        throw Error(kCannotOpenFile, fileErrorText(csv.target()));
    }
    if (!ini.place()) {
        putBack();
        throw Error(kCannotOpenFile, fileErrorText(ini.target()));
    }
}

// A file written through a buffer of CP932 bytes.
class Output {
public:
    explicit Output(PendingFile& file) : file_(file) {}

    void ascii(std::string_view s) { out_.append(s.data(), qsizetype(s.size())); }
    void separator() { out_.append(','); }
    void endLine() {
        out_.append("\r\n", 2);
        if (out_.size() >= kFlushAt)
            flush();
    }
    // A text in double quotes, inner quotes doubled; line breaks and commas stay as they are.
    void quoted(const char16_t* units, qsizetype n) {
        scratch_.clear();
        scratch_.push_back(u'"');
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ch = mapForCp932(units[i]);
            scratch_.push_back(ch);
            if (ch == u'"')
                scratch_.push_back(u'"');
        }
        scratch_.push_back(u'"');
        cp932_.append(scratch_.data(), qsizetype(scratch_.size()), out_);
    }
    void quoted(const QString& s) { quoted(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }
    void integer(long long v) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        ascii(std::string_view(buf, std::size_t(r.ptr - buf)));
    }
    void real(double v) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        ascii(std::string_view(buf, std::size_t(r.ptr - buf)));
    }

    void flush() {
        file_.write(out_);
        out_.clear();
    }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;

    PendingFile& file_;
    QByteArray out_;
    std::u16string scratch_;
    Cp932 cp932_;
};

bool digits(const unsigned char* s, int from, int to) {
    for (int i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// A stored date ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss") as the driver writes a Date/Time value:
// "2007/01/31 0:00:00". False for any other text, which is then written as a text.
bool writeDate(const unsigned char* s, int n, Output& out) {
    if ((n != 10 && n != 19) || !digits(s, 0, 4) || s[4] != '-' || !digits(s, 5, 7) || s[7] != '-' ||
        !digits(s, 8, 10))
        return false;
    char buf[19] = {char(s[0]), char(s[1]), char(s[2]), char(s[3]), '/', char(s[5]),
                    char(s[6]), '/',        char(s[8]), char(s[9]), ' '};
    int len = 11;
    if (n == 19) {
        if (s[10] != ' ' || !digits(s, 11, 13) || s[13] != ':' || !digits(s, 14, 16) || s[16] != ':' ||
            !digits(s, 17, 19))
            return false;
        if (s[11] != '0')
            buf[len++] = char(s[11]);
        buf[len++] = char(s[12]);
        for (int i = 13; i < 19; ++i)
            buf[len++] = char(s[i]);
    } else {
        for (char ch : std::string_view("0:00:00"))
            buf[len++] = ch;
    }
    out.ascii(std::string_view(buf, std::size_t(len)));
    return true;
}

// A value written as a quoted text: a text's UTF-8 bytes as the store keeps them, turned into
// UTF-16 for the code page converter; a number in a text column as SQLite gives it as text.
void writeText(const detail::Cell& c, Output& out, std::u16string& units) {
    char number[32];
    const char* bytes = c.bytes;
    int length = c.length;
    if (c.type == detail::kInteger || c.type == detail::kReal) {
        if (c.type == detail::kInteger)
            sqlite3_snprintf(sizeof number, number, "%lld", c.i);
        else
            sqlite3_snprintf(sizeof number, number, "%!.15g", c.r);
        bytes = number;
        length = static_cast<int>(std::strlen(number));
    }
    units.resize(static_cast<size_t>(length) + 1);
    int32_t n = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &n,
                         bytes, length, 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        throw Error(kUnspecified, QStringLiteral("CP932 に変換できません。"));
    out.quoted(units.data(), n);
}

// What the values of an Auto column turned out to be.
struct Seen {
    bool integer = false;
    bool real = false;
    bool text = false;
};

} // namespace

QByteArray toCp932(const QString& text) {
    QByteArray out;
    std::u16string mapped;
    mapped.reserve(std::size_t(text.size()));
    for (QChar ch : text)
        mapped.push_back(mapForCp932(ch.unicode()));
    Cp932().append(mapped.data(), qsizetype(mapped.size()), out);
    return out;
}

QString fromCp932(const QByteArray& bytes) {
    return Cp932().decode(bytes);
}

QString schemaIniSection(const QString& fileName, const QList<TextColumn>& columns) {
    QString s = u'[' + fileName +
                QStringLiteral("]\r\nColNameHeader=True\r\nCharacterSet=932\r\n"
                               "Format=CSVDelimited\r\n");
    for (int i = 0; i < columns.size(); ++i) {
        const TextColumn& c = columns[i];
        QString type;
        switch (c.kind) {
        case TextField::Auto:
            type = QStringLiteral("Char Width 255");
            break;
        case TextField::Text:
            // The driver's texts hold at most 255 characters; our longer note columns are memos to it.
            type = c.width <= 255 ? QStringLiteral("Char Width %1").arg(c.width) : QStringLiteral("LongChar");
            break;
        case TextField::Memo:
            type = QStringLiteral("LongChar");
            break;
        case TextField::Number:
            type = QStringLiteral("Long");
            break;
        case TextField::Real:
            type = QStringLiteral("Double");
            break;
        case TextField::YesNo:
            type = QStringLiteral("Bit");
            break;
        case TextField::DateTime:
            type = QStringLiteral("DateTime");
            break;
        }
        s += QStringLiteral("Col%1=\"%2\" %3\r\n").arg(i + 1).arg(c.name, type);
    }
    return s;
}

long long writeDelimitedText(Statement& statement, const QList<TextColumn>& columns, const QString& filePath,
                             RowReading reading) {
    const int n = statement.columnCount();
    if (n != columns.size())
        throw Error(kUnspecified, QStringLiteral("列の数が合いません。"), statement.sql());

    // What an export killed before left in the folder goes first (never another export's at work).
    const QFileInfo target(fileBehindLinks(filePath));
    removeAbandonedWorkFiles(target.absolutePath());
    PendingFile csv(target.filePath());
    Output out(csv);
    for (int i = 0; i < n; ++i) {
        if (i)
            out.separator();
        out.quoted(columns[i].name);
    }
    out.endLine();

    QList<Seen> seen(n);
    std::u16string units;
    const auto writeRow = [&](const std::vector<detail::Cell>& cells) {
        for (int i = 0; i < n; ++i) {
            if (i)
                out.separator();
            const detail::Cell& c = cells[static_cast<size_t>(i)];
            if (c.type == detail::kNull)
                continue;
            const TextField kind = columns[i].kind;
            if (kind == TextField::Text || kind == TextField::Memo || c.type == detail::kText ||
                c.type == detail::kBlob) {
                if (kind == TextField::DateTime && c.type == detail::kText &&
                    writeDate(reinterpret_cast<const unsigned char*>(c.bytes), c.length, out))
                    continue;
                writeText(c, out, units);
                seen[i].text = true;
            } else if (kind == TextField::YesNo) {
                out.ascii((c.type == detail::kInteger ? c.i != 0 : c.r != 0) ? "True" : "False");
            } else if (c.type == detail::kInteger) {
                out.integer(c.i);
                seen[i].integer = true;
            } else {
                out.real(c.r);
                seen[i].real = true;
            }
        }
        out.endLine();
    };

    long long written = 0;
    std::vector<detail::Cell> cells;
    if (reading == RowReading::Streaming) {
        while (statement.next()) {
            cells.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                cells[static_cast<size_t>(i)] = detail::RowStore::cellOf(statement.handle(), i);
            writeRow(cells);
            ++written;
        }
        statement.reset();
    } else {
        // The rows are read whole before anything is formatted or written, and the statement is
        // reset: the database file is held (its shared lock) for the read alone, not for the
        // writing, so another PC's save never waits on a slow disk or a long conversion.
        detail::RowStore rows(n);
        rows.readAll(sqlite3_db_handle(statement.handle()), statement.handle(), statement.sql());
        statement.reset();
        const int count = rows.rowCount();
        for (int r = 0; r < count; ++r) {
            rows.cells(r, cells);
            writeRow(cells);
        }
        written = count;
    }
    out.flush();
    csv.finish();

    QList<TextColumn> settled = columns;
    for (int i = 0; i < n; ++i) {
        if (settled[i].kind != TextField::Auto || seen[i].text)
            continue;
        if (seen[i].real)
            settled[i].kind = TextField::Real;
        else if (seen[i].integer)
            settled[i].kind = TextField::Number;
    }
    PendingFile ini(target.absoluteDir().filePath(QStringLiteral("schema.ini")));
    ini.write(toCp932(schemaIniSection(target.fileName(), settled)));
    ini.finish();
    placeBoth(csv, ini);
    return written;
}

} // namespace db
