// Pictures of the official forms, for a person to look at: each print item whose layout the build
// produced, printed by its editor's own fill routine, drawn by the real engine onto an A4 page: the
// inpatient, outpatient and palliative-care editors' forms from a generated record whose notes and
// names have realistic lengths, the two certificates' sheets from a certificate filled in as a
// doctor would. The pictures go to $KOVLU_FORM_SHOTS, else build/screenshots/forms/<layout>.png
// (the shared sheets as the outpatient and palliative-care editors print them:
// <layout>_frmOutPt.png, <layout>_frmKanwaPt.png).

#include "editors/editorfixture.h"
#include "editors/layoutfields.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "certificates/tables.h"
#include "editors/frmkanwapt.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/frmoutpt.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/printengine.h"
#include "editors/reportfields.h"
#include "engine/job.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "tools/generator.h"
#include "tools/pageimage.h"
#include "tools/tvrsource.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <variant>

namespace editor_tests {
namespace {

// Where the page of the print under way goes, and what it drew.
QString pictureTarget;
QStringList drawnTexts;

int16_t startOnSheet(void*, const char* documentName, const char*, int32_t, int16_t, int16_t) {
    return pageimage::startSheetJob(documentName);
}

// In place of the preview: the page as a picture, then the job is dropped.
void endAsPicture() {
    drawnTexts.clear();
    if (const tavrin::PageRecord* page = pageimage::currentPage())
        for (const tavrin::Record& r : page->records())
            if (const auto* t = std::get_if<tavrin::TextRecord>(&r))
                drawnTexts.append(t->text);
    pageimage::drawCurrentPage(150).save(pictureTarget, "PNG");
    TV_AbortDoc();
}

// Marks ticked on every form that prints them.
const char16_t* const kTicked[] = {u"32条C",     u"手帳C",     u"自殺企図C",
                                   u"カウンセC", u"服薬指導C", u"緩和退院有C"};

const char16_t* const kSentences[] = {
    u"２００５年頃より不眠と被害的な訴えが出現した。",
    u"近医精神科を受診し、抗精神病薬の内服を開始した。",
    u"服薬は不規則で、２００６年秋より通院が途絶えていた。",
    u"本年２月頃より「隣人に監視されている」と訴え始めた。",
    u"夜間に大声を出し、家族への暴言が目立つようになった。",
    u"食事量が減り、体重が３か月で５ｋｇ減少した。",
    u"家族に付き添われて当院外来を受診し、入院となった。",
    u"入院後は病棟での生活に徐々に慣れ、睡眠も改善した。",
    u"幻聴は軽減したが、被害的な解釈はなお残っている。",
    u"作業療法に参加し、他患との交流も見られるようになった。",
    u"家族面談を行い、退院後の生活について話し合った。",
    u"服薬の必要性について本人の理解が得られつつある。",
};

// Notes of a palliative-care case.
const char16_t* const kPalliativeSentences[] = {
    u"膵癌、多発肝転移。心窩部から背部の痛みが強い。",
    u"夜間も眠れず、予後への不安を繰り返し訴える。",
    u"オキシコドン徐放錠２０ｍｇを１日２回に増量した。",
    u"突出痛にはオキシコドン散５ｍｇを使用している。",
    u"痛みはＮＲＳ７から３に軽減し、睡眠も取れている。",
    u"妻は予後の説明を本人に伝えないでほしいと希望。",
    u"長男は在宅療養を支えたいと話している。",
    u"便秘には酸化マグネシウムとセンノシドで対応する。",
    u"週２回の面接で不安を傾聴し、家族面談も行った。",
    u"訪問診療と訪問看護を導入し、自宅への退院を目指す。",
};

using Sentences = QList<const char16_t*>;

// A note of `lines` lines, one sentence a line.
QString note(int lines, const Sentences& sentences) {
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out.append(s(sentences[i % sentences.size()]));
    return out.join(u'\n');
}

int linesOf(const QString& field) {
    for (const layout_tests::Longest& r : layout_tests::kLongest)
        if (!r.layout && QString::fromUtf16(r.field) == field && r.lines > 0)
            return r.lines;
    return 0;
}

// Realistic texts into the boxes an editor's fields are sent from (notes of `sentences`), and the
// marks ticked.
void fillRealistic(const std::function<QWidget*(const char*)>& control,
                   const QList<editors::ReportField>& fields,
                   const Sentences& sentences = Sentences(std::begin(kSentences), std::end(kSentences))) {
    for (const editors::ReportField& f : fields) {
        const QString name = QString::fromUtf16(f.name);
        // One-line values at their longest (the layouts' table); notes from `sentences`.
        QString text;
        for (const layout_tests::Longest& v : layout_tests::kLongest)
            if (!v.layout && v.text && f.rule == editors::FieldRule::Text && name == QString::fromUtf16(v.field) &&
                qobject_cast<const forms::TextBox*>(control(f.control)))
                text = QString::fromUtf16(v.text);
        if (const int lines = linesOf(name); text.isEmpty() && lines > 0)
            text =
                note(f.rule == editors::FieldRule::Text && qobject_cast<forms::MemoBox*>(control(f.control))
                         ? lines
                         : 1,
                     sentences);
        if (std::any_of(std::begin(kTicked), std::end(kTicked), [&](const char16_t* t) { return name == t; }))
            qobject_cast<forms::CheckBox*>(control(f.control))->setValue(forms::CheckBox::Ticked);
        if (text.isEmpty())
            continue;
        if (auto* memo = qobject_cast<forms::MemoBox*>(control(f.control)))
            memo->setText(text);
        else
            qobject_cast<forms::TextBox*>(control(f.control))->setText(text);
    }
}

class FormShots : public EditorTest {
protected:
    void SetUp() override {
        fx.folder.setNow(QDateTime(QDate(2007, 4, 9), QTime(10, 0)));
        tavrin::setMessageHook([this](QWidget*, const QString& caption, const QString& text) {
            engineBoxes.append(caption + u' ' + text);
        });
        editors::useEngineFunctions(editors::EngineFunctions{&startOnSheet, &TV_LoadReport, &TV_RepSetText,
                                                             &TV_PlayReport, &endAsPicture, &TV_AbortDoc,
                                                             &TV_LastError, &TV_GetErrMsgC});
        const QString env = qEnvironmentVariable("KOVLU_FORM_SHOTS");
        shots = env.isEmpty() ? QStringLiteral(KOVLU_SHOTS_DIR "/forms") : env;
        ASSERT_TRUE(QDir().mkpath(shots));
        ASSERT_TRUE(QDir().mkpath(fx.folder.file(QStringLiteral("rpts"))));
    }
    void TearDown() override {
        editors::useEngineFunctions(std::nullopt);
        tavrin::setMessageHook({});
        EditorTest::TearDown();
    }

    // The current admission of a generated database, with realistic texts in its boxes.
    // The generated records the forms are filled from, on the day of the pictures.
    void generateRecords() {
        gen::Options o;
        o.patients = 30;
        o.seed = 11;
        o.today = QDate(2007, 4, 9);
        gen::generate(c, o);
    }

    editors::frmInPt* openRealisticRecord() {
        generateRecords();
        // A current admission of an adult, so that the age reads as it would on a real form.
        const qlonglong key =
            c.scalar(QStringLiteral("SELECT 入退院情報.入退院ID FROM 入退院情報, 患者情報 "
                                    "WHERE 入退院情報.カルテID = 患者情報.カルテID AND 外入の別 = 0 "
                                    "AND 入院日 IS NOT NULL AND 退院日 IS NULL AND 生年月日 < '1980-01-01' "
                                    "ORDER BY 入退院情報.入退院ID LIMIT 1"))
                .toLongLong();
        EXPECT_GT(key, 0);
        editors::frmInPt* e = open(key);
        fillRealistic([e](const char* name) { return e->control(name); }, editors::inpt::reportFields());
        return e;
    }

    // The layouts the build produced, in the program folder.
    QDir linkBuiltLayouts() {
        const QDir built(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
        for (const QString& file : built.entryList({QStringLiteral("*.TVR")}, QDir::Files))
            EXPECT_TRUE(QFile::link(built.filePath(file), fx.folder.file(QStringLiteral("rpts/") + file)));
        return built;
    }

    // Each print item of `items` whose layout the build has, triggered in `menu`: its picture
    // <layout><suffix>.png.
    int drawEachItem(const QMenu* menu, const QList<editors::PrintMenuItem>& items, const QDir& built,
                     const QString& suffix = QString()) {
        int printed = 0;
        for (const editors::PrintMenuItem& item : items) {
            if (!item.layout || !built.exists(QString::fromLatin1(item.layout) + QStringLiteral(".TVR")))
                continue;
            pictureTarget = shots + u'/' + QString::fromLatin1(item.layout) + suffix + QStringLiteral(".png");
            QFile::remove(pictureTarget);
            menu->findChild<QAction*>(QString::fromLatin1(item.name))->trigger();
            EXPECT_TRUE(QFile::exists(pictureTarget)) << item.layout;
            ++printed;
        }
        return printed;
    }

    QString shots;
    QStringList engineBoxes;
};

TEST_F(FormShots, EveryFormTheBuildHasIsDrawnFilledFromTheEditor) {
    // A small layout of the test's own shows that the path draws what the editor holds.
    const std::vector<unsigned char> sample =
        tvrc::compile("unit mm\ndefault font \"ＭＳ 明朝\" height 10.5pt capacity 60\n"
                      "text 見出し at 20 20 size 100 8 \"確認用\"\ntext 氏名 at 20 30 size 100 8\n"
                      "text 現病歴 at 20 40 size 170 40 height 9pt capacity 2000\n");
    std::ofstream(fx.folder.file(QStringLiteral("rpts/Sample.TVR")).toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(sample.data()), std::streamsize(sample.size()));
    const QDir built = linkBuiltLayouts();

    editors::frmInPt* e = openRealisticRecord();
    pictureTarget = shots + QStringLiteral("/Sample.png");
    editors::PrintOfficialForm(e, QStringLiteral("Sample"),
                               [e](const editors::ReportTexts& out) { e->SetReportInPtFields(out); });
    const QString drawn = drawnTexts.join(QString());
    EXPECT_TRUE(drawn.contains(e->Text2->text().remove(u' ').remove(u'　'))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(s(u"不眠と被害的な訴えが出現した。")));
    EXPECT_TRUE(QFile::exists(pictureTarget));

    const int printed = drawEachItem(e->mnuReport, editors::inpt::reportMenu(), built);
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
    std::printf("%d forms drawn into %s\n", printed, qPrintable(shots));
}

// The sheets the outpatient editor shares with the inpatient one, filled from a finished liaison
// case: its start, end and department on the places of the admission's dates and form.
TEST_F(FormShots, TheOutpatientEditorsFormsAreDrawnFilledFromIt) {
    generateRecords();
    const qlonglong key =
        c.scalar(QStringLiteral("SELECT 入退院ID FROM 入退院情報 WHERE リエゾン = -1 AND 終診日 IS NOT NULL "
                                "ORDER BY 入退院ID LIMIT 1"))
            .toLongLong();
    ASSERT_GT(key, 0);
    const QDir built = linkBuiltLayouts();
    auto* e = new editors::frmOutPt;
    const std::unique_ptr<editors::frmOutPt> owner(e);
    e->load(key);
    fillRealistic([e](const char* name) { return e->control(name); }, editors::outpt::reportFields());
    EXPECT_EQ(drawEachItem(e->mnuReport, editors::outpt::reportMenu(), built, QStringLiteral("_frmOutPt")),
              3);
    // The examinations sheet carries the case's end date where an admission's discharge goes.
    pictureTarget = shots + QStringLiteral("/ReportInspection_frmOutPt.png");
    e->mnuReport->findChild<QAction*>(QStringLiteral("mnuReportInspection"))->trigger();
    EXPECT_TRUE(drawnTexts.join(QString()).contains(
        e->control<forms::DTPicker>("DTPicker6")->date().toString(QStringLiteral("yyyy年MM月dd日"))));
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
}

// A certificate as a doctor fills it in: every section written, a few conditions circled, the
// statements and the kind of physician ticked.
const struct {
    const char16_t* column;
    QVariant value;
} kCertificate[] = {
    {u"身体合併症",
     QString::fromUtf16(u"２型糖尿病（内服加療中）、高血圧症、脂質異常症、逆流性食道炎、腰椎椎間板ヘルニア")},
    {u"推定発病時期", QString::fromUtf16(u"平成１５年の春")},
    {u"○幻覚妄想状態", -1},
    {u"幻覚", -1},
    {u"妄想", -1},
    {u"その他(幻覚妄想状態)チェック", -1},
    {u"その他(幻覚妄想状態)0", QString::fromUtf16(u"注察念慮、被害関係念慮")},
    {u"○残遺症状", -1},
    {u"感情鈍麻", -1},
    {u"意欲の減退", -1},
    {u"○乱用依存", -1},
    {u"アルコール", -1},
    {u"病状の持続", -1},
    {u"訪問看護指示", -1},
    {u"継続治療が必要", -1},
    {u"医師氏名0", QString::fromUtf16(u"佐藤　一郎")},
    {u"生活環境入所", -1},
    {u"生活環境入所名", QString::fromUtf16(u"援護寮　みどり荘")},
    {u"食事できる援助", -1},
    {u"清潔できる援助", -1},
    {u"金銭援助", -1},
    {u"通院要不要", -1},
    {u"通院援助", -1},
    {u"対人援助", -1},
    {u"安全おおむね", -1},
    {u"社会援助", -1},
    {u"参加できない", -1},
    {u"程度3", -1},
    {u"指定医", -1},
    {u"従事する医師", -1},
};

// Its notes, each as long as the layouts are sized for.
const struct {
    const char16_t* column;
    const char16_t* text;
} kCertificateNotes[] = {
    {u"病歴および経過など0",
     u"２００３年春、職場の人間関係を契機に不眠と被害的な訴えが出現した。\n"
     u"同年夏、近医精神科を受診し統合失調症と診断され、抗精神病薬の内服を開始した。\n"
     u"服薬は不規則で、２００５年秋より通院が途絶えていた。\n"
     u"２００６年２月頃より「隣人に監視されている」と訴え始め、夜間に大声を出すようになった。\n"
     u"家族に付き添われて当院外来を受診し、同年３月から５月まで医療保護入院した。\n"
     u"退院後は外来通院を継続し、服薬は家族の管理のもとで規則的になっている。\n"
     u"幻聴は軽減したが、被害的な解釈はなお残っており、外出は家族の付き添いを要する。\n"
     u"飲酒量は入院前に比べ減少したが、週末の飲酒がときに見られる。\n"
     u"作業所への通所を週２回から開始し、生活リズムは徐々に整いつつある。\n"
     u"本年１月に抗精神病薬を変更し、副作用は目立たない。\n"
     u"就労への意欲はあるが、現時点では疲れやすさが残る。\n"
     u"家族は本人の病状をよく理解し、協力的である。"},
    {u"状態の程度0", u"幻聴と被害妄想が持続し、外出には家族の付き添いを要する。\n"
                     u"自発性の低下と感情の平板化がみられ、日中は臥床して過ごすことが多い。\n"
                     u"服薬は家族の管理のもとで規則的である。\n"
                     u"週末の飲酒がときに見られ、翌日の生活に支障が出ることがある。\n"
                     u"作業所への通所は週２回であるが、疲労のため欠席することがある。\n"
                     u"家族以外との対人交流は乏しく、金銭の管理は家族が行っている。\n"
                     u"病状は消長を繰り返しながら持続している。\n"
                     u"以上により、日常生活に著しい制限を受けている。"},
    {u"投薬内容", u"リスペリドン錠２ｍｇ　１日２回　朝夕食後\n"
                  u"ビペリデン錠１ｍｇ　１日２回　朝夕食後\n"
                  u"フルニトラゼパム錠２ｍｇ　１日１回　就寝前\n"
                  u"酸化マグネシウム錠３３０ｍｇ　１日３回　毎食後\n"
                  u"ブロチゾラム錠０．２５ｍｇ　不眠時頓用\n"
                  u"リスペリドン内用液１ｍｇ　不穏時頓用"},
    {u"精神療法", u"通院精神療法（月２回）により、病状の評価と服薬の必要性についての説明を継続している。\n"
                  u"家族面接を適宜行い、家族の対応について助言している。\n"
                  u"生活リズムの維持と飲酒の節制について指導している。\n"
                  u"精神科デイケアへの参加を検討中である。"},
    {u"治療方針", u"外来通院による薬物療法と精神療法を継続し、病状の安定を図る。\n"
                  u"訪問看護により服薬と生活の状況を確認する。\n"
                  u"作業所への通所を継続し、社会生活技能の向上を目指す。\n"
                  u"飲酒については節酒を指導し、必要に応じて専門治療を検討する。"},
    {u"福祉サービス", u"精神障害者小規模作業所（週２回）に通所中。\n"
                      u"精神障害者居宅生活支援事業（ホームヘルプ）の利用を申請中。\n"
                      u"保健所の精神保健福祉相談員が定期的に訪問している。\n"
                      u"障害基礎年金２級を受給中。"},
    {u"備考0", u"平成１８年３月から５月まで当院に医療保護入院。\n"
               u"身体合併症については内科に通院中。\n"
               u"母と二人暮らし。"},
};

TEST_F(FormShots, TheCertificatesAreDrawnFilledFromTheirWindows) {
    const QDir built = linkBuiltLayouts();
    c.execute(s(u"INSERT INTO 性別 (性別, 略称) VALUES ('男', '男')"));
    const qlonglong male = c.lastInsertRowId();
    c.execute(s(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"));
    const qlonglong main = c.lastInsertRowId();
    c.execute(s(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) "
                u"VALUES ('アルコール使用による精神及び行動の障害', 'F10')"));
    const qlonglong secondary = c.lastInsertRowId();
    addPatient(1234, {{s(u"氏名"), s(u"山田　太郎")},
                      {s(u"生年月日"), s(u"1962-08-15")},
                      {s(u"性別"), male},
                      {s(u"郵便番号"), s(u"2230061")},
                      {s(u"住所"), s(u"神奈川県横浜市港北区日吉本町四丁目１２−３")},
                      {s(u"外来初診日"), s(u"2003-07-14")}});
    QVariantMap certificate = {
        {s(u"カルテID"), 1234}, {s(u"主精神障害"), main}, {s(u"従精神障害"), secondary}};
    for (const auto& v : kCertificate)
        certificate.insert(s(v.column), v.value);
    for (const auto& v : kCertificateNotes)
        certificate.insert(s(v.column), s(v.text));
    insertRow(s(u"32条診断書"), certificate);

    int printed = 0;
    for (certificates::CertificateEditor* e : std::initializer_list<certificates::CertificateEditor*>{
             new certificates::frm32New, new certificates::frmWelfare}) {
        std::unique_ptr<certificates::CertificateEditor> owner(e);
        e->load(1234);
        e->show();
        fillRealistic([e](const char* name) { return e->control(name); }, editors::hospitalFields());
        const bool welfare = e->objectName() == u"frmWelfare";
        printed += drawEachItem(e->mnuReport,
                                welfare ? certificates::reportMenuWelfare() : certificates::reportMenu32New(),
                                built);
        const QString drawn = drawnTexts.join(QString());
        EXPECT_TRUE(drawn.contains(s(u"佐藤"))) << drawn.toStdString();
        EXPECT_TRUE(drawn.contains(s(u"レ")));
    }
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
    std::printf("%d certificate sheets drawn into %s\n", printed, qPrintable(shots));
}

// The palliative team's five sheets and the three it shares with the outpatient editor, filled
// from a finished palliative case of an adult with a requesting department.
TEST_F(FormShots, ThePalliativeSheetsAreDrawnFilledFromTheirEditor) {
    generateRecords();
    const qlonglong key = c.scalar(s(u"SELECT 入退院情報.入退院ID FROM 入退院情報, 患者情報 "
                                     u"WHERE 入退院情報.カルテID = 患者情報.カルテID AND 緩和チェック <> 0 "
                                     u"AND 生年月日 < '1980-01-01' ORDER BY 入退院情報.入退院ID LIMIT 1"))
                              .toLongLong();
    ASSERT_GT(key, 0);
    c.execute(s(u"UPDATE 入退院情報 SET 診療科 = (SELECT max(診療科ID) FROM 診療科), 初診日 = '2007-02-26', "
                u"終診日 = '2007-04-02', 緩和依頼科入院日 = '2007-02-20', 緩和依頼科退院日 = '2007-04-02' "
                u"WHERE 入退院ID = ?"),
              {key});
    const QDir built = linkBuiltLayouts();
    auto* e = new editors::frmKanwaPt;
    const std::unique_ptr<editors::frmKanwaPt> owner(e);
    e->load(key);
    e->show();
    fillRealistic([e](const char* name) { return e->control(name); }, editors::kanwa::reportFields(),
                  Sentences(std::begin(kPalliativeSentences), std::end(kPalliativeSentences)));
    // The outpatient editor's forms first, then the team's own sheets.
    const QList<editors::PrintMenuItem>& menu = editors::kanwa::reportMenu();
    const qsizetype shared = editors::outpt::reportMenu().size();
    EXPECT_EQ(drawEachItem(e->mnuReport, menu.first(shared), built, QStringLiteral("_frmKanwaPt")), 3);
    EXPECT_EQ(drawEachItem(e->mnuReport, menu.sliced(shared), built), 5);
    const QString drawn = drawnTexts.join(QString());
    EXPECT_TRUE(drawn.contains(s(u"訪問診療と訪問看護を導入し"))) << drawn.toStdString();
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
}

} // namespace
} // namespace editor_tests
