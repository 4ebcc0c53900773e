/*
 * Checks how the database path is taken from kovlu.ini and what opening that database gives,
 * including the error numbers for a bad settings file and for an older database. The parsing rule
 * is tested on bytes alone. The other tests need a ProgramFolder first, because ReadDatabasePath
 * and OpenOwnConnection take no path and find the settings through it.
 */
#include "core/schema.h"
#include "core/settingsfile.h"
#include "platform/data/recordset.h"
#include "support/programfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using testing_support::ProgramFolder;

struct IniCase {
    const char* text;
    const char* item;
};

TEST(SettingsFile, FirstItemFollowsTheFreeFormatRule) {
    // The item ends at the closing quote, or without quotes at a comma or the line end. In the
    // sixth case the two blanks are skipped, the quoted text is taken, and the rest of the line is
    // ignored.
    const IniCase cases[] = {
        {"\"D:\\共有\\a,b\\kovlu.mdb\"\r\n", "D:\\共有\\a,b\\kovlu.mdb"},  // quoted: the comma is kept
        {"D:\\共有\\a,b\\kovlu.mdb\r\n", "D:\\共有\\a"},                   // unquoted: ends at the comma
        {"   /srv/share/kovlu.mdb\n", "/srv/share/kovlu.mdb"},            // leading blanks skipped
        {"/srv/my share/kovlu.mdb", "/srv/my share/kovlu.mdb"},           // a blank inside, no line end
        {"/a/first.mdb\n/b/second.mdb\n", "/a/first.mdb"},                // only the first line counts
        {"  \"/q/x.mdb\"  , other\n", "/q/x.mdb"},
        {"\"/open/quote.mdb\n", "/open/quote.mdb"}, // no closing quote: the rest of the line
        {"", ""},
        {"\r\n/second/line.mdb", ""},
    };
    for (const IniCase& c : cases)
        EXPECT_EQ(core::firstItem(QByteArray(c.text)), QString::fromUtf8(c.item)) << c.text;
}

TEST(SettingsFile, MissingUnreadableOrEmptySettingsFileIsAnError) {
    ProgramFolder folder;
    const QString ini = folder.file(QStringLiteral("kovlu.ini"));
    // Gives 0 when nothing is thrown, so a missing error fails the comparison. The LL matches the
    // type of number(), as both returns of the lambda must agree.
    auto numberOf = [] {
        try {
            core::ReadDatabasePath();
        } catch (const db::Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            return e.number();
        }
        return 0LL;
    };
    EXPECT_EQ(numberOf(), db::kFileNotFound) << "a missing kovlu.ini";
    EXPECT_FALSE(QFile::exists(ini)) << "the program never writes it";

    ASSERT_TRUE(QDir().mkdir(ini)); // a name that cannot be read as a file, even by root
    EXPECT_EQ(numberOf(), db::kFileAccess) << "an unreadable kovlu.ini";
    // The name must be free again before writeIni can create a file there.
    ASSERT_TRUE(QDir().rmdir(ini));

    // The blanks before the comma leave an empty item; the path after the comma is not used in its
    // place, and the error is the same as for a missing file.
    folder.writeIni("  ,/after/comma.mdb\n");
    EXPECT_EQ(numberOf(), db::kFileNotFound) << "an empty first item";
}

TEST(SettingsFile, OpenOwnConnectionReachesTheNamedDatabase) {
    ProgramFolder folder;
    folder.createDatabase();
    db::Connection a = core::OpenOwnConnection();
    // Both are open at once, so closing the first shows that the second does not depend on it.
    db::Connection b = core::OpenOwnConnection(); // each window its own connection
    EXPECT_EQ(schema::readVersion(a), QStringLiteral("5.601"));
    core::CloseOwnConnection(a);
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(schema::readVersion(b), QStringLiteral("5.601"));
}

TEST(SettingsFile, PathWithBlanksAndCommaOpens) {
    ProgramFolder folder;
    const QString dir = folder.file(QStringLiteral("共有 フォルダ,2"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/kovlu.mdb");
    // The creating connection is closed at once, before the program's own open.
    schema::createFile(path, QString::fromUtf16(testing_support::kTestPassword), schema::currentVersion()).close();
    // Unquoted, the path would be cut at the comma in the folder name, just before the 2. The
    // bytes are UTF-8, as in the parsing cases above.
    folder.writeIni("\"" + path.toUtf8() + "\"\r\n");
    EXPECT_EQ(core::ReadDatabasePath(), path);
    EXPECT_NO_THROW(core::OpenOwnConnection());
}

TEST(SettingsFile, AnOlderDatabaseOpensAndWhatItLacksIsAnError) {
    ProgramFolder folder;
    const QString path = folder.createDatabase(QStringLiteral("1.000"));
    auto contents = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    {
        // Lives in an inner block so that it is gone before the file's bytes are compared again.
        db::Connection c = core::OpenOwnConnection(); // the database checker reads it this way
        const struct {
            // Gives the differing lambdas one type for the table. They hold c by reference and
            // must run while it is in scope.
            std::function<void()> read;
            long long number;
        } reads[] = {
            {[&] { schema::readVersion(c); }, db::kUnspecified}, // no table バージョン
            {[&] { db::Recordset(c, QStringLiteral("SELECT ICDコード FROM \"診断名(ICD10)\"")); },
             db::kUnknownName},
        };
        for (const auto& r : reads) {
            try {
                r.read();
                // Reached only if the read did not throw; without it, a read that succeeds would
                // pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.number(), r.number);
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    }
    EXPECT_EQ(contents(), before) << "reading an older database changes nothing";
}
