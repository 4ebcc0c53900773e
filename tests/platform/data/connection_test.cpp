#include "platform/data/collation.h"
#include "platform/data/connection.h"
#include "platform/data/fileuse.h"
#include "platform/data/keycache.h"
#include "platform/data/password.h"
#include "support/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <optional>

namespace {

using testing_support::errorNumberOf;

const QString kPassword = QStringLiteral("正しいパスワード");

QString newDatabase(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("t.mdb"));
    db::Connection c = db::Connection::create(path, kPassword);
    c.executeScript(
        QStringLiteral("CREATE TABLE t (a TEXT COLLATE ja CHECK(length(a) <= 3), m TEXT COLLATE ja)"));
    return path;
}

} // namespace

TEST(Connection, OpenRefusesWhatIsNotItsDatabase) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    auto writeFile = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return p;
    };
    const QString text = writeFile("text.mdb", QByteArray(4096, 'x'));
    const QString empty = writeFile("empty.mdb", {}); // SQLite alone would take it for a database
    auto contents = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    EXPECT_EQ(errorNumberOf([&] { db::Connection::open(missing, kPassword); }), db::kUnspecified);
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create a file";
    const struct {
        const char* what;
        QString file;
        QString password;
        long long number;
    } refused[] = {
        {"wrong password", path, QStringLiteral("違う"), db::kUnspecified},
        {"not a database", text, kPassword, db::kUnspecified},
        {"empty file", empty, kPassword, db::kUnspecified},
        {"no password", path, QString(), db::kNoPassword},
    };
    for (const auto& k : refused) {
        const QByteArray before = contents(k.file);
        EXPECT_EQ(errorNumberOf([&] { db::Connection::open(k.file, k.password); }), k.number) << k.what;
        EXPECT_EQ(contents(k.file), before) << k.what << ": the file must stay as it was";
        EXPECT_FALSE(QFile::exists(k.file + QStringLiteral("-journal"))) << k.what;
    }
    EXPECT_EQ(errorNumberOf([&] { db::Connection::create(path, kPassword); }), db::kUnspecified);

    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (!QFileInfo(path).isWritable()) { // root writes anyway: nothing to test then
        EXPECT_EQ(errorNumberOf([&] { db::Connection::open(path, kPassword); }), db::kUnspecified);
    }
}

TEST(Connection, FileIsEncryptedAndMessagesHoldNoSecrets) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    try {
        db::Connection c = db::Connection::open(path, kPassword);
        c.execute(QStringLiteral("INSERT INTO t (a) VALUES (?)"), {QStringLiteral("秘密の値です")});
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::kSizeExceeded);
        EXPECT_FALSE(e.message().contains(QStringLiteral("秘密")));
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(kPassword));
    }
}

TEST(Connection, SizeLimitOnlyOnSizedText) {
    QTemporaryDir dir;
    db::Connection c = db::Connection::open(newDatabase(dir), kPassword);
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO t (a, m) VALUES (?, ?)"),
                        {QStringLiteral("あいう"), QString(5000, u'あ')}),
              1);
    EXPECT_EQ(
        errorNumberOf([&] { c.execute(QStringLiteral("UPDATE t SET a = ?"), {QStringLiteral("あいうえ")}); }),
        db::kSizeExceeded);
}

// The two statement failures the windows tell apart from the provider's general one.
TEST(Connection, UnknownColumnAndUnconvertibleValueHaveTheirNumbers) {
    QTemporaryDir dir;
    db::Connection c = db::Connection::open(newDatabase(dir), kPassword);
    c.execute(QStringLiteral("INSERT INTO t (a, m) VALUES ('x', '不明')"));
    const struct {
        const char* what;
        QString sql;
        long long number;
    } cases[] = {
        {"unknown column", QStringLiteral("SELECT b FROM t"), db::kUnknownName},
        {"unknown table", QStringLiteral("SELECT a FROM u"), db::kUnspecified},
        {"stored text that is no date", QStringLiteral("SELECT a FROM t WHERE DateDiff('d', m, Now()) > 0"),
         db::kCannotConvert},
        {"syntax", QStringLiteral("SELECT FROM t"), db::kUnspecified},
    };
    for (const auto& k : cases)
        EXPECT_EQ(errorNumberOf([&] { c.scalar(k.sql); }), k.number) << k.what;
}

TEST(Connection, TransactionRollsBackUnlessCommitted) {
    QTemporaryDir dir;
    db::Connection c = db::Connection::open(newDatabase(dir), kPassword);
    {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO t (a) VALUES ('x')"));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO t (a) VALUES ('x')"));
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

TEST(Connection, BusyFileIsReportedAsLocked) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    db::Connection writer = db::Connection::open(path, kPassword);
    db::Connection other = db::Connection::open(path, kPassword);
    other.executeScript(QStringLiteral("PRAGMA busy_timeout = 50"));
    db::Transaction t(writer);
    writer.execute(QStringLiteral("INSERT INTO t (a) VALUES ('w')"));
    EXPECT_EQ(errorNumberOf([&] { other.execute(QStringLiteral("INSERT INTO t (a) VALUES ('o')")); }),
              db::kLocked);
}

// The program's own connections are one user of the file: maintenance in this process is not
// refused by them, and the lock file beside the database goes with the last of them.
// The windows' connections derive a file's key once per process and key later connections with
// it; a plain open derives every time, so a wrong password is refused whatever was opened before.
TEST(Connection, TheWindowsDeriveAFilesKeyOncePerProcess) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    db::forgetDerivedKeys();
    const int before = db::derivationsSoFar();
    {
        db::Connection first = db::Connection::openAsUser(path, kPassword);
        db::Connection second = db::Connection::openAsUser(path, kPassword);
        second.execute(QStringLiteral("INSERT INTO t (a) VALUES ('あ')"));
        EXPECT_EQ(first.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    }
    EXPECT_EQ(db::derivationsSoFar() - before, 1);
    // The key derived here is SQLCipher's own: the stock way in, the password, reads the same rows.
    EXPECT_EQ(db::Connection::open(path, kPassword).scalar(QStringLiteral("SELECT a FROM t")).toString(),
              QStringLiteral("あ"));
    EXPECT_EQ(errorNumberOf([&] { db::Connection::open(path, QStringLiteral("違う")); }), db::kUnspecified)
        << "a key kept for the windows opens nothing for another password";

    db::forgetDerivedKeys();
    const int afterForget = db::derivationsSoFar();
    db::Connection::openAsUser(path, kPassword);
    EXPECT_EQ(db::derivationsSoFar() - afterForget, 1) << "a forgotten key is derived again";
}

// A kept key opens its file only for the password it was derived from: after the windows have
// opened the file, another password is refused as it was before.
TEST(Connection, AKeptKeyOpensItsFileOnlyForItsPassword) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    db::forgetDerivedKeys();
    db::Connection::openAsUser(path, kPassword);
    for (const QString& wrong : {QStringLiteral("違う"), kPassword + u' ', kPassword.chopped(1)}) {
        SCOPED_TRACE(wrong.toStdString());
        EXPECT_EQ(errorNumberOf([&] { db::Connection::openAsUser(path, wrong); }), db::kUnspecified);
        EXPECT_EQ(
            errorNumberOf([&] { db::Connection::open(path, wrong, db::Access::ReadOnly, db::KeyUse::Kept); }),
            db::kUnspecified);
    }
    const int before = db::derivationsSoFar();
    EXPECT_TRUE(db::Connection::openAsUser(path, kPassword).hasTable(QStringLiteral("t")));
    EXPECT_EQ(db::derivationsSoFar(), before) << "the right password still finds its kept key";
}

// The kept keys live in pages that a core dump leaves out (the mapping's flag "dd"), gone when they
// are forgotten.
TEST(Connection, KeptKeysAreLeftOutOfCoreDumps) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    db::forgetDerivedKeys();
    db::Connection::openAsUser(path, kPassword);
    const auto at = reinterpret_cast<quintptr>(db::keptKeysMemory());
    ASSERT_NE(at, 0u);
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(smaps.open(QIODevice::ReadOnly | QIODevice::Text));
    bool inMapping = false;
    QByteArray flags;
    for (QByteArray line = smaps.readLine(); !line.isEmpty() && flags.isEmpty(); line = smaps.readLine()) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        bool isStart = false;
        bool isEnd = false;
        const quintptr start = dash > 0 ? line.left(dash).toULongLong(&isStart, 16) : 0;
        const quintptr end = blank > dash ? line.mid(dash + 1, blank - dash - 1).toULongLong(&isEnd, 16) : 0;
        if (isStart && isEnd)
            inMapping = start <= at && at < end;
        else if (inMapping && line.startsWith("VmFlags:"))
            flags = line.mid(8).simplified();
    }
    EXPECT_TRUE(flags.split(' ').contains("dd")) << "flags of the keys' mapping: " << flags.toStdString();
    db::forgetDerivedKeys();
    EXPECT_EQ(db::keptKeysMemory(), nullptr);
}

// A kept key belongs to the file it was derived for: another file put in its place, with a salt
// of its own or even the same salt under another password, opens with its own key.
TEST(Connection, AKeptKeyGivesWayToTheKeyOfAnotherFileUnderTheSameName) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    db::forgetDerivedKeys();
    db::Connection::openAsUser(path, kPassword);
    const QByteArray salt = db::fileSalt(path);
    ASSERT_EQ(salt.size(), db::kSaltBytes);

    const auto replaceWith = [&](const QByteArray& keySpec) {
        QFile::remove(path);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        sqlite3_key(raw, keySpec.constData(), static_cast<int>(keySpec.size()));
        sqlite3_exec(raw,
                     "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;",
                     nullptr, nullptr, nullptr);
        EXPECT_EQ(sqlite3_exec(raw, "CREATE TABLE other (b)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    };
    const QString otherPassword = QStringLiteral("別のパスワード");
    {
        SCOPED_TRACE("a new file, with a salt of its own");
        replaceWith(otherPassword.toUtf8());
        EXPECT_NE(db::fileSalt(path), salt);
        EXPECT_TRUE(db::Connection::openAsUser(path, otherPassword).hasTable(QStringLiteral("other")));
    }
    {
        SCOPED_TRACE("a file under the same salt and another password");
        const db::RawKey key = db::deriveKey(otherPassword.toUtf8(), salt);
        // x'<key><salt>': SQLCipher's raw key with the salt the new file is to carry.
        replaceWith(QByteArray(key.data(), db::RawKey::size() - 1) + salt.toHex().toUpper() + '\'');
        ASSERT_EQ(db::fileSalt(path), salt);
        ASSERT_FALSE(db::keptKey(salt, kPassword.toUtf8()).isEmpty()) << "the first file's key is still kept";
        EXPECT_TRUE(db::Connection::openAsUser(path, otherPassword).hasTable(QStringLiteral("other")));
        EXPECT_EQ(db::keptKey(salt, otherPassword.toUtf8()), key);
    }
}

TEST(FileUse, TheProgramsOwnConnectionsAreOneUser) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    const QString lock = db::useLockPath(path);
    db::Connection list = db::Connection::openAsUser(path, kPassword);
    db::Connection editor = db::Connection::openAsUser(path, kPassword);
    EXPECT_TRUE(QFile::exists(lock));
    { const db::ExclusiveUse maintenance(path); }
    list.close();
    EXPECT_TRUE(QFile::exists(lock));
    db::Connection moved = std::move(editor);
    EXPECT_TRUE(QFile::exists(lock));
    moved = db::Connection();
    EXPECT_FALSE(QFile::exists(lock));

    // A read-only connection reads and never writes, not even a journal.
    db::Connection reader = db::Connection::open(path, kPassword, db::Access::ReadOnly);
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    EXPECT_NE(errorNumberOf([&] { reader.execute(QStringLiteral("INSERT INTO t (a) VALUES ('x')")); }), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

// A connection kept by a static that was made before the process's first use of a file (as the
// reports' own can be) closes at the program's end, after the statics made later are gone: the
// program must end cleanly, its use left and nothing freed twice.
TEST(FileUse, AConnectionKeptToTheProgramsEndClosesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static QTemporaryDir dir; // removed last, after the connection has closed
            static std::optional<db::Connection> kept;
            kept.emplace(db::Connection::openAsUser(newDatabase(dir), kPassword));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A copy started while another holds the file for maintenance waits once; the next try of the same
// process (the database checker after the start-up window) is refused without a second wait, and
// once a use has been registered a refusal waits again.
TEST(FileUse, ARefusedWaitIsNotWaitedAgainUntilAUseIsRegistered) {
    QTemporaryDir dir;
    const QString path = newDatabase(dir);
    // Another copy's maintenance: the exclusive lock on the lock file, taken on a description of
    // the test's own.
    const auto holdForMaintenance = [&] {
        const int fd =
            ::open(QFile::encodeName(db::useLockPath(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
        struct flock l = {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_len = 1;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &l), 0);
        return fd;
    };
    const auto open = [&] { db::Connection::openAsUser(path, kPassword).close(); };

    int held = holdForMaintenance();
    db::setUseWait(std::chrono::milliseconds(50));
    EXPECT_EQ(errorNumberOf(open), db::kCannotOpenFile);
    db::setUseWait(std::chrono::hours(1)); // a second wait would hang the test here
    EXPECT_EQ(errorNumberOf(open), db::kCannotOpenFile);
    ::close(held);
    EXPECT_EQ(errorNumberOf(open), 0);

    held = holdForMaintenance();
    db::setUseWait(std::chrono::milliseconds(50));
    EXPECT_EQ(errorNumberOf(open), db::kCannotOpenFile) << "refused after its wait";
    db::setUseWait(db::kBusyTimeout);
    ::close(held);
}

TEST(Password, KeyFileMustBeOwnerOnly) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv(db::kPasswordVariable);
    qunsetenv(db::kPasswordVariable);
    EXPECT_EQ(errorNumberOf([&] { db::installationPassword(dir.path()); }), db::kNoPassword);
    const QString key = db::createKeyFile(dir.path());
    EXPECT_EQ(db::installationPassword(dir.path()), key);
    EXPECT_THROW(db::createKeyFile(dir.path()), db::Error);
    QFile::setPermissions(dir.filePath(QStringLiteral("kovlu.key")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(errorNumberOf([&] { db::installationPassword(dir.path()); }), db::kNoPassword);
    qputenv(db::kPasswordVariable, "from-environment");
    EXPECT_EQ(db::installationPassword(dir.path()), QStringLiteral("from-environment"));
    if (saved.isEmpty())
        qunsetenv(db::kPasswordVariable);
    else
        qputenv(db::kPasswordVariable, saved);
}

namespace {

// The collation "ja" in a statement sorts as ICU's Japanese order does, the texts of digits and
// capitals (case numbers) included, which it compares by their bytes.
TEST(Collation, StatementsSortInTheOrderOfIcu) {
    const QTemporaryDir dir;
    db::Connection c = db::Connection::create(dir.filePath(QStringLiteral("t.mdb")), kPassword);
    c.executeScript(QStringLiteral("CREATE TABLE t (x TEXT)"));
    const QStringList texts = {
        QStringLiteral("K0123"),  QStringLiteral("K123"),   QStringLiteral("K12"),    QStringLiteral("k12"),
        QStringLiteral("KA1"),    QStringLiteral("K"),      QStringLiteral("0K"),     QStringLiteral("10"),
        QStringLiteral("9"),      QStringLiteral("Z9"),     QStringLiteral("A-1"),    QStringLiteral("a1"),
        QStringLiteral("かとう"), QStringLiteral("カトウ"), QStringLiteral("がとう"), QStringLiteral(""),
        QStringLiteral("ＫＡ"),   QStringLiteral("K 1"),    QStringLiteral("1A"),     QStringLiteral("19"),
    };
    for (const QString& t : texts)
        c.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {t});
    db::Statement s = c.prepare(QStringLiteral("SELECT x FROM t ORDER BY x COLLATE ja"));
    QStringList sorted;
    while (s.next())
        sorted.append(s.value(0).toString());
    QStringList expected = texts;
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const QByteArray x = a.toUtf8();
        const QByteArray y = b.toUtf8();
        return db::compareJapanese(x.constData(), int(x.size()), y.constData(), int(y.size())) < 0;
    });
    EXPECT_EQ(sorted, expected);
}

} // namespace
