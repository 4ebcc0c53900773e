// Pictures of the official forms of the inpatient and outpatient editors, for a person to look at:
// each print item whose layout the build produced, printed by the editor's own fill routine from a
// generated record whose notes and names have realistic lengths, drawn by the real engine onto an
// A4 page. The pictures go to $KOVLU_FORM_SHOTS, else build/screenshots/forms/<layout>.png (the
// outpatient editor's <layout>_frmOutPt.png).

#include "editors/editorfixture.h"
#include "editors/layoutfields.h"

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
#include <memory>
#include <variant>

namespace editor_tests {
namespace {

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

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

// One-line values at the length the layouts are sized for, by field; notes come from kSentences.
const struct {
    const char16_t* field;
    const char16_t* text;
} kValues[] = {
    {u"病院名", u"医療法人社団　緑風会　みどりの丘病院"},
    {u"診療科名", u"精神神経科"},
    {u"病院郵便番号", u"222-0033"},
    {u"病院所在地", u"神奈川県横浜市港北区新横浜三丁目１９番地"},
    {u"病院電話番号", u"045-123-4567"},
    {u"郵便番号", u"223-0061"},
    {u"住所", u"神奈川県横浜市港北区日吉本町四丁目１２−３"},
    {u"電話番号", u"045-561-2345"},
    {u"生保担当者", u"港北区福祉保健センター　田中"},
    {u"ケアマネ", u"日吉ケアプラン　佐藤　美和"},
    {u"キーパーソン", u"妻　山田　花子（同居）"},
    {u"ワーカー", u"中村　健一"},
    {u"健康保険", u"国民健康保険（本人）"},
    {u"特定疾患内容", u"パーキンソン病"},
    {u"障害年金種類", u"障害基礎年金"},
    {u"職業", u"会社員（営業職）"},
    {u"心理士", u"小林　恵"},
    {u"一時診断", u"幻覚妄想状態（統合失調症疑い）"},
    {u"書類上の病名", u"統合失調症（妄想型）"},
    {u"予定入院期間", u"約３か月"},
    {u"入院回数", u"3"},
};

// Marks ticked on every form that prints them.
const char16_t* const kTicked[] = {u"32条C", u"手帳C", u"自殺企図C", u"カウンセC", u"服薬指導C"};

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

// A note of `lines` lines, one sentence a line.
QString note(int lines) {
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out.append(s(kSentences[i % std::size(kSentences)]));
    return out.join(u'\n');
}

int linesOf(const QString& field) {
    for (const layout_tests::Realistic& r : layout_tests::kRealistic)
        if (!r.layout && QString::fromUtf16(r.field) == field && r.size == layout_tests::Size::Lines)
            return r.count;
    return 0;
}

// Realistic texts into the boxes an editor's fields are sent from, and the marks ticked.
void fillRealistic(const std::function<QWidget*(const char*)>& control,
                   const QList<editors::ReportField>& fields) {
    for (const editors::ReportField& f : fields) {
        const QString name = QString::fromUtf16(f.name);
        QString text;
        for (const auto& v : kValues)
            if (name == QString::fromUtf16(v.field))
                text = QString::fromUtf16(v.text);
        if (const int lines = linesOf(name); text.isEmpty() && lines > 0)
            text =
                note(f.rule == editors::FieldRule::Text && qobject_cast<forms::MemoBox*>(control(f.control))
                         ? lines
                         : 1);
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
                                                             &TV_PlayReport, &endAsPicture, &TV_AbortDoc});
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

    // The layouts the build produced, where the program folder's engine looks for them.
    QDir linkBuiltLayouts() {
        const QDir built(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
        for (const QString& file : built.entryList({QStringLiteral("*.TVR")}, QDir::Files))
            EXPECT_TRUE(QFile::link(built.filePath(file), fx.folder.file(QStringLiteral("rpts/") + file)));
        return built;
    }

    // Each item of a print menu whose layout the build has, drawn as <layout><suffix>.png.
    int drawMenu(QMenu* menu, const QList<editors::PrintMenuItem>& items, const QDir& built,
                 const QString& suffix) {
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

    const int printed = drawMenu(e->mnuReport, editors::inpt::reportMenu(), built, QString());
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
    EXPECT_EQ(drawMenu(e->mnuReport, editors::outpt::reportMenu(), built, QStringLiteral("_frmOutPt")), 3);
    // The examinations sheet carries the case's end date where an admission's discharge goes.
    pictureTarget = shots + QStringLiteral("/ReportInspection_frmOutPt.png");
    e->mnuReport->findChild<QAction*>(QStringLiteral("mnuReportInspection"))->trigger();
    EXPECT_TRUE(drawnTexts.join(QString()).contains(
        e->control<forms::DTPicker>("DTPicker6")->date().toString(QStringLiteral("yyyy年MM月dd日"))));
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
}

} // namespace
} // namespace editor_tests
