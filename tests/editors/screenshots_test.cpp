// Every tab of the inpatient editor over generated records, as a user sees it: every caption,
// label and button text whole, no control outside its frame or over another. The pictures are
// kept for a person to look at (build/screenshots/frmInPt_tab<N>.png).

#include "editors/editorfixture.h"

#include "tools/generator.h"

namespace editor_tests {
namespace {

TEST_F(EditorTest, EveryTabOfTheInpatientEditorShowsItsTextsWholeAndItsControlsApart) {
    gen::Options o;
    o.patients = 30;
    o.seed = 11;
    gen::generate(c, o);
    // The current admission with the longest history.
    const qlonglong key =
        c.scalar(QStringLiteral("SELECT 入退院ID FROM 入退院情報 WHERE 外入の別 = 0 AND 入院日 IS NOT NULL "
                                "AND 退院日 IS NULL ORDER BY length(ifnull(現病歴, '')) DESC LIMIT 1"))
            .toLongLong();
    ASSERT_GT(key, 0);
    editors::frmInPt* e = open(key);
    expectTabsLaidOut(e, e->SSTab1, QStringLiteral("frmInPt"));
}

} // namespace
} // namespace editor_tests
