// The data environment: its connection opens at the first command run, a command's recordset
// is open or closed, an open one gives its rows again without a query, parameters keep their values.

#include "platform/print/dataenvironment.h"

#include "platform/data/password.h"
#include "support/programfolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Two connections meet on one database file: c changes the data from outside, while the
// environment under test opens its own from the path.
class DataEnvironmentTest : public ::testing::Test {
protected:
    DataEnvironmentTest() {
        path = folder.createDatabase();
        c = folder.open();
        c.execute(
            u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名) VALUES (1, '山田', 'やまだ'), (2, '田中', 'たなか')"_s);
    }

    // Building the environment touches no file. Each entry gives a command's name, its SQL and the
    // names of its parameters; PrmNo supplies the value for the question mark.
    print::DataEnvironment environment(const QString& source) {
        return {source,
                [] { return db::installationPassword(app::programFolder()); },
                {{u"患者"_s, u"SELECT 氏名 FROM 患者情報 ORDER BY カルテID"_s, {}},
                 {u"一人"_s, u"SELECT 氏名 FROM 患者情報 WHERE カルテID = ?"_s, {u"PrmNo"_s}}}};
    }

    // Members are destroyed in reverse order, so the connection goes before the folder that holds
    // its database.
    testing_support::ProgramFolder folder;
    QString path;
    db::Connection c;
};

TEST_F(DataEnvironmentTest, AnOpenRecordsetGivesItsRowsAgainUntilClosed) {
    print::DataEnvironment env = environment(path);
    EXPECT_FALSE(env.isConnected());
    EXPECT_FALSE(env.isOpen(u"患者"_s));
    EXPECT_EQ(env.open(u"患者"_s).recordCount(), 2);
    EXPECT_TRUE(env.isConnected());
    EXPECT_TRUE(env.isOpen(u"患者"_s));

    // The third row is written through the other connection while the recordset is open, so a
    // count of 2 shows kept rows and a count of 3 after closing shows a new query.
    c.execute(u"INSERT INTO 患者情報 (カルテID, 氏名, かな氏名) VALUES (3, '佐藤', 'さとう')"_s);
    EXPECT_EQ(env.open(u"患者"_s).recordCount(), 2) << "an open recordset is not queried again";
    env.close(u"患者"_s);
    EXPECT_FALSE(env.isOpen(u"患者"_s));
    EXPECT_EQ(env.open(u"患者"_s).recordCount(), 3);
    env.close(u"一人"_s); // closing a closed recordset does nothing
    EXPECT_TRUE(env.isConnected()) << "the connection stays open";
}

TEST_F(DataEnvironmentTest, AParameterKeepsItsValueForLaterRuns) {
    print::DataEnvironment env = environment(path);
    env.setParameter(u"一人"_s, u"PrmNo"_s, 2);
    EXPECT_EQ(env.open(u"一人"_s).valueAt(0, 0), QVariant(u"田中"_s));
    // Closing has to come before the next run, because an open recordset would return its old rows
    // whatever the parameter says.
    env.close(u"一人"_s);
    EXPECT_EQ(env.parameter(u"一人"_s, u"PrmNo"_s), QVariant(2));
    EXPECT_EQ(env.open(u"一人"_s).recordCount(), 1);
    env.close(u"一人"_s);
    // No patient has number 9: a query without a match gives an empty recordset, not an error.
    env.setParameter(u"一人"_s, u"PrmNo"_s, 9);
    EXPECT_EQ(env.open(u"一人"_s).recordCount(), 0);
}

TEST_F(DataEnvironmentTest, FailuresComeWhenACommandRuns) {
    print::DataEnvironment missing = environment(folder.file(u"none.mdb"_s));
    EXPECT_THROW(missing.open(u"患者"_s), db::Error) << "the file is opened at the first run, not before";
    // A failed run must not leave the command marked as open.
    EXPECT_FALSE(missing.isOpen(u"患者"_s));

    print::DataEnvironment env = environment(path);
    // An unknown command and a parameter the command does not declare are both reported as item
    // not found.
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { env.open(u"無い"_s); },
             [&] { env.setParameter(u"患者"_s, u"PrmNo"_s, 1); },
         }) {
        try {
            call();
            // ADD_FAILURE records the failure without leaving the test, so the second call is
            // still tried.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.number(), db::kItemNotFound);
        }
    }
}

} // namespace
