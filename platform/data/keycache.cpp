/*
 * Derives database keys from a password and a file's salt, and remembers them so that a later
 * connection can skip the slow derivation. A caller can read the salt with fileSalt, ask keptKey,
 * and on an empty answer run deriveKey and hand the result to keepKey; nothing here chains those
 * steps itself. The kept keys share one process-wide Store, whose mutex guards its pages and
 * count. An empty RawKey stands for a failed derivation or a key that is not kept.
 */
#include "platform/data/keycache.h"

#include "platform/data/secrets.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace db {

namespace {

constexpr int kDigestBytes = 32; // HMAC-SHA256
constexpr int kSecretBytes = 32;

using Digest = std::array<unsigned char, kDigestBytes>;

// Entries are placed straight after the 32-byte secret, which works because the members are all
// char arrays and need no alignment. A member with stricter alignment would break the cast in
// entries().
struct Kept {
    std::array<char, kSaltBytes> salt{};
    Digest password{}; // the password's HMAC under the process's secret, never the password
    RawKey key;
};

// The kept keys, in secret pages: the process's secret first (made with the first key kept), then
// the keys. Wiped by the destructor when the process ends normally.
class Store {
public:
    ~Store() { release(); }

    // Returns a copy, so the caller's key outlives any later growth or clearing of the store.
    RawKey find(const QByteArray& salt, const QByteArray& password) {
        const std::lock_guard lock(mutex_);
        const int i = indexOf(salt, password);
        return i < 0 ? RawKey() : entries()[i].key;
    }
    void keep(const QByteArray& salt, const QByteArray& password, const RawKey& key) {
        const std::lock_guard lock(mutex_);
        if (const int i = indexOf(salt, password); i >= 0) {
            entries()[i].key = key;
            return;
        }
        // Room comes before the digest, because the first reserve() also makes the secret that
        // digest() uses. count_ rises only when the entry is complete, so a failed digest leaves
        // no half-made entry to be found.
        if (!reserve(count_ + 1))
            return; // nowhere safe to keep it: the key is derived again next time
        Kept* k = new (&entries()[count_]) Kept;
        if (!digest(password, k->password)) {
            k->~Kept();
            return;
        }
        std::copy(salt.begin(), salt.begin() + kSaltBytes, k->salt.begin());
        k->key = key;
        ++count_;
    }
    void forget(const QByteArray& salt, const QByteArray& password) {
        const std::lock_guard lock(mutex_);
        const int i = indexOf(salt, password);
        if (i < 0)
            return;
        Kept* e = entries();
        // The last entry fills the gap, so order is not kept: with three entries, forgetting entry
        // 0 moves entry 2 there and destroys slot 2.
        if (i != count_ - 1)
            e[i] = e[count_ - 1];
        e[--count_].~Kept(); // the key's destructor wipes it
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        release();
    }
    const void* memory() {
        const std::lock_guard lock(mutex_);
        return pages_ ? pages_->data() : nullptr;
    }

private:
    Kept* entries() const { return reinterpret_cast<Kept*>(pages_->data() + kSecretBytes); }
    // The secret's bytes are taken off first. With 115-byte entries, 4096 bytes of pages would
    // hold (4096 - 32) / 115 = 35 keys.
    int capacity() const {
        return pages_ ? static_cast<int>((pages_->size() - kSecretBytes) / sizeof(Kept)) : 0;
    }

    bool digest(const QByteArray& password, Digest& out) const {
        unsigned int length = 0;
        return HMAC(EVP_sha256(), pages_->data(), kSecretBytes,
                    reinterpret_cast<const unsigned char*>(password.constData()),
                    static_cast<std::size_t>(password.size()), out.data(), &length) != nullptr &&
               length == out.size();
    }
    int indexOf(const QByteArray& salt, const QByteArray& password) const {
        if (!pages_ || salt.size() != kSaltBytes)
            return -1;
        Digest d{};
        const int n = digest(password, d) ? count_ : 0; // no digest, no key
        int found = -1;
        for (int i = 0; i < n && found < 0; ++i) {
            const Kept& k = entries()[i];
            // The digests are compared in constant time, so the time taken does not tell how many
            // leading bytes matched.
            if (std::equal(k.salt.begin(), k.salt.end(), salt.begin()) &&
                CRYPTO_memcmp(k.password.data(), d.data(), d.size()) == 0)
                found = i;
        }
        OPENSSL_cleanse(d.data(), d.size());
        return found;
    }
    // Room for `n` keys: new pages (the first with a new secret), the kept keys copied over, the
    // old pages wiped.
    bool reserve(int n) {
        if (n <= capacity())
            return true;
        // Doubling keeps the copying rare: a 36th key with room for 35 asks for room for 70.
        auto pages = SecretPages::make(kSecretBytes +
                                       sizeof(Kept) * static_cast<std::size_t>(std::max(n, 2 * capacity())));
        if (!pages)
            return false;
        if (pages_) {
            // The secret must move along with the entries, since their password digests were made
            // under it and would match nothing under a new one.
            std::copy(pages_->data(), pages_->data() + kSecretBytes, pages->data());
            Kept* to = reinterpret_cast<Kept*>(pages->data() + kSecretBytes);
            for (int i = 0; i < count_; ++i) {
                new (&to[i]) Kept(entries()[i]);
                entries()[i].~Kept();
            }
        } else if (RAND_bytes(pages->data(), kSecretBytes) != 1) {
            return false;
        }
        pages_ = std::move(pages);
        return true;
    }
    // The secret goes with the pages, so the next key kept starts with a new one. Takes no lock
    // itself: clear() already holds the mutex, which is not recursive.
    void release() {
        for (int i = 0; i < count_; ++i)
            entries()[i].~Kept();
        count_ = 0;
        pages_.reset();
    }

    std::mutex mutex_;
    std::unique_ptr<SecretPages> pages_;
    int count_ = 0;
};

Store& store() {
    static Store s;
    return s;
}

// Atomic because it is raised outside the store's mutex.
std::atomic<int> derivations{0};

} // namespace

RawKey::RawKey(const std::array<unsigned char, kKeyBytes>& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    spec_[0] = 'x';
    spec_[1] = '\'';
    // Two digits per byte, high half first: a key[1] of 0x3A puts '3' at index 4 and 'A' at index
    // 5. The last digit lands at 65, leaving 66 for the closing quote.
    for (int i = 0; i < kKeyBytes; ++i) {
        spec_[2 + 2 * i] = kHex[key[i] >> 4];
        spec_[3 + 2 * i] = kHex[key[i] & 0xf];
    }
    spec_[size() - 1] = '\'';
}

RawKey::~RawKey() {
    OPENSSL_cleanse(spec_.data(), spec_.size());
}

QByteArray fileSalt(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray salt = f.read(kSaltBytes);
    return salt.size() == kSaltBytes ? salt : QByteArray();
}

RawKey deriveKey(const QByteArray& password, const QByteArray& salt) {
    std::array<unsigned char, kKeyBytes> key{};
    const int ok = PKCS5_PBKDF2_HMAC_SHA1(password.constData(), static_cast<int>(password.size()),
                                          reinterpret_cast<const unsigned char*>(salt.constData()),
                                          static_cast<int>(salt.size()), kKdfRounds, kKeyBytes, key.data());
    // Counts the attempt even when it fails and an empty key is returned.
    ++derivations;
    RawKey raw = ok == 1 ? RawKey(key) : RawKey();
    OPENSSL_cleanse(key.data(), key.size());
    return raw;
}

RawKey keptKey(const QByteArray& salt, const QByteArray& password) {
    return store().find(salt, password);
}

void keepKey(const QByteArray& salt, const QByteArray& password, const RawKey& key) {
    // An empty key is refused because keptKey's callers could not tell it from a missing one.
    if (salt.size() == kSaltBytes && !key.isEmpty())
        store().keep(salt, password, key);
}

void forgetKey(const QByteArray& salt, const QByteArray& password) {
    store().forget(salt, password);
}

const void* keptKeysMemory() {
    return store().memory();
}

void forgetDerivedKeys() {
    store().clear();
    forgetTakenPassword();
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

int derivationsSoFar() {
    return derivations.load();
}

void countDerivation() {
    ++derivations;
}

} // namespace db
