#include "platform/data/connection.h"

#include "platform/data/collation.h"
#include "platform/data/fileuse.h"
#include "platform/data/jetfunctions.h"
#include "platform/data/keycache.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

std::atomic<long long> busyTimeoutMs{kBusyTimeout.count()};

// A statement that calls sqlcipher_export() (see StatementHookPause).
bool exports(const QString& sql) {
    return sql.contains(u"sqlcipher_export", Qt::CaseInsensitive);
}

QString openFailure(const QString& what) {
    return QStringLiteral("データベースを開けません。%1").arg(what);
}

// A new database file takes the process's umask, as every file the program writes: SQLite would
// create it 0644 whatever the umask, so that in a group's shared folder the others could only read
// it. Made here, empty, it is opened by SQLite as a new database.
void createWithUmask(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            throw Error(kUnspecified, QStringLiteral("ファイル %1 は既に存在します。").arg(path));
        throw Error(kUnspecified, QStringLiteral("ファイル %1 を作成できません（%2）。")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    ::close(fd);
}

void check(sqlite3* db, int rc, const QString& sql = {}) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise(db, rc, sql);
}

// The cipher settings are pinned to SQLCipher 3's defaults so that a build against a later
// SQLCipher still opens the same files.
void pinCipher(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    QByteArray version;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    const char* pragmas = version.startsWith("3.")
                              ? "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; "
                                "PRAGMA cipher_use_hmac = ON;"
                              : "PRAGMA cipher_compatibility = 3;";
    check(db, sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr));
}

// A raw key with the salt of the file it was derived for, as sqlite3_key takes it for a new file
// that is to have that salt: "x'" + the key's 64 hex digits + the salt's 32 + "'". Wiped when it goes.
class SaltedKey {
public:
    SaltedKey(const RawKey& key, const QByteArray& salt) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        const int keyEnd = RawKey::size() - 1; // before the key's closing quote
        std::memcpy(spec_.data(), key.data(), static_cast<size_t>(keyEnd));
        for (int i = 0; i < kSaltBytes; ++i) {
            const auto b = static_cast<unsigned char>(salt[i]);
            spec_[static_cast<size_t>(keyEnd + 2 * i)] = kHex[b >> 4];
            spec_[static_cast<size_t>(keyEnd + 2 * i + 1)] = kHex[b & 0xf];
        }
        spec_[static_cast<size_t>(size() - 1)] = '\'';
    }
    SaltedKey(const SaltedKey&) = delete;
    SaltedKey& operator=(const SaltedKey&) = delete;
    ~SaltedKey() { OPENSSL_cleanse(spec_.data(), spec_.size()); }
    const char* data() const { return spec_.data(); }
    static constexpr int size() { return RawKey::size() + kSaltBytes * 2; }

private:
    std::array<char, static_cast<size_t>(RawKey::size() + kSaltBytes * 2)> spec_{};
};

} // namespace

void Connection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Connection::Connection(Connection&& other) noexcept
    : db_(std::move(other.db_)), use_(std::move(other.use_)), path_(std::move(other.path_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::move(other.db_);
        use_ = std::move(other.use_);
        path_ = std::move(other.path_);
    }
    return *this;
}

Connection::~Connection() {
    close();
}

void Connection::close() {
    db_.reset();
    use_.reset();
}

Connection Connection::open(const QString& path, const QString& password, Access access, KeyUse key) {
    return openWith(path, password, false, access, key);
}

Connection Connection::openAsUser(const QString& path, const QString& password) {
    std::shared_ptr<FileUse> use = useFile(path);
    Connection c = openWith(path, password, false, Access::ReadWrite, KeyUse::Kept);
    c.use_ = std::move(use);
    return c;
}

Connection Connection::create(const QString& path, const QString& password, const QString& keyOf) {
    return openWith(path, password, true, Access::ReadWrite, keyOf.isEmpty() ? KeyUse::Derive : KeyUse::Kept,
                    keyOf);
}

Connection Connection::openWith(const QString& path, const QString& password, bool create, Access access,
                                KeyUse key, const QString& keyOf) {
    if (password.isEmpty())
        throw Error(kNoPassword, QStringLiteral("データベースのパスワードが設定されていません。"));
    const QFileInfo info(path);
    if (create && info.exists())
        throw Error(kUnspecified, QStringLiteral("ファイル %1 は既に存在します。").arg(path));
    if (!create && !info.exists())
        throw Error(kUnspecified, openFailure(QStringLiteral("ファイル %1 が見つかりません。").arg(path)));
    if (!create && !info.isFile())
        throw Error(kUnspecified, openFailure(QStringLiteral("%1 はファイルではありません。").arg(path)));
    // SQLite takes an empty file for an empty database; a keyed file of ours is never empty.
    if (!create && info.size() == 0)
        throw Error(kUnspecified,
                    openFailure(QStringLiteral("%1 はデータベースのファイルではありません。").arg(path)));

    const bool readOnly = access == Access::ReadOnly;
    // The password's bytes, wiped however this ends.
    struct Utf8 {
        QByteArray bytes;
        ~Utf8() { wipe(bytes); }
    } const passBytes{password.toUtf8()};
    const QByteArray& pass = passBytes.bytes;
    // The key of an existing file is derived here, as SQLCipher would derive it from the password,
    // and handed over raw. Kept: the key this process derived for the file and this password
    // before, else the one derived now, kept; a file that no longer opens with a kept key is tried
    // once more with a key derived afresh (it may be another file under the same name).
    const int how = flags(create, readOnly);
    const auto opened = [](Opened o) {
        if (o.wrongKey)
            throw Error(kUnspecified, openFailure(QStringLiteral(
                                          "パスワードが違うか、データベースのファイルではありません。")));
        return std::move(o.connection);
    };
    // A new file keyed as another: the other file's salt and key (kept, or derived and kept now).
    const QByteArray saltOf = create && !keyOf.isEmpty() ? fileSalt(keyOf) : QByteArray();
    if (create && !keyOf.isEmpty() && saltOf.isEmpty())
        throw Error(kUnspecified, openFailure(QStringLiteral("%1 を読めません。").arg(keyOf)));
    RawKey keyOfOther = saltOf.isEmpty() ? RawKey() : keptKey(saltOf, pass);
    if (!saltOf.isEmpty() && keyOfOther.isEmpty()) {
        keyOfOther = deriveKey(pass, saltOf);
        if (keyOfOther.isEmpty())
            throw Error(kUnspecified, openFailure(QStringLiteral("鍵を用意できません。")));
        keepKey(saltOf, pass, keyOfOther);
    }
    if (create)
        createWithUmask(path);
    if (!keyOfOther.isEmpty()) {
        const SaltedKey salted(keyOfOther, saltOf);
        return opened(openKeyed(path, how, salted.data(), SaltedKey::size(), create, readOnly));
    }
    const QByteArray salt = create ? QByteArray() : fileSalt(path);
    if (salt.isEmpty()) { // a new file, or one too short to hold a salt: SQLCipher derives
        countDerivation();
        return opened(
            openKeyed(path, how, pass.constData(), static_cast<int>(pass.size()), create, readOnly));
    }
    if (const RawKey kept = key == KeyUse::Kept ? keptKey(salt, pass) : RawKey(); !kept.isEmpty()) {
        Opened o = openKeyed(path, how, kept.data(), RawKey::size(), create, readOnly);
        if (!o.wrongKey)
            return std::move(o.connection);
        forgetKey(salt, pass);
    }
    const RawKey derived = deriveKey(pass, salt);
    if (derived.isEmpty()) {
        countDerivation();
        return opened(
            openKeyed(path, how, pass.constData(), static_cast<int>(pass.size()), create, readOnly));
    }
    Connection c = opened(openKeyed(path, how, derived.data(), RawKey::size(), create, readOnly));
    if (key == KeyUse::Kept)
        keepKey(salt, pass, derived);
    return c;
}

int Connection::flags(bool create, bool readOnly) {
    return (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX |
           (create ? SQLITE_OPEN_CREATE : 0);
}

Connection::Opened Connection::openKeyed(const QString& path, int openFlags, const char* key, int keySize,
                                         bool create, bool readOnly) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, openFlags, nullptr);
    Opened o;
    o.connection.db_.reset(raw);
    o.connection.path_ = path;
    if (rc != SQLITE_OK)
        throw Error(kUnspecified, openFailure(QString::fromUtf8(sqlite3_errstr(rc))));
    if (!create && !readOnly && sqlite3_db_readonly(raw, "main") == 1)
        throw Error(kUnspecified, openFailure(QStringLiteral("ファイル %1 は読み取り専用です。").arg(path)));

    check(raw, sqlite3_key(raw, key, keySize));
    pinCipher(raw);
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeoutMs.load()));
    // Reading the schema is the first access that decrypts a page: a wrong key fails here.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(raw);
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
            raise(raw, code);
        o.connection.db_.reset();
        o.wrongKey = true;
        return o;
    }
    if (!readOnly)
        check(raw, sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr));
    // Decrypted pages stay in the cache between a list's requeries: a larger cache than the default
    // 2 MB spares decrypting a whole list again each time.
    check(raw, sqlite3_exec(raw, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr));
    registerCollation(raw);
    registerJetFunctions(raw);
    return o;
}

Statement Connection::prepare(const QString& sql) const {
    if (!db_)
        throw Error(kUnspecified, QStringLiteral("データベースに接続していません。"), sql);
    return Statement(db_.get(), sql);
}

int Connection::execute(const QString& sql, const QVariantList& params) const {
    Statement s = prepare(sql);
    s.bindAll(params);
    while (s.next()) {
    }
    return sqlite3_changes(db_.get());
}

void Connection::executeScript(const QString& sql) const {
    if (!db_)
        throw Error(kUnspecified, QStringLiteral("データベースに接続していません。"), sql);
    char* err = nullptr;
    const StatementHookPause pause(db_.get(), exports(sql));
    const int rc = sqlite3_exec(db_.get(), sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raise(db_.get(), rc, sql);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) const {
    Statement s = prepare(sql);
    s.bindAll(params);
    return s.next() ? s.value(0) : QVariant();
}

long long Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_.get());
}

bool Connection::hasTable(const QString& table) const {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {table})
               .toLongLong() > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column) const {
    Statement s = prepare(QStringLiteral("PRAGMA table_info(\"%1\")")
                              .arg(QString(table).replace(QStringLiteral("\""), QStringLiteral("\"\""))));
    while (s.next())
        if (s.value(1).toString() == column)
            return true;
    return false;
}

// ---- Statement -------------------------------------------------------------------------------

void Statement::Finalizer::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql), exports_(exports(sql)) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
    stmt_.reset(raw);
    if (rc != SQLITE_OK)
        raise(db, rc, sql);
}

void setBusyTimeout(std::chrono::milliseconds timeout) {
    busyTimeoutMs.store(timeout.count());
}

QVariant toStorage(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return v;
    }
}

void Statement::bind(int index, const QVariant& value) {
    sqlite3_stmt* s = stmt_.get();
    const QVariant v = toStorage(value);
    int rc = SQLITE_OK;
    if (!v.isValid()) {
        rc = sqlite3_bind_null(s, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(s, index, v.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(s, index, static_cast<sqlite3_int64>(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(s, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(s, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // SQLite copies the text; ours is wiped, as a bound value may be a password (ATTACH … KEY ?).
            QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            wipe(t);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        raise(db_, rc, sql_);
}

void Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::next() {
    const StatementHookPause pause(db_, exports_);
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raise(db_, rc, sql_);
}

void Statement::reset() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_.get());
}

namespace {
QString fromC(const char* s) {
    return s != nullptr ? QString::fromUtf8(s) : QString();
}
} // namespace

QString Statement::columnName(int i) const {
    return fromC(sqlite3_column_name(stmt_.get(), i));
}
QString Statement::tableName(int i) const {
    return fromC(sqlite3_column_table_name(stmt_.get(), i));
}
QString Statement::originName(int i) const {
    return fromC(sqlite3_column_origin_name(stmt_.get(), i));
}
QString Statement::declaredType(int i) const {
    return fromC(sqlite3_column_decltype(stmt_.get(), i));
}

QVariant Statement::value(int i) const {
    sqlite3_stmt* s = stmt_.get();
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default:
        return {};
    }
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(const Connection& c) : c_(c) {
    c_.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (!done_ && c_.isOpen())
        sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    c_.executeScript(QStringLiteral("COMMIT"));
    done_ = true;
}

} // namespace db
