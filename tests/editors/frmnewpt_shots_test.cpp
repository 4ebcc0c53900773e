// The new-record editor's tabs as a user sees them, the third tab once more in the outpatient
// liaison state: every text whole, no control outside its frame or over another. The pictures are
// kept for a person to look at (build/screenshots/frmNewPt_tab<N>.png).

#include "editors/editorfixture.h"

#include "editors/frmnewpt.h"
#include "platform/forms/checkbox.h"
#include "support/layoutcheck.h"

#include <QTabWidget>

namespace editor_tests {
namespace {

TEST_F(EditorTest, EveryTabOfTheNewRecordEditorShowsItsTextsWholeAndItsControlsApart) {
    addPatient(4711, {{QStringLiteral("氏名"), QStringLiteral("山田太郎")},
                      {QStringLiteral("かな氏名"), QStringLiteral("やまだたろう")},
                      {QStringLiteral("生年月日"), QStringLiteral("1974-07-19")},
                      {QStringLiteral("住所"), QStringLiteral("東京都千代田区1-1")},
                      {QStringLiteral("既往歴"), QStringLiteral("ペニシリン系にアレルギー")}});
    const qlonglong key = addEpisode(4711, {}, false);
    auto* e = new editors::frmNewPt;
    const QPointer<editors::frmNewPt> alive = e;
    e->load(key);
    e->show();
    for (int tab = 0; tab < e->SSTab1->count(); ++tab) {
        e->SSTab1->setCurrentIndex(tab);
        testing_support::expectLaidOut(e, QStringLiteral("frmNewPt_tab%1").arg(tab));
    }
    e->Check5->click();
    e->Check7->click();
    testing_support::expectLaidOut(e, QStringLiteral("frmNewPt_tab2_liaison"));
    delete alive.data();
}

} // namespace
} // namespace editor_tests
