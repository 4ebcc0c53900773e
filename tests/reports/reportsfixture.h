#pragma once
// A program folder with a new database for the list reports: rows are added with SQL, the
// reports are laid out over dbMain's commands and recorded, and dbMain is dropped afterwards.

#include "core/corefixture.h"
#include "platform/print/recording.h"
#include "reports/definitions.h"

#include <gtest/gtest.h>

#include <functional>

namespace print {
class ReportPreview;
}

namespace reports_tests {

// The modal preview a launcher shows, once it is up: `look` sees it, then it is closed. Call it
// before the launcher, whose modal loop runs the wait.
void whenShown(const std::function<void(print::ReportPreview&)>& look);

class ReportsTest : public core_tests::CoreFixture, public ::testing::Test {
protected:
    ReportsTest();
    ~ReportsTest() override;

    // A patient; further columns as "column = value" SQL assignments.
    void patient(int chartId, const QString& name, const QString& kana, const QString& more = {});
    // An episode of a patient (an admission unless `more` says otherwise).
    void episode(int chartId, const QString& more);
    void setToday(const QDate& d);

    // The report laid out over its command on A4 and drawn to a recording canvas; the command's
    // recordset is closed again, as the report's end does.
    print_tests::RecordingCanvas run(reports::ReportId id);
    // The texts of the detail band's field bound to `column`, in row order.
    QStringList column(reports::ReportId id, const QString& column);

    db::Connection c;
};

} // namespace reports_tests
