// Pictures of the official forms of the inpatient editor, for a person to look at: each print item
// whose layout the build produced, printed by the editor's own fill routine from a generated
// record whose notes and names have realistic lengths, drawn by the real engine onto an A4 page.
// The pictures go to $KOVLU_FORM_SHOTS, else build/screenshots/forms/<layout>.png.

#include "editors/editorfixture.h"
#include "editors/layoutfields.h"

#include "editors/officialform.h"
#include "editors/printengine.h"
#include "engine/job.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/textbox.h"
#include "tools/generator.h"
#include "tools/pageimage.h"
#include "tools/tvrsource.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <fstream>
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

// One-line values at the length the layouts are sized for; notes come from kSentences.
const struct {
    const char* control;
    const char16_t* text;
} kValues[] = {
    {"Text38", u"医療法人社団　緑風会　みどりの丘病院"},
    {"Text44", u"精神神経科"},
    {"Text49", u"222-0033"},
    {"Text50", u"神奈川県横浜市港北区新横浜三丁目１９番地"},
    {"Text51", u"045-123-4567"},
    {"Text10", u"223-0061"},
    {"Text11", u"神奈川県横浜市港北区日吉本町四丁目１２−３"},
    {"Text12", u"045-561-2345"},
    {"Text45", u"港北区福祉保健センター　田中"},
    {"Text46", u"日吉ケアプラン　佐藤　美和"},
    {"Text13", u"妻　山田　花子（同居）"},
    {"Text5", u"中村　健一"},
    {"Text19", u"国民健康保険（本人）"},
    {"Text20", u"パーキンソン病"},
    {"Text47", u"障害基礎年金"},
    {"Text6", u"会社員（営業職）"},
    {"Text7", u"小林　恵"},
    {"Text8", u"幻覚妄想状態（統合失調症疑い）"},
    {"Text31", u"統合失調症（妄想型）"},
    {"Text35", u"約３か月"},
    {"Text18", u"3"},
};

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
    editors::frmInPt* openRealisticRecord() {
        gen::Options o;
        o.patients = 30;
        o.seed = 11;
        o.today = QDate(2007, 4, 9);
        gen::generate(c, o);
        // A current admission of an adult, so that the age reads as it would on a real form.
        const qlonglong key =
            c.scalar(QStringLiteral("SELECT 入退院情報.入退院ID FROM 入退院情報, 患者情報 "
                                    "WHERE 入退院情報.カルテID = 患者情報.カルテID AND 外入の別 = 0 "
                                    "AND 入院日 IS NOT NULL AND 退院日 IS NULL AND 生年月日 < '1980-01-01' "
                                    "ORDER BY 入退院情報.入退院ID LIMIT 1"))
                .toLongLong();
        EXPECT_GT(key, 0);
        editors::frmInPt* e = open(key);
        for (const auto& v : kValues)
            e->control<forms::TextBox>(v.control)->setText(s(v.text));
        for (const editors::ReportField& f : editors::inpt::reportFields()) {
            const int lines = linesOf(QString::fromUtf16(f.name));
            if (lines == 0)
                continue;
            if (auto* memo = e->control<forms::MemoBox>(f.control))
                memo->setText(note(lines));
            else
                e->control<forms::TextBox>(f.control)->setText(note(1));
        }
        for (const char* check : {"Check1", "Check3", "Check5", "Check13", "Check14"})
            e->control<forms::CheckBox>(check)->setValue(forms::CheckBox::Ticked);
        return e;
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
    const QDir built(qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts"));
    for (const QString& file : built.entryList({QStringLiteral("*.TVR")}, QDir::Files))
        ASSERT_TRUE(QFile::link(built.filePath(file), fx.folder.file(QStringLiteral("rpts/") + file)));

    editors::frmInPt* e = openRealisticRecord();
    pictureTarget = shots + QStringLiteral("/Sample.png");
    editors::PrintOfficialForm(e, QStringLiteral("Sample"),
                               [e](const editors::ReportTexts& out) { e->SetReportInPtFields(out); });
    const QString drawn = drawnTexts.join(QString());
    EXPECT_TRUE(drawn.contains(e->Text2->text().remove(u' ').remove(u'　'))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(s(u"不眠と被害的な訴えが出現した。")));
    EXPECT_TRUE(QFile::exists(pictureTarget));

    int printed = 0;
    for (const editors::PrintMenuItem& item : editors::inpt::reportMenu()) {
        if (!item.layout || !built.exists(QString::fromLatin1(item.layout) + QStringLiteral(".TVR")))
            continue;
        pictureTarget = shots + u'/' + QString::fromLatin1(item.layout) + QStringLiteral(".png");
        QFile::remove(pictureTarget);
        e->mnuReport->findChild<QAction*>(QString::fromLatin1(item.name))->trigger();
        EXPECT_TRUE(QFile::exists(pictureTarget)) << item.layout;
        ++printed;
    }
    EXPECT_TRUE(engineBoxes.isEmpty()) << engineBoxes.join(u'\n').toStdString();
    std::printf("%d forms drawn into %s\n", printed, qPrintable(shots));
}

} // namespace
} // namespace editor_tests
