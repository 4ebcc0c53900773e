/*
 * Keeps the reports' single data environment in one static slot, which is filled with the command
 * table on first use and emptied again by a reset.
 */
#include "reports/dbmain.h"

#include "core/settingsfile.h"
#include "platform/context/appcontext.h"
#include "platform/data/password.h"
#include "reports/statements.h"

#include <memory>

namespace reports {

namespace {

// Returns the slot by reference, so that filling and resetting act on the same pointer.
std::unique_ptr<print::DataEnvironment>& instance() {
    static std::unique_ptr<print::DataEnvironment> env;
    return env;
}

QList<print::Command> commands() {
    using db::sqlText;
    return {
        {command::kCertificate, sqlText(sql::kCertificate), {command::kPrmNo}},
        {command::kCaution, sqlText(sql::kCaution), {}},
        {command::kStatusReportAlert, sqlText(sql::kStatusReportAlert), {}},
        {command::kFundingAlert, sqlText(sql::kFundingAlert), {}},
        {command::kHandbookAlert, sqlText(sql::kHandbookAlert), {}},
        {command::kInpatients, sqlText(sql::kTreatment), {}},
        {command::kThreeMonths, sqlText(sql::kAdmittedThreeMonths), {}},
        {command::kFourWeeksToThreeMonths, sqlText(sql::kAdmittedFourWeeks), {}},
        {command::kUnderFourWeeks, sqlText(sql::kAdmittedUnderFourWeeks), {}},
    };
}

} // namespace

print::DataEnvironment& dbMain() {
    auto& env = instance();
    // The slot is assigned only after construction succeeds, so an exception leaves it null. The
    // password goes in as a function and is not looked up here.
    if (!env)
        env = std::make_unique<print::DataEnvironment>(
            core::ReadDatabasePath(), [] { return db::installationPassword(app::programFolder()); },
            commands());
    return *env;
}

void SetPrmNo(const QString& chartId) {
    bool ok = false;
    const qlonglong key = chartId.trimmed().toLongLong(&ok);
    // " 123 " gives 123; an empty text, "12a" or a number beyond 64 bits gives a null QVariant
    // instead of a misleading 0.
    dbMain().setParameter(command::kCertificate, command::kPrmNo, ok ? QVariant(key) : QVariant());
}

void unloadDbMain() {
    // References obtained earlier from dbMain() dangle after this.
    instance().reset();
}

} // namespace reports
