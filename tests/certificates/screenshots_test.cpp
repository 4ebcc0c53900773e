// Every tab of the three certificate windows over generated records as a user sees it: every text
// whole, no control outside its frame or over another. The pictures are kept for a person to look
// at (build/screenshots/<window>_tab<N>.png).

#include "certificates/certfixture.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "support/layoutcheck.h"
#include "tools/generator.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace certificate_tests {
namespace {

class Screenshots : public CertificateTest {
protected:
    // A generated patient with a certificate, its texts filled as a doctor would.
    int generatedCertificate() {
        gen::Options o;
        o.patients = 40;
        o.seed = 5;
        gen::generate(c, o);
        const int chart =
            c.scalar(QStringLiteral("SELECT min(カルテID) FROM \"32条診断書\" WHERE 主精神障害 > 1")).toInt();
        c.execute(
            QStringLiteral(
                "UPDATE \"32条診断書\" SET 身体合併症 = '高血圧症、2型糖尿病', "
                "病歴および経過など0 = '大学卒業後、会社員として勤務していたが、平成28年頃より抑うつ気分、"
                "不眠が出現し当院を初診。薬物療法により一時軽快するも、職場の異動を契機に再燃し、休職中。', "
                "\"その他(抑うつ状態)0\" = '希死念慮', \"その他(抑うつ状態)チェック\" = -1, 思考運動抑制 = "
                "-1, "
                "状態の程度0 = '意欲低下が著しく、日中も臥床がち。', 精神療法 = '支持的精神療法', "
                "治療方針 = '外来での薬物療法と精神療法を継続する。', 福祉サービス = 'デイケア週2回', "
                "備考0 = '特になし', 病状の持続 = -1, 継続治療が必要 = -1, 生活環境入所 = -1, "
                "生活環境入所名 = '社会復帰施設あおば', 食事援助 = -1, 清潔できる援助 = -1, 金銭援助 = -1, "
                "通院要不要 = -1, 通院おおむね = -1, 対人援助 = -1, 安全おおむね = -1, 社会援助 = -1, "
                "参加援助 = -1, 指定医 = -1 WHERE カルテID = ?"),
            {chart});
        c.execute(
            QStringLiteral("UPDATE 患者情報 SET 郵便番号 = '1000001', 住所 = '東京都千代田区千代田1-1', "
                           "外来初診日 = '2016-11-04' WHERE カルテID = ?"),
            {chart});
        return chart;
    }

    void shoot(certificates::CertificateEditor* w) {
        for (int tab = 0; tab < w->SSTab1->count(); ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            testing_support::expectLaidOut(w, QStringLiteral("%1_tab%2").arg(w->objectName()).arg(tab));
        }
    }
};

TEST_F(Screenshots, EveryTabOfTheCertificateWindowsShowsItsTextsWholeAndItsControlsApart) {
    const int chart = generatedCertificate();
    ASSERT_GT(chart, 0);
    shoot(open<certificates::frm32New>(chart));
    auto* welfare = open<certificates::frmWelfare>(chart);
    QTest::mouseClick(welfare->Label49, Qt::LeftButton);
    shoot(welfare);
    shoot(open<certificates::frmJiritsu>(chart));
}

} // namespace
} // namespace certificate_tests
