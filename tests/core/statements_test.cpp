// Every statement text of the program, prepared and run against the real engine and schema, so
// that a translation SQLite refuses, or a Jet function it calls wrongly, fails here.

#include "certificates/statements.h"
#include "core/statements.h"
#include "editors/statements.h"
#include "lists/statements.h"
#include "printouts/statements.h"
#include "reports/statements.h"
#include "support/programfolder.h"
#include "tools/generator.h"
#include "upgrade/statements.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using testing_support::ProgramFolder;

struct Folder {
    const char* name;
    db::StatementList (*statements)();
};

const Folder kFolders[] = {
    {"core", core::sql::allStatements},           {"lists", lists::sql::allStatements},
    {"editors", editors::sql::allStatements},     {"certificates", certificates::sql::allStatements},
    {"printouts", printouts::sql::allStatements}, {"reports", reports::sql::allStatements},
    {"upgrade", upgrade::sql::allStatements},
};

// Values for the statements that take some: two days for the statistics period, else a key.
QVariantList sampleValues(const db::NamedStatement& s) {
    if (s.name == u"statAdmissions")
        return {QDate(2024, 4, 1), QDate(2024, 8, 1)};
    QVariantList v;
    for (int i = 0; i < s.parameterCount; ++i)
        v.append(1000);
    return v;
}

class Statements : public ::testing::Test {
protected:
    void SetUp() override {
        folder.createDatabase();
        c = folder.open();
        if (!c.hasTable(QStringLiteral("患者情報")))
            GTEST_SKIP() << "the database schema of the current version is not built yet";
    }
    ProgramFolder folder{QDate(2024, 7, 31)};
    db::Connection c;
};

TEST_F(Statements, EveryTextPreparesAsOneStatementWithItsValues) {
    int count = 0;
    for (const Folder& f : kFolders) {
        std::set<QString> names;
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            EXPECT_TRUE(names.insert(s.name).second) << where << " is listed twice";
            const QByteArray text = s.text.toUtf8();
            sqlite3_stmt* raw = nullptr;
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(c.handle(), text.constData(), static_cast<int>(text.size()), &raw, &tail);
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
            ASSERT_EQ(rc, SQLITE_OK) << where << ": " << sqlite3_errmsg(c.handle()) << "\n" << text.constData();
            EXPECT_TRUE(QByteArray(tail).trimmed().isEmpty()) << where << " holds more than one statement";
            EXPECT_EQ(sqlite3_bind_parameter_count(raw), s.parameterCount) << where;
            ++count;
        }
    }
    EXPECT_GT(count, 100);
}

TEST_F(Statements, EveryTextRunsOverGeneratedRecords) {
    gen::Options o;
    o.patients = 80;
    o.seed = 3;
    o.today = QDate(2024, 7, 31);
    gen::generate(c, o);
    for (const Folder& f : kFolders) {
        for (const db::NamedStatement& s : f.statements()) {
            const std::string where = std::string(f.name) + ": " + s.name.toStdString();
            try {
                db::Transaction rolledBack(c); // the upgrade steps' updates change nothing here
                db::Statement st = c.prepare(s.text);
                st.bindAll(sampleValues(s));
                while (st.next()) {
                }
            } catch (const db::Error& e) {
                ADD_FAILURE() << where << ": " << e.message().toStdString();
            }
        }
    }
}

} // namespace
