// Pictures of the new-record editor's tabs, for a person to look at
// (build/screenshots/frmNewPt_tab<N>.png, and the third tab once more in the outpatient state).

#include "editors/editorfixture.h"

#include "editors/frmnewpt.h"
#include "platform/forms/checkbox.h"

#include <QDir>
#include <QTabWidget>

namespace editor_tests {
namespace {

TEST_F(EditorTest, EveryTabOfTheNewRecordEditorIsDrawn) {
    addPatient(4711, {{QStringLiteral("氏名"), QStringLiteral("山田太郎")},
                      {QStringLiteral("かな氏名"), QStringLiteral("やまだたろう")},
                      {QStringLiteral("生年月日"), QStringLiteral("1974-07-19")},
                      {QStringLiteral("住所"), QStringLiteral("東京都千代田区1-1")},
                      {QStringLiteral("既往歴"), QStringLiteral("ペニシリン系にアレルギー")}});
    const qlonglong key = addEpisode(4711, {}, false);
    auto* e = new editors::frmNewPt;
    QPointer<editors::frmNewPt> alive = e;
    e->load(key);
    e->resize(900, 700);
    e->show();
    QDir().mkpath(QStringLiteral(KOVLU_SHOTS_DIR));
    auto save = [&](const QString& name) {
        const QImage shot = e->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QStringLiteral(KOVLU_SHOTS_DIR "/%1.png").arg(name)));
    };
    for (int tab = 0; tab < e->SSTab1->count(); ++tab) {
        e->SSTab1->setCurrentIndex(tab);
        save(QStringLiteral("frmNewPt_tab%1").arg(tab));
    }
    e->Check5->click();
    e->Check7->click();
    save(QStringLiteral("frmNewPt_tab2_liaison"));
    delete alive.data();
}

} // namespace
} // namespace editor_tests
