// What SQLite (with SQLCipher) and OpenSSL give back of their memory while the program works on a
// database: no block they free may still hold the password, the file's key (raw or as hex) or the
// key SQLCipher derives from it for its page checks. Every block freed through their allocators is
// read before it goes.

#include "core/maintenance.h"
#include "platform/data/keycache.h"
#include "support/programfolder.h"

#include <QDate>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlcipher/sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What a freed block must not hold, and what was found.
struct Watch {
    std::mutex mutex;
    std::vector<std::string> needles;
    std::vector<std::string> names;
    std::vector<std::string> found;
    bool on = false;
};

Watch& watch() {
    static Watch w;
    return w;
}

void inspect(const void* p, std::size_t size, const char* allocator) {
    if (p == nullptr || size == 0)
        return;
    Watch& w = watch();
    const std::lock_guard lock(w.mutex);
    if (!w.on)
        return;
    const auto* bytes = static_cast<const char*>(p);
    for (std::size_t i = 0; i < w.needles.size(); ++i) {
        const std::string& n = w.needles[i];
        if (std::search(bytes, bytes + size, n.begin(), n.end()) != bytes + size)
            w.found.push_back(std::string(allocator) + " freed " + w.names[i]);
    }
}

// OpenSSL's allocator: in place from the process's first moment, before OpenSSL allocates.
void* sslMalloc(std::size_t n, const char*, int) {
    return std::malloc(n);
}
// A block that grows or shrinks may move and leave its old place behind: every change of size
// moves it here, and the old block is read as freed.
void* sslRealloc(void* p, std::size_t n, const char*, int) {
    if (p == nullptr)
        return std::malloc(n);
    void* q = std::malloc(n);
    if (q == nullptr)
        return nullptr;
    std::memcpy(q, p, std::min(n, malloc_usable_size(p)));
    inspect(p, malloc_usable_size(p), "OpenSSL");
    std::free(p);
    return q;
}
void sslFree(void* p, const char*, int) {
    if (p != nullptr)
        inspect(p, malloc_usable_size(p), "OpenSSL");
    std::free(p);
}
const bool sslWatched = CRYPTO_set_mem_functions(sslMalloc, sslRealloc, sslFree) == 1;

// SQLite's allocator, wrapped around the one it had.
sqlite3_mem_methods original;
void* sqlMalloc(int n) {
    return original.xMalloc(n);
}
void sqlFree(void* p) {
    if (p != nullptr)
        inspect(p, static_cast<std::size_t>(original.xSize(p)), "SQLite");
    original.xFree(p);
}
void* sqlRealloc(void* p, int n) {
    if (p == nullptr)
        return original.xMalloc(n);
    void* q = original.xMalloc(n);
    if (q == nullptr)
        return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(std::min(n, original.xSize(p))));
    sqlFree(p);
    return q;
}
int sqlSize(void* p) {
    return original.xSize(p);
}
int sqlRoundup(int n) {
    return original.xRoundup(n);
}
int sqlInit(void* a) {
    return original.xInit(a);
}
void sqlShutdown(void* a) {
    original.xShutdown(a);
}

bool watchSqlite() {
    if (sqlite3_shutdown() != SQLITE_OK || sqlite3_config(SQLITE_CONFIG_GETMALLOC, &original) != SQLITE_OK)
        return false;
    static sqlite3_mem_methods wrapped = {sqlMalloc,  sqlFree, sqlRealloc,  sqlSize,
                                          sqlRoundup, sqlInit, sqlShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK && sqlite3_initialize() == SQLITE_OK;
}

std::string hex(const unsigned char* bytes, std::size_t n, const char* digits) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0xf];
    }
    return s;
}

// The password, the key of the file's salt (raw, and as upper- and lower-case hex), and the key of
// its page checks (SQLCipher 3: two rounds over the salt masked with 0x3a).
std::vector<std::string> secretsOf(const QString& password, const QByteArray& salt) {
    const QByteArray pass = password.toUtf8();
    std::array<unsigned char, db::kKeyBytes> key{};
    PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), static_cast<int>(pass.size()),
                           reinterpret_cast<const unsigned char*>(salt.constData()),
                           static_cast<int>(salt.size()), db::kKdfRounds, db::kKeyBytes, key.data());
    QByteArray hmacSalt = salt;
    for (char& c : hmacSalt)
        c = static_cast<char>(c ^ 0x3a);
    std::array<unsigned char, db::kKeyBytes> hmacKey{};
    PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(key.data()), db::kKeyBytes,
                           reinterpret_cast<const unsigned char*>(hmacSalt.constData()),
                           static_cast<int>(hmacSalt.size()), 2, db::kKeyBytes, hmacKey.data());
    return {pass.toStdString(), std::string(reinterpret_cast<const char*>(key.data()), key.size()),
            hex(key.data(), key.size(), "0123456789ABCDEF"), hex(key.data(), key.size(), "0123456789abcdef"),
            std::string(reinterpret_cast<const char*>(hmacKey.data()), hmacKey.size())};
}

} // namespace

// Keyed connections of every kind, a backup, a compaction and a restore; then every connection is
// closed and the keys the process kept are forgotten.
TEST(KeyMemory, NothingFreedHoldsThePasswordOrAKey) {
    ASSERT_TRUE(sslWatched) << "OpenSSL allocated before its allocator could be watched";
    ASSERT_TRUE(watchSqlite()) << "SQLite's allocator cannot be watched";
    testing_support::ProgramFolder folder;
    const QString password = QString::fromUtf16(testing_support::kTestPassword);
    const QString database = folder.createDatabase();
    db::forgetDerivedKeys();
    std::vector<std::string> secrets = secretsOf(password, db::fileSalt(database));
    {
        Watch& w = watch();
        const std::lock_guard lock(w.mutex);
        w.needles = std::move(secrets);
        w.names = {"the password", "the key", "the key in hex", "the key in lower-case hex",
                   "the page-check key"};
        w.on = true;
    }

    {
        const db::Connection derived = db::Connection::open(database, password);
        derived.scalar(QStringLiteral("SELECT count(*) FROM 患者情報"));
        const db::Connection kept = db::Connection::openAsUser(database, password);
        kept.execute(QStringLiteral("INSERT INTO 患者情報 (カルテID, 氏名) VALUES (1, '患者')"));
        const db::Connection again = db::Connection::openAsUser(database, password);
        again.scalar(QStringLiteral("SELECT 氏名 FROM 患者情報 ORDER BY 氏名 COLLATE ja"));
    }
    const QString backup = folder.file(QStringLiteral("kovlu240731"));
    core::backupDatabase(database, password, backup);
    core::compactDatabase(database, password, folder.path());
    core::restoreDatabase(database, password, backup,
                          core::restoreSafetyCopyPath(folder.path(), QDate(2024, 7, 31)));
    db::forgetDerivedKeys();

    Watch& w = watch();
    const std::lock_guard lock(w.mutex);
    w.on = false;
    EXPECT_EQ(w.found, std::vector<std::string>());
}
