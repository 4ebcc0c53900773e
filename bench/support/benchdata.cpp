/*
 * Gives the benches their common ground: encrypted data sets with a program folder each, a plain
 * SQLCipher read to compare against, a timed run of the sqlcipher shell, and memory figures. setUp
 * comes first, since it puts the password into the environment, creates data files that do not
 * exist yet and fills the list that dataSets returns. From there a bench either points the program
 * at a set through use, or opens the set's file with RawConnection and reads it with readRows. For
 * the shell, shellStatement first replaces calls to the program's own SQL functions with built-in
 * ones, and runShell then executes the result. Failures are thrown as std::runtime_error.
 */
#include "bench/support/benchdata.h"
#include "bench/support/figures.h"

#include "core/schema.h"
#include "platform/context/appcontext.h"
#include "platform/data/collation.h"
#include "platform/data/jetfunctions.h"
#include "platform/data/keycache.h"
#include "platform/data/password.h"
#include "tools/generator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

struct Size {
    const char* label;
    int patients;
    int episodes;
};
// The label goes into the file name and is what --sizes selects. A file that exists is not
// generated again, so new counts under an old label have no effect until that file is removed.
constexpr Size kSizes[] = {{"20k", 20000, 60000}, {"100k", 100000, 300000}};

// Filled by setUp alone. Benches keep references to the elements in their lambdas, so nothing may
// be added once dataSets has been handed out: a reallocation would leave those references
// dangling.
std::vector<DataSet>& sets() {
    static std::vector<DataSet> s;
    return s;
}

// Owns the temporary program folders until the process ends; a QTemporaryDir removes its directory
// when destroyed, while a DataSet holds only the path.
std::vector<std::unique_ptr<QTemporaryDir>>& folders() {
    static std::vector<std::unique_ptr<QTemporaryDir>> f;
    return f;
}

// ROW and DONE are the normal results of a step, so they pass along with OK. The text comes from
// the connection if there is one, otherwise from the code alone.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// Takes "--name=value" out of argv.
QString takeOption(int& argc, char** argv, const char* name) {
    // The "=" belongs to the prefix, so "--data=/x" is taken but "--data /x" stays in argv.
    const QByteArray prefix = QByteArray("--") + name + "=";
    QString value;
    // Arguments that stay are moved down over the ones taken, from index 1 on to keep the program
    // name. With {bench, --data=/x, --other}, --other moves to index 1 and argc goes from 3 to 2.
    // If an option is repeated, the last value wins.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith(prefix))
            value = QString::fromLocal8Bit(argv[i] + prefix.size());
        else
            argv[out++] = argv[i];
    }
    argc = out;
    return value;
}

void generate(const DataSet& set) {
    QTextStream(stderr) << "generating " << set.path << " (" << set.patients << " patients, " << set.episodes
                        << " episodes)" << Qt::endl;
    // The file is keyed with the password of this run; a later run that reuses the file needs the
    // same password in its environment.
    const db::Connection c = schema::createFile(set.path, password(), schema::currentVersion());
    gen::Options o;
    o.patients = set.patients;
    o.episodes = set.episodes;
    o.seed = 1;
    gen::generate(c, o);
}

// Reads a line such as "VmRSS:   1234 kB": atoll skips the blanks and stops before the unit, and
// 1234 * 1024 gives 1263616 bytes. A field that is not found gives 0.
long long statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return 0;
}

// Doubles single quotes, so that it's becomes it''s inside an SQL literal.
QString escapeLiteral(const QString& s) {
    QString out = s;
    return out.replace(u'\'', QStringLiteral("''"));
}

} // namespace

// Has to run before the application object is created, because Qt picks its platform plugin then.
// A platform already set in the environment is kept.
void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void setUp(int& argc, char** argv) {
    // Comes before takeOption, so the arguments are kept with --data and --sizes still among them.
    keepArguments(argc, argv);
    // The desktop's clock: no TZ, so the C library reads the zone from /etc/localtime.
    unsetenv("TZ");
    // Makes the C library take up the changed environment now.
    tzset();
    if (qEnvironmentVariableIsEmpty(db::kPasswordVariable))
        qputenv(db::kPasswordVariable, "bench-password");

    // The folder comes from --data, then KOVLU_BENCH_DATA, then a directory under the system's
    // temporary folder.
    QString folder = takeOption(argc, argv, "data");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KOVLU_BENCH_DATA");
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("kovlu-bench-data"));
    // "--sizes=20k" leaves only that set; without the option the list is empty and both sizes are
    // used. A label that matches no size selects nothing.
    const QStringList wanted = takeOption(argc, argv, "sizes").split(u',', Qt::SkipEmptyParts);
    QDir().mkpath(folder);

    for (const Size& size : kSizes) {
        const QString label = QString::fromLatin1(size.label);
        if (!wanted.isEmpty() && !wanted.contains(label))
            continue;
        DataSet set;
        set.label = label;
        set.patients = size.patients;
        set.episodes = size.episodes;
        set.path = QDir(folder).filePath(QStringLiteral("kovlu-%1.mdb").arg(label));
        if (!QFileInfo::exists(set.path))
            generate(set);
        auto dir = std::make_unique<QTemporaryDir>();
        set.programFolder = dir->path();
        QFile ini(QDir(set.programFolder).filePath(QStringLiteral("kovlu.ini")));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("\"" + set.path.toUtf8() + "\"\r\n") < 0)
            throw std::runtime_error("cannot write kovlu.ini");
        // Without this hand-over the folder, with its kovlu.ini, would be deleted at the end of
        // the iteration.
        folders().push_back(std::move(dir));
        sets().push_back(set);
    }
}

const std::vector<DataSet>& dataSets() {
    return sets();
}

QString password() {
    return qEnvironmentVariable(db::kPasswordVariable);
}

// Installs a fresh context for the set: message boxes are answered without a user, and a request
// to end the program becomes an exception carrying the exit code.
void use(const DataSet& set, Answer answer) {
    app::Context c;
    c.programFolder = set.programFolder;
    c.lockPath = QDir(set.programFolder).filePath(QStringLiteral("kovlu.lock"));
    c.clock = [] { return QDateTime::currentDateTime(); };
    const int button = answer == Answer::Yes ? 6 : 1; // vbYes, vbOK
    c.messageAnswerer = [button](const QString&, const QString&, int) { return button; };
    c.terminator = [](int code) {
        throw std::runtime_error("the program ended with code " + std::to_string(code));
    };
    app::setContext(c);
}

// ---- raw floor -------------------------------------------------------------------------------

RawConnection::RawConnection(const QString& path, db::KeyUse use) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray salt = db::fileSalt(path);
    QByteArray pass = password().toUtf8();
    // With KeyUse::Kept the derivation is paid only when no key is kept yet for this salt and
    // password, and the result is then kept for the next connection. Any other use derives the key
    // on each open, so that cost is part of what is timed.
    db::RawKey key = use == db::KeyUse::Kept ? db::keptKey(salt, pass) : db::RawKey();
    if (key.isEmpty()) {
        key = db::deriveKey(pass, salt);
        if (use == db::KeyUse::Kept)
            db::keepKey(salt, pass, key);
    }
    // The key is ready, so this copy of the password is no longer needed.
    db::wipe(pass);
    check(db_, sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr));
    check(db_, sqlite3_key(db_, key.data(), db::RawKey::size()));
    // SQLCipher needs these settings after the key and before the first read, as they decide how
    // pages are decrypted.
    check(db_,
          sqlite3_exec(
              db_, "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;",
              nullptr, nullptr, nullptr));
    // sqlite3_key does not test the key. This first read of the file does, so a wrong key or
    // setting fails here and not in a timed statement.
    check(db_, sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
    // A negative cache size counts KiB, so this is 16 MiB; runShell sets the same value.
    check(db_, sqlite3_exec(db_, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr));
    // Collation and functions belong to one connection, so each new one needs them before a
    // statement that uses them is prepared.
    db::registerCollation(db_);
    db::registerJetFunctions(db_);
}

RawConnection::~RawConnection() {
    sqlite3_close_v2(db_);
}

// Steps through the whole result and fetches each value. Only the first statement in sql is
// compiled, and texts are bound to its parameters in order.
RawRead readRows(sqlite3* db, const QByteArray& sql, const QStringList& texts) {
    sqlite3_stmt* s = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr));
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray t = texts[i].toUtf8();
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, which is needed
        // because t is gone after this iteration.
        check(db, sqlite3_bind_text(s, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT));
    }
    RawRead r;
    // Depends on the values read and goes to DoNotOptimize at the end, so the compiler cannot drop
    // the reads. Its total means nothing and may wrap, which is well defined for unsigned numbers.
    unsigned long long sink = 0;
    const int n = sqlite3_column_count(s);
    int rc = 0;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                sink += static_cast<unsigned long long>(sqlite3_column_int64(s, c));
                r.bytes += 8;
                break;
            case SQLITE_FLOAT:
                sink += static_cast<unsigned long long>(sqlite3_column_double(s, c));
                r.bytes += 8;
                break;
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(s, c);
                const int bytes = sqlite3_column_bytes(s, c);
                // An empty text has no last byte to read.
                sink += bytes > 0 ? t[bytes - 1] : 0;
                r.bytes += bytes;
                break;
            }
            case SQLITE_BLOB:
                sink += reinterpret_cast<std::uintptr_t>(sqlite3_column_blob(s, c));
                r.bytes += sqlite3_column_bytes(s, c);
                break;
            // NULL adds no bytes, though its row is still counted.
            default:
                break;
            }
        }
        ++r.rows;
    }
    // Finalized before rc is checked, so the statement is released even when the last step failed.
    sqlite3_finalize(s);
    check(db, rc);
    benchmark::DoNotOptimize(sink);
    return r;
}

// ---- shell -----------------------------------------------------------------------------------

namespace {

// The dot keeps a qualified name together: t.Date is one word and so is not taken for the function
// Date. The dollar sign is there for mid$.
bool identifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.';
}

// Splits the arguments of a call that starts after its "(" at `at`; leaves `at` after its ")".
QStringList callArguments(const QString& s, qsizetype& at) {
    QStringList args;
    QString current;
    int depth = 0;
    while (at < s.size()) {
        const QChar c = s[at];
        // Quoted text is copied whole, so commas and brackets in it do not split arguments. A
        // doubled quote reads as two adjacent literals and comes out unchanged.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = s.indexOf(c, at + 1);
            current += s.mid(at, end - at + 1);
            at = end + 1;
            continue;
        }
        ++at;
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // At depth 0 this bracket closes the call itself. From "a, f(b, c)) + 1" the result is
            // "a" and "f(b, c)", with at left before " + 1". An empty pair of brackets gives one
            // empty argument, not an empty list.
            if (depth-- == 0) {
                args.append(current.trimmed());
                return args;
            }
        } else if (c == u',' && depth == 0) {
            args.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    throw std::runtime_error("unbalanced call in a statement");
}

// Expects arguments that shellStatement has already translated. The arg calls with several values
// fill all places in one pass, so a "%1" inside an argument is not replaced again.
QString translated(const QString& name, const QStringList& a) {
    auto need = [&](int n) {
        if (a.size() != n)
            throw std::runtime_error("unexpected arguments of " + name.toStdString());
    };
    const QString n = name.toLower();
    if (n == u"iif") {
        need(3);
        return QStringLiteral("(CASE WHEN (%1) THEN (%2) ELSE (%3) END)").arg(a[0], a[1], a[2]);
    }
    if (n == u"datediff") {
        need(3);
        // Intervals are compared with their quotes, as they stand in the statement. date() drops
        // the time first, so 23:59 to 00:01 of the next day counts as 1.
        if (a[0] == u"'d'")
            return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)")
                .arg(a[1], a[2]);
        if (a[0] == u"'yyyy'")
            return QStringLiteral(
                       "(CAST(strftime('%Y', %2) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER))")
                .arg(a[1], a[2]);
        // Counts month boundaries: November 2023 to February 2024 is 1 * 12 + 2 - 11 = 3.
        if (a[0] == u"'m'")
            return QStringLiteral(
                       "((CAST(strftime('%Y', %2) AS INTEGER) - CAST(strftime('%Y', %1) AS INTEGER)) * 12 + "
                       "CAST(strftime('%m', %2) AS INTEGER) - CAST(strftime('%m', %1) AS INTEGER))")
                .arg(a[1], a[2]);
    }
    if (n == u"format" && a.size() == 2 && a[1] == u"'yyyy/mm/dd'")
        return QStringLiteral("strftime('%Y/%m/%d', %1)").arg(a[0]);
    if (n == u"jetright") {
        need(2);
        // A negative start counts from the end: substr('abcdef', -(2)) is 'ef'.
        return QStringLiteral("substr(%1, -(%2))").arg(a[0], a[1]);
    }
    if (n == u"jetleft") {
        need(2);
        return QStringLiteral("substr(%1, 1, %2)").arg(a[0], a[1]);
    }
    if (n == u"mid" || n == u"mid$")
        return QStringLiteral("substr(%1)").arg(a.join(QStringLiteral(", ")));
    if (n == u"now" && a.value(0).isEmpty())
        return QStringLiteral("datetime('now', 'localtime')");
    if (n == u"date" && a.value(0).isEmpty())
        return QStringLiteral("date('now', 'localtime')");
    // Also reached by a DateDiff interval or a Format pattern not handled above, so an
    // untranslated call stops the bench here.
    throw std::runtime_error("no shell form for " + name.toStdString());
}

} // namespace

QString shellStatement(const QString& jetSql) {
    static const QStringList functions = {
        QStringLiteral("IIf"),     QStringLiteral("DateDiff"), QStringLiteral("Format"),
        QStringLiteral("JetLeft"), QStringLiteral("JetRight"), QStringLiteral("Mid"),
        QStringLiteral("mid$"),    QStringLiteral("Now"),      QStringLiteral("Date")};
    QString s = jetSql;
    // The shell does not have this collation, which the program registers on its own connections.
    s.replace(QStringLiteral(" COLLATE ja"), QString());
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = s.indexOf(c, i + 1);
            out += s.mid(i, end - i + 1);
            i = end + 1;
            continue;
        }
        if (!identifierChar(c) || (i > 0 && identifierChar(s[i - 1]))) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < s.size() && identifierChar(s[end]))
            ++end;
        const QString word = s.mid(i, end - i);
        qsizetype open = end;
        while (open < s.size() && s[open] == u' ')
            ++open;
        // A listed name counts as a function only when a bracket follows, with or without spaces
        // between; a column called Date is copied as it is.
        if (open < s.size() && s[open] == u'(' && functions.contains(word, Qt::CaseInsensitive)) {
            qsizetype at = open + 1;
            QStringList args = callArguments(s, at);
            // Nested calls are translated from the inside out: IIf(a=1, JetLeft(b, 2), c) becomes
            // (CASE WHEN (a=1) THEN (substr(b, 1, 2)) ELSE (c) END).
            for (QString& a : args)
                a = shellStatement(a);
            out += translated(word, args);
            i = at;
            continue;
        }
        out += word;
        i = end;
    }
    return out;
}

ShellRun runShell(const QString& path, const QStringList& statements) {
    QTemporaryFile script;
    QTemporaryFile errors;
    if (!script.open() || !errors.open())
        throw std::runtime_error("cannot write the shell's script");
    QString text =
        QStringLiteral("PRAGMA key = '%1';\nPRAGMA cipher_page_size = 1024;\nPRAGMA kdf_iter = 64000;\n"
                       "PRAGMA cipher_use_hmac = ON;\nPRAGMA cache_size = -16384;\n")
            .arg(escapeLiteral(password()));
    for (const QString& s : statements)
        text += s + QStringLiteral(";\n");
    script.write(text.toUtf8());
    // The child opens the script by name, so buffered text must be in the file before it starts.
    script.flush();

    const QByteArray scriptPath = QFile::encodeName(script.fileName());
    const QByteArray errorPath = QFile::encodeName(errors.fileName());
    const QByteArray file = QFile::encodeName(path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, scriptPath.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.constData(), O_WRONLY | O_TRUNC, 0);
    char shell[] = "sqlcipher";
    char batch[] = "-batch";
    char* args[] = {shell, batch, const_cast<char*>(file.constData()), nullptr};
    // The time covers the shell's start, the keying and all the statements.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlcipher", &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start sqlcipher (Debian package sqlcipher)");
    int status = 0;
    rusage usage{};
    // Returns the usage of this child alone, not the sum over all children that getrusage would
    // give.
    wait4(pid, &status, 0, &usage);
    ShellRun run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // The child wrote through its own descriptor, so this handle is still at the start and reads
    // everything.
    const QByteArray messages = errors.readAll();
    // Any message on stderr counts as a failure, even with exit status 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !messages.isEmpty())
        throw std::runtime_error("sqlcipher: " + messages.toStdString());
    return run;
}

// ---- memory ----------------------------------------------------------------------------------

void resetPeakMemory() {
    // Free heap goes back to the system first, because writing 5 to clear_refs sets the peak to
    // what is resident at that moment.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    sqlite3_memory_highwater(1);
}

long long residentBytes() {
    return statusField("VmRSS");
}
// The peak since the last resetPeakMemory, or since the process started.
long long peakResidentBytes() {
    return statusField("VmHWM");
}
long long sqliteBytes() {
    return sqlite3_memory_used();
}
// Reading also resets the mark to the current use, so a second call reports only the peak since
// the first.
long long sqlitePeakBytes() {
    return sqlite3_memory_highwater(1);
}

} // namespace bench
