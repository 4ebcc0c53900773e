#include "platform/data/keycache.h"

#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace db {

namespace {

struct Kept {
    std::array<char, kSaltBytes> salt{};
    RawKey key;
};

// The kept keys; wiped by the destructor when the process ends normally.
class Store {
public:
    ~Store() { clear(); }

    RawKey find(const QByteArray& salt) {
        const std::lock_guard lock(mutex_);
        for (const Kept& k : kept_)
            if (same(k, salt))
                return k.key;
        return {};
    }
    void keep(const QByteArray& salt, const RawKey& key) {
        const std::lock_guard lock(mutex_);
        for (Kept& k : kept_) {
            if (same(k, salt)) {
                k.key = key;
                return;
            }
        }
        Kept k;
        std::copy(salt.begin(), salt.begin() + kSaltBytes, k.salt.begin());
        k.key = key;
        kept_.push_back(k);
    }
    void forget(const QByteArray& salt) {
        const std::lock_guard lock(mutex_);
        for (auto i = kept_.begin(); i != kept_.end(); ++i) {
            if (same(*i, salt)) {
                kept_.erase(i); // the key's destructor wipes it
                return;
            }
        }
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        kept_.clear();
    }

private:
    static bool same(const Kept& k, const QByteArray& salt) {
        return salt.size() == kSaltBytes && std::equal(k.salt.begin(), k.salt.end(), salt.begin());
    }
    std::mutex mutex_;
    std::vector<Kept> kept_;
};

Store& store() {
    static Store s;
    return s;
}

std::atomic<int> derivations{0};

} // namespace

RawKey::RawKey(const std::array<unsigned char, kKeyBytes>& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    spec_[0] = 'x';
    spec_[1] = '\'';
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
    ++derivations;
    RawKey raw = ok == 1 ? RawKey(key) : RawKey();
    OPENSSL_cleanse(key.data(), key.size());
    return raw;
}

RawKey keptKey(const QByteArray& salt) {
    return store().find(salt);
}

void keepKey(const QByteArray& salt, const RawKey& key) {
    if (salt.size() == kSaltBytes && !key.isEmpty())
        store().keep(salt, key);
}

void forgetKey(const QByteArray& salt) {
    store().forget(salt);
}

void forgetDerivedKeys() {
    store().clear();
}

int derivationsSoFar() {
    return derivations.load();
}

} // namespace db
