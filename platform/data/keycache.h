#pragma once
// The keys of the database files, derived from the installation password once per process.
//
// SQLCipher turns a password into the file's key with PBKDF2-HMAC-SHA1 over the salt at the head
// of the file (64,000 rounds in the settings every connection pins): about a twentieth of a second
// of work on every connection. Every window opens a connection of its own, so the program derives
// the key once per file, as SQLCipher would, keeps it in memory for the rest of the process and
// hands it to the later connections as a raw key. The file, its cipher and its password are
// unchanged; the password itself is not kept. A kept key is found by the file's salt and a digest
// of the password it was derived from (an HMAC under a secret of this process), so it opens its
// file for that password only. The keys live in pages left out of core dumps and, where the
// system allows it, out of swap; they are wiped when the process ends (forgetDerivedKeys, also
// called by the program's own end).

#include <QByteArray>
#include <QString>

#include <array>

namespace db {

inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;
inline constexpr int kKdfRounds = 64000;

// A raw key as sqlite3_key takes it: "x'" + 64 hex digits + "'". Wiped when it goes.
class RawKey {
public:
    RawKey() = default;
    explicit RawKey(const std::array<unsigned char, kKeyBytes>& key);
    RawKey(const RawKey& other) = default;
    RawKey& operator=(const RawKey& other) = default;
    ~RawKey();

    bool isEmpty() const { return spec_[0] == 0; }
    const char* data() const { return spec_.data(); }
    static constexpr int size() { return kKeyBytes * 2 + 3; }
    friend bool operator==(const RawKey& a, const RawKey& b) { return a.spec_ == b.spec_; }

private:
    std::array<char, kKeyBytes * 2 + 3> spec_{};
};

// The salt at the head of a database file; empty when the file is too short or cannot be read.
QByteArray fileSalt(const QString& path);

// The key of a password for a salt, as SQLCipher derives it (no cache).
RawKey deriveKey(const QByteArray& password, const QByteArray& salt);

// The key this process keeps for a salt and the password (UTF-8) it was derived from (empty when it
// keeps none), keeping one, and dropping one that no longer opens its file.
RawKey keptKey(const QByteArray& salt, const QByteArray& password);
void keepKey(const QByteArray& salt, const QByteArray& password, const RawKey& key);
void forgetKey(const QByteArray& salt, const QByteArray& password);

// Where the kept keys are in memory (null while none is kept): the pages a core dump leaves out.
const void* keptKeysMemory();

// Overwrites a copy of the password (its UTF-8 bytes) before it is let go.
void wipe(QByteArray& bytes);

// Wipes every kept key. Runs by itself when the process ends normally; the program's own end
// (which skips the ordinary exit) calls it first.
void forgetDerivedKeys();

// The number of keys derived by this process so far (what a start-up or a window costs): those
// derived here, and those SQLCipher derives for a connection keyed with the password itself
// (counted by countDerivation).
int derivationsSoFar();
void countDerivation();

} // namespace db
