#include "tools/import/boundedread.h"

#include "platform/data/error.h"
#include "tools/import/jetsource.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace importer {

namespace {

// What the child writes: per table its name and columns, its rows, an end mark; then the end of
// the file, or its error.
enum Tag : quint8 { kTable = 'T', kRow = 'R', kTableEnd = 'E', kDone = 'Z', kFailed = 'X' };

QString damaged(const QString& path, const QString& why) {
    return QStringLiteral("%1 は壊れているため読めません（%2）。").arg(path, why);
}

// A descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

ReadFunction sourceRead = nullptr;

[[noreturn]] void cannotRead(const QString& path, int error) {
    throw db::Error(db::kFileAccess,
                    QStringLiteral("%1 の読み取り中にエラーが発生したため、取り込みを中止しました（%2）。"
                                   "何も書き込んでいません。")
                        .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// What a file that is no regular file is, in the words of the message that refuses it.
QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("フォルダ");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("デバイス");
    if (S_ISFIFO(mode))
        return QStringLiteral("名前付きパイプ");
    if (S_ISSOCK(mode))
        return QStringLiteral("ソケット");
    return QStringLiteral("特殊なファイル");
}

// Only a regular file has a size to bound its copy by: a device or a pipe gives bytes without
// end, a folder none.
void refuseUnlessRegular(const QString& path, mode_t mode) {
    if (!S_ISREG(mode))
        throw db::Error(
            db::kUnspecified,
            QStringLiteral("%1 は通常のファイルではありません（%2）。Access のデータベースファイルを"
                           "指定してください。")
                .arg(path, kindOf(mode)));
}

// The head of an Access file's first page (the page of the database's definition, type 0): the
// bytes 00 01 00 00, the engine's name "Standard Jet DB" and, at 0x14, its version: 0 for Jet 3,
// 1 for Jet 4. Later versions (the 2007 format on) name another engine.
constexpr qint64 kHeadBytes = 0x18;

// The engine a file's head names: Jet 3 or Jet 4, or none of them.
enum class Jet { None, Jet3, Jet4 };

Jet jetOf(const QByteArray& head) {
    static const QByteArray magic("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    if (head.size() < kHeadBytes || !head.startsWith(magic))
        return Jet::None;
    const auto byte = [&](int i) { return static_cast<quint8>(head[i]); };
    const quint32 version = byte(0x14) | byte(0x15) << 8 | byte(0x16) << 16 | quint32(byte(0x17)) << 24;
    return version == 0 ? Jet::Jet3 : version == 1 ? Jet::Jet4 : Jet::None;
}

// The largest file each engine makes: its page (2048 bytes for Jet 3, 4096 for Jet 4, as mdbtools
// reads them) times the 2^19 pages either engine addresses, 1 GB for Jet 3 and 2 GB for Jet 4.
struct JetLimit {
    qint64 bytes;
    const char* engine;
    const char* size;
};
JetLimit limitOf(Jet jet) {
    constexpr qint64 kPages = qint64(1) << 19;
    return jet == Jet::Jet3 ? JetLimit{2048 * kPages, "Jet 3", "1 GB"}
                            : JetLimit{4096 * kPages, "Jet 4", "2 GB"};
}

// Reads up to `bytes` bytes of the source (fewer only at its end).
qint64 readUpTo(int fd, char* buffer, qint64 bytes, ReadFunction read, const QString& path) {
    qint64 done = 0;
    while (done < bytes) {
        const ssize_t n = read(fd, buffer + done, static_cast<size_t>(bytes - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotRead(path, errno);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

[[noreturn]] void cannotWriteCopy(int error) {
    throw db::Error(db::kUnspecified,
                    QStringLiteral("作業用のコピーを %1 に書けません（%2）。")
                        .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(error))));
}

void writeAll(int fd, const char* data, qint64 bytes) {
    for (qint64 done = 0; done < bytes;) {
        const ssize_t w = ::write(fd, data + done, static_cast<size_t>(bytes - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            cannotWriteCopy(errno);
        done += w;
    }
}

struct Copy {
    int fd;
    qint64 size;
    qint64 data; // what of it is not a hole
};

// The parts of a file that hold data, from `from` on: [start, end) pairs. A file system that
// cannot tell holes gives the whole rest as data.
std::vector<std::pair<qint64, qint64>> dataOf(int fd, qint64 from, qint64 size) {
    std::vector<std::pair<qint64, qint64>> parts;
    for (qint64 at = from; at < size;) {
        const off_t start = ::lseek(fd, at, SEEK_DATA);
        if (start < 0 && errno == ENXIO) // nothing but a hole to the end
            break;
        if (start < 0) {
            parts.clear();
            parts.emplace_back(from, size);
            break;
        }
        off_t end = ::lseek(fd, start, SEEK_HOLE);
        if (end < 0)
            end = size;
        end = std::min<off_t>(end, size);
        if (start >= end)
            break;
        parts.emplace_back(start, end);
        at = end;
    }
    return parts;
}

// A private copy of the file the child reads: made without a name that could outlive the import.
// Only a regular file whose first page is an Access file's is copied, and of it only the size it
// had when it was opened (a file that grows meanwhile is not followed). Every read of the source
// is checked: a read error (a share that drops midway) is no end of the file, and a copy shorter
// than the file was when it was opened is no copy.
Copy copyWithoutName(const QString& path) {
    const QByteArray name8 = QFile::encodeName(path);
    struct stat named = {};
    if (::stat(name8.constData(), &named) == 0)
        refuseUnlessRegular(path, named.st_mode);
    // Without blocking: a pipe put there since would wait for a writer on the open.
    const Fd source(::open(name8.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (source.fd < 0)
        throw db::Error(db::kFileNotFound, QStringLiteral("%1 を読めません（%2）。")
                                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat opened = {};
    if (::fstat(source.fd, &opened) != 0)
        cannotRead(path, errno);
    refuseUnlessRegular(path, opened.st_mode);
    const qint64 size = opened.st_size;
    const ReadFunction read = sourceRead != nullptr ? sourceRead : &::read;

    std::vector<char> chunk(1 << 20);
    const qint64 head = readUpTo(source.fd, chunk.data(), std::min(size, kHeadBytes), read, path);
    const Jet jet = jetOf(QByteArray::fromRawData(chunk.data(), static_cast<qsizetype>(head)));
    if (jet == Jet::None)
        throw db::Error(db::kUnspecified,
                        QStringLiteral("%1 を Access のデータベースとして読めません。").arg(path));
    if (const JetLimit limit = limitOf(jet); size > limit.bytes)
        throw db::Error(db::kUnspecified,
                        QStringLiteral("%1 は Access のデータベースとしては大きすぎます（%2 のファイルは %3 "
                                       "までです）。")
                            .arg(path, QString::fromLatin1(limit.engine), QString::fromLatin1(limit.size)));

    QByteArray name = QFile::encodeName(QDir::temp().filePath(QStringLiteral("kovlu-import-XXXXXX")));
    Fd copy(::mkstemp(name.data()));
    if (copy.fd < 0)
        throw db::Error(db::kUnspecified,
                        QStringLiteral("作業用のコピーを %1 に作れません（%2）。")
                            .arg(QDir::tempPath(), QString::fromLocal8Bit(std::strerror(errno))));
    ::unlink(name.constData());
    writeAll(copy.fd, chunk.data(), head);
    // Only what holds data is read and written: the holes of a sparse file stay holes in the copy,
    // which costs neither time nor room (the size it had is set at the end).
    qint64 data = head;
    for (const auto& [start, end] : dataOf(source.fd, head, size)) {
        if (::lseek(source.fd, start, SEEK_SET) != start)
            cannotRead(path, errno);
        if (::lseek(copy.fd, start, SEEK_SET) != start)
            cannotWriteCopy(errno);
        for (qint64 at = start; at < end;) {
            const qint64 n =
                readUpTo(source.fd, chunk.data(),
                         std::min<qint64>(static_cast<qint64>(chunk.size()), end - at), read, path);
            if (n == 0)
                cannotRead(path, EIO); // shorter than it was when opened
            writeAll(copy.fd, chunk.data(), n);
            at += n;
        }
        data += end - start;
    }
    // A file cut short meanwhile (its end now a hole to the copy) is no copy either.
    struct stat after = {};
    if (::fstat(source.fd, &after) != 0 || after.st_size < size)
        cannotRead(path, EIO);
    if (::ftruncate(copy.fd, size) != 0)
        cannotWriteCopy(errno);
    const int fd = copy.fd;
    copy.fd = -1;
    return {fd, size, data};
}

qint64 mappedNow() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// The child: reads the copy and writes the tables to `out`, within the bounds; never returns.
[[noreturn]] void readInChild(int copy, int out, const QString& shownAs, const ReadBounds& bounds) {
    const rlim_t memory = static_cast<rlim_t>(mappedNow() + bounds.memoryBytes);
    const rlimit as = {memory, memory};
    const rlimit cpu = {static_cast<rlim_t>(bounds.seconds) + 1, static_cast<rlim_t>(bounds.seconds) + 2};
    ::setrlimit(RLIMIT_AS, &as);
    ::setrlimit(RLIMIT_CPU, &cpu);
    const int quiet = ::open("/dev/null", O_WRONLY); // the reader's warnings are no message of ours
    if (quiet >= 0)
        ::dup2(quiet, STDERR_FILENO);

    QFile pipe;
    pipe.open(out, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    QDataStream stream(&pipe);
    int code = 0;
    try {
        const JetSource source(QStringLiteral("/proc/self/fd/%1").arg(copy), shownAs);
        for (const QString& table : source.tables()) {
            const QVector<SourceColumn> columns = source.columns(table);
            stream << quint8(kTable) << table << quint32(columns.size());
            for (const SourceColumn& c : columns)
                stream << c.name << quint8(c.kind) << c.fixedLength;
            source.readRows(table, [&](const QVariantList& row) { stream << quint8(kRow) << row; });
            stream << quint8(kTableEnd);
        }
        stream << quint8(kDone);
    } catch (const db::Error& e) {
        stream << quint8(kFailed) << e.message();
        code = 1;
    } catch (...) {
        code = 2;
    }
    pipe.close();
    ::_exit(code);
}

// The tables as the child wrote them; each table's rows are decoded again when they are read.
class ChildSource : public Source {
public:
    ChildSource(QByteArray data, const QString& path) : data_(std::move(data)) {
        QBuffer buffer(&data_);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        for (;;) {
            quint8 tag = 0;
            in >> tag;
            if (in.status() != QDataStream::Ok)
                throw db::Error(db::kUnspecified,
                                damaged(path, QStringLiteral("読み取りが途中で終わりました")));
            if (tag == kDone)
                return;
            if (tag == kFailed) {
                QString message;
                in >> message;
                throw db::Error(db::kUnspecified, message);
            }
            Table t;
            quint32 count = 0;
            in >> t.name >> count;
            for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                SourceColumn c;
                quint8 kind = 0;
                in >> c.name >> kind >> c.fixedLength;
                c.kind = static_cast<Kind>(kind);
                t.columns.push_back(c);
            }
            t.rowsAt = buffer.pos();
            forEachRow(in, [](const QVariantList&) {});
            tables_.push_back(t);
        }
    }

    QStringList tables() const override {
        QStringList names;
        for (const Table& t : tables_)
            names << t.name;
        return names;
    }
    QVector<SourceColumn> columns(const QString& table) const override { return find(table).columns; }
    void readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const override {
        QBuffer buffer;
        buffer.setData(data_);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(find(table).rowsAt);
        QDataStream in(&buffer);
        forEachRow(in, row);
    }

private:
    struct Table {
        QString name;
        QVector<SourceColumn> columns;
        qint64 rowsAt = 0;
    };

    static void forEachRow(QDataStream& in, const std::function<void(const QVariantList&)>& row) {
        QVariantList values;
        for (quint8 tag = 0; in >> tag, in.status() == QDataStream::Ok && tag == kRow;) {
            in >> values;
            row(values);
        }
    }
    const Table& find(const QString& name) const {
        for (const Table& t : tables_)
            if (t.name == name)
                return t;
        throw db::Error(db::kUnspecified, QStringLiteral("表 %1 が見つかりません。").arg(name));
    }

    QByteArray data_;
    QVector<Table> tables_;
};

} // namespace

void setSourceRead(ReadFunction read) {
    sourceRead = read;
}

ReadBounds boundsFor(qint64 fileSize) {
    constexpr qint64 kMB = 1024 * 1024;
    return {256 * kMB + 2 * fileSize, 60 + static_cast<int>(fileSize / kMB)};
}

namespace {

std::unique_ptr<Source> readCopy(const QString& path, int copyFd, const ReadBounds& bounds) {
    const Fd copy(copyFd);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw db::Error(db::kUnspecified, QStringLiteral("読み取りの準備ができません。"));
    Fd in(ends[0]);
    Fd out(ends[1]);
    const pid_t child = ::fork();
    if (child < 0)
        throw db::Error(db::kUnspecified, QStringLiteral("読み取りの準備ができません。"));
    if (child == 0) {
        in.reset();
        readInChild(copy.fd, out.fd, path, bounds);
    }
    out.reset();

    // What the child writes, until it ends or passes a bound: its time, or more output than the
    // memory it may use (a damaged file read round and round).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bounds.seconds);
    QByteArray data;
    QString overrun;
    char chunk[1 << 16];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p = {in.fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            overrun = QStringLiteral("%1 秒以内に読み終わりませんでした").arg(bounds.seconds);
            break;
        }
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(chunk, n);
        if (data.size() > bounds.memoryBytes) {
            overrun = QStringLiteral("読み取った量が上限の %1 MB を超えました").arg(bounds.memoryBytes >> 20);
            break;
        }
    }
    if (!overrun.isEmpty())
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!overrun.isEmpty())
        throw db::Error(db::kUnspecified, damaged(path, overrun));
    if (WIFSIGNALED(status))
        throw db::Error(db::kUnspecified,
                        damaged(path, WTERMSIG(status) == SIGXCPU
                                          ? QStringLiteral("読み取りに時間がかかりすぎました")
                                          : QStringLiteral("読み取りが異常終了しました")));
    if (WEXITSTATUS(status) == 2)
        throw db::Error(db::kUnspecified, damaged(path, QStringLiteral("読み取りが異常終了しました")));
    return std::make_unique<ChildSource>(std::move(data), path);
}

} // namespace

std::unique_ptr<Source> readAccessFile(const QString& path) {
    const Copy copy = copyWithoutName(path);
    return readCopy(path, copy.fd, boundsFor(copy.data)); // the bounds of its data, not of its holes
}

std::unique_ptr<Source> readAccessFile(const QString& path, const ReadBounds& bounds) {
    return readCopy(path, copyWithoutName(path).fd, bounds);
}

} // namespace importer
