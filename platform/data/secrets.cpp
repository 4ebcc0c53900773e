#include "platform/data/secrets.h"

#include "platform/data/password.h"

#include <openssl/crypto.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace db {

std::unique_ptr<SecretPages> SecretPages::make(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = (bytes + page - 1) / page * page;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    if (::madvise(p, size, MADV_DONTDUMP) != 0) { // no secret where a core dump would show it
        ::munmap(p, size);
        return nullptr;
    }
#ifdef MADV_WIPEONFORK
    ::madvise(p, size, MADV_WIPEONFORK); // a child (the importer's reader) starts without them
#endif
    const bool locked = ::mlock(p, size) == 0;
    return std::unique_ptr<SecretPages>(new SecretPages(static_cast<unsigned char*>(p), size, locked));
}

SecretPages::~SecretPages() {
    wipe();
    if (locked_)
        ::munlock(data_, size_);
    ::munmap(data_, size_);
}

void SecretPages::wipe() const {
    OPENSSL_cleanse(data_, size_);
}

namespace {

// The taken password: its length in UTF-16 units, then the units. Mapped once, never given back
// (a copy of the QString may point into it until the process ends), wiped at the end.
struct Taken {
    std::mutex mutex;
    std::unique_ptr<SecretPages> pages;

    qsizetype* length() const { return reinterpret_cast<qsizetype*>(pages->data()); }
    char16_t* units() const { return reinterpret_cast<char16_t*>(pages->data() + sizeof(qsizetype)); }
    qsizetype capacity() const {
        return static_cast<qsizetype>((pages->size() - sizeof(qsizetype)) / sizeof(char16_t));
    }
};

Taken& taken() {
    static Taken t;
    return t;
}

void forbidCoreDumps() {
    const rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Not dumpable: no core even where the system would write one whatever the limit, and the
    // user's other processes may neither attach to it nor read its memory or environment.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// The environment's password into the secret pages; the environment's bytes wiped where they lie.
void takeFromEnvironment() {
    char* value = std::getenv(kPasswordVariable);
    if (value == nullptr)
        return;
    const std::size_t bytes = std::strlen(value);
    if (bytes > 0) {
        Taken& t = taken();
        const std::lock_guard lock(t.mutex);
        if (!t.pages)
            t.pages = SecretPages::make(sizeof(qsizetype) + (bytes + 1) * sizeof(char16_t));
        if (t.pages) {
            t.pages->wipe();
            int32_t units = 0;
            UErrorCode status = U_ZERO_ERROR;
            // Bytes that are no UTF-8 become U+FFFD, as the text of any other password does.
            u_strFromUTF8WithSub(reinterpret_cast<UChar*>(t.units()), static_cast<int32_t>(t.capacity()),
                                 &units, value, static_cast<int32_t>(bytes), 0xFFFD, nullptr, &status);
            if (U_FAILURE(status))
                t.pages->wipe();
            else
                *t.length() = units;
        }
    }
    OPENSSL_cleanse(value, bytes);
    ::unsetenv(kPasswordVariable);
}

} // namespace

void protectSecrets() {
    forbidCoreDumps();
    takeFromEnvironment();
}

QString takenPassword() {
    Taken& t = taken();
    const std::lock_guard lock(t.mutex);
    if (!t.pages || *t.length() <= 0)
        return {};
    return QString::fromRawData(reinterpret_cast<const QChar*>(t.units()), *t.length());
}

void forgetTakenPassword() {
    Taken& t = taken();
    const std::lock_guard lock(t.mutex);
    if (t.pages)
        t.pages->wipe();
}

} // namespace db
