#pragma once
// What keeps the database's secrets (its password and the keys derived from it) inside the process
// that holds them: no core dump, no tracing by the user's other processes, no copy left in the
// environment, and memory of their own for the copies the process keeps.

#include <QString>

#include <cstddef>
#include <memory>

namespace db {

// Pages that hold secrets: left out of core dumps, zero in a child the process forks, kept out of
// swap where the system allows it, and wiped before they are given back.
class SecretPages {
public:
    // Null when the system gives no such pages.
    static std::unique_ptr<SecretPages> make(std::size_t bytes);
    SecretPages(const SecretPages&) = delete;
    SecretPages& operator=(const SecretPages&) = delete;
    ~SecretPages();

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    void wipe() const;

private:
    SecretPages(unsigned char* data, std::size_t size, bool locked)
        : data_(data), size_(size), locked_(locked) {}
    unsigned char* data_;
    std::size_t size_;
    bool locked_;
};

// The first thing every program and tool that may hold the database's key does in main(), before
// anything reads the password or opens a database:
// - the process may not dump core (its core size limit is 0 and it is not dumpable), and as it is
//   not dumpable the user's other processes can neither trace it nor read its memory or its
//   environment through /proc;
// - the password the environment gives (KOVLU_DB_PASSWORD) is taken into secret pages, and the
//   environment's copy is wiped in place (what /proc/<pid>/environ shows) and removed, so that no
//   process this one starts inherits it.
// Raises nothing: a system that refuses a step leaves the rest done.
void protectSecrets();

// The password protectSecrets took from the environment (empty when it took none). The text lies
// in the secret pages, not on the heap; copies of it share those pages until they are changed.
QString takenPassword();

// Wipes the taken password (the process's end: forgetDerivedKeys).
void forgetTakenPassword();

} // namespace db
