// Opening only reads. While another PC holds the database file (a read transaction left open, or
// its write lock taken and not yet committed), every list window, record editor, certificate editor
// and report opens at once: the program's connections are given no busy wait here, so anything
// that would wait for the file fails and the test sees the program end.

#include "listfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "core/hospitaldata.h"
#include "editors/frmallpt.h"
#include "editors/frminpt.h"
#include "editors/frmkanwapt.h"
#include "editors/frmoutpt.h"
#include "platform/data/fileuse.h"
#include "reports/dbmain.h"
#include "reports/definitions.h"

#include <memory>

namespace list_tests {
namespace {

template <typename Editor> void openEditor(const QVariant& key, std::vector<std::unique_ptr<QWidget>>& open) {
    auto editor = std::make_unique<Editor>();
    editor->load(key);
    open.push_back(std::move(editor));
}

TEST(OpeningWhileAnotherPcHoldsTheFile, EveryListEditorAndReportOpensWithoutWaiting) {
    const struct {
        const char* what;
        const char* hold;
    } holds[] = {
        {"a read transaction", "BEGIN; SELECT count(*) FROM 患者情報"},
        {"a write not yet committed", "BEGIN IMMEDIATE; UPDATE 主治医 SET 主治医 = 主治医"},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        ListFixture f;
        const db::Connection setup = f.folder.open();
        setup.execute(QStringLiteral("INSERT INTO \"32条診断書\" (カルテID) VALUES (1)"));
        const db::Connection other = db::Connection::open(f.folder.file(QStringLiteral("kovlu.mdb")),
                                                          QString::fromUtf16(testing_support::kTestPassword));
        other.executeScript(QString::fromUtf8(h.hold));
        db::setBusyTimeout(std::chrono::milliseconds(0));
        try {
            for (const Kind kind : {Kind::InPts, Kind::OutPts, Kind::AllPts})
                EXPECT_NE(f.open(kind), nullptr);
            std::vector<std::unique_ptr<QWidget>> editors;
            openEditor<editors::frmInPt>(1, editors);
            openEditor<editors::frmAllPt>(4, editors);
            openEditor<editors::frmOutPt>(11, editors);
            openEditor<editors::frmKanwaPt>(9, editors);
            openEditor<certificates::frm32New>(1, editors);
            openEditor<certificates::frmWelfare>(1, editors);
            openEditor<certificates::frmJiritsu>(1, editors);
            // The reports read through the data environment, as their launchers and the certificate
            // preview do.
            print::DataEnvironment& env = reports::dbMain();
            using enum reports::ReportId;
            for (const reports::ReportId id : {Rpt32Alert, RptWelfareAlert, RptGenkyoAlert, RptPtCaution,
                                               RptTreatment, RptAdmPsy1, RptAdmPsy2, RptAdmPsy3}) {
                const QString command = reports::reportDefinition(id).dataMember;
                EXPECT_GE(env.open(command).recordCount(), 0);
                env.close(command);
            }
            reports::SetPrmNo(QStringLiteral("1"));
            EXPECT_EQ(env.open(reports::command::kCertificate).recordCount(), 1);
            env.close(reports::command::kCertificate);
            EXPECT_FALSE(core::HospitalData(env.connection()).name.isEmpty());
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << "the program ended: "
                          << (f.boxes.isEmpty() ? "" : f.boxes.last().text.toStdString());
        }
        EXPECT_TRUE(f.boxes.isEmpty());
        db::setBusyTimeout(db::kBusyTimeout);
        reports::unloadDbMain();
        other.executeScript(QStringLiteral("ROLLBACK"));
    }
}

} // namespace
} // namespace list_tests
