// Printing the two sheets of the public-funding and handbook certificates: through a recording
// stand-in for the engine library the fill routines' fields, their order and their values as
// bytes (marks, ticks, the boxes sent under two names, grayed boxes); through the engine itself a
// sheet whose layout is missing.

#include "certificates/certfixture.h"
#include "editors/recordingengine.h"

#include "certificates/frm32new.h"
#include "certificates/frmwelfare.h"
#include "editors/officialform.h"
#include "editors/printengine.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "platform/data/textexport.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"
#include "tools/pageimage.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace certificate_tests {
namespace {

using certificates::CertificateEditor;
using certificates::frm32New;
using certificates::frmWelfare;
using editor_tests::RecordingEngine;
using forms::CheckBox;

// Splits at every single space and keeps empty parts. Each literal piece that is continued on the
// next line must therefore end in exactly one space: none would fuse two names, two would add an
// empty one, and the counts of 89 and 128 would no longer hold.
QStringList words(const char16_t* text) {
    return QString::fromUtf16(text).split(u' ');
}

// The fields of each certificate in the order its sheets are filled. The condition groups of ③
// are the same on both; the box of 意欲の減退 is named here as it is sent while clear.
const QStringList kHead =
    words(u"今日 病院名 診療科名 病院郵便番号 病院所在地 病院電話番号 カルテID 氏名 生年月日 性別 "
          u"年齢 郵便番号 住所 主病名 従病名 身体合併症 発病年月");
const QStringList kConditions =
    words(u"抑うつC 運動抑制C 刺激性C 憂うつC 抑うつ他C 抑うつ他 そうC 行為心迫C 多弁C 高揚C そう他C そう他 "
          u"幻妄C 幻覚C 妄想C 幻妄他C 幻妄他 興奮昏迷C 興奮C 昏迷C 拒絶C 興奮昏迷他C 興奮昏迷他 "
          u"残遺C 自閉C 感情鈍麻C 意欲減退C 残遺他C 残遺他 情動行動C 爆発C 暴力C 多動C 食行動C 情動行動他C "
          u"情動行動他 不安C 恐怖C 強迫C 不安他C 不安他 痙攣意識C 痙攣C 意識障害C 痙攣意識他C 痙攣意識他 "
          u"依存C 酒C 覚醒剤C シンナーC 依存他C 依存他 知能C 遅滞C 軽度C 中等度C 重度C 痴呆C");
// Built at start-up from the lists above. Objects in one source file are initialised in the order
// they are defined, so kHead and kConditions must stay above this line.
const QStringList kFields32 =
    kHead + words(u"病歴") + kConditions +
    words(u"精神病C 通院希望C 非精神病C 状態像 訪問看護C 投薬内容 精神療法 通院必須C "
          u"通院必要無C 治療方針 福祉サービス 備考 診断医");
// 服薬必須C is listed under the name its box uses while clear, as with 意欲減退C. Ticking that box changes
// the name sent, so this list fits only a certificate where both boxes are clear.
const QStringList kFieldsWelfare =
    kHead + words(u"初診日 病歴") + kConditions +
    words(u"入院C 入所C 施設名 在宅C 生活他C 生活他 食事1C 食事2C 食事3C 食事4C 清潔1C 清潔2C 清潔3C 清潔4C "
          u"金銭1C 金銭2C 金銭3C 金銭4C 服薬必須C 通院1C 通院2C 通院3C 通院4C 対人1C 対人2C 対人3C 対人4C "
          u"安全1C 安全2C 安全3C 安全4C 手続1C 手続2C 手続3C 手続4C 関心1C 関心2C 関心3C 関心4C "
          u"生活能力1C 生活能力2C 生活能力3C 生活能力4C 生活能力5C 状態像 福祉サービス 備考 診断医 指定医C "
          u"精神科医C 非精神科医C");

const QByteArray kCircle("\x81\x9B"); // ○ in CP932
const QByteArray kTick("\x83\x8C");   // レ

// The two certificates: their print items, layouts and fields.
struct Certificate {
    const char* window;
    // Object names of the menu actions, which print() looks up under the window's report menu.
    const char* sheet1;
    const char* sheet2;
    // Layout names without folder or extension; layoutBytes() adds both.
    const char* layout1;
    const char* layout2;
    // A reference, so a copied Certificate still points at the same list. The lists have to
    // outlive every Certificate, which they do as constants of this file.
    const QStringList& fields;
};
const Certificate k32New = {"frm32New",   "mnuReport32_1", "mnuReport32_2",
                            "Report32_1", "Report32_2",    kFields32};
const Certificate kWelfare = {"frmWelfare",      "mnuReportWelfare_1", "mnuReportWelfare_2",
                              "ReportWelfare_1", "ReportWelfare_2",    kFieldsWelfare};

class Printing : public CertificateTest {
protected:
    void SetUp() override {
        // Fixes both the printed date and the age. The patient is born on 3 May 1974, so on 9
        // April 2007 the birthday is still to come and the age is 32, not 33.
        fx.folder.setNow(QDateTime(QDate(2007, 4, 9), QTime(10, 30)));
        c.execute(s(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"));
        // Must be read straight after the insert, before addCertificate can add further rows. The
        // number becomes the certificate's 主精神障害, from which the printed "F20 統合失調症" is found.
        const qlonglong diagnosis = c.lastInsertRowId();
        // The first list fills the certificate row and the second the patient. -1 is a stored
        // tick. Columns left out here supply the clear boxes and empty texts that the tests
        // expect, so adding one can change expected values below. The history is stored with a
        // bare \n and is expected on paper as \r\n.
        addCertificate(1234,
                       {{s(u"主精神障害"), diagnosis},
                        {s(u"○幻覚妄想状態"), -1},
                        {s(u"幻覚"), -1},
                        {s(u"病状の持続"), -1},
                        {s(u"継続治療が必要"), -1},
                        {s(u"従事する医師"), -1},
                        {s(u"病歴および経過など0"), s(u"２００５年頃より不眠。\n本年２月より幻聴。")}},
                       {{s(u"氏名"), s(u"山田　太郎")},
                        {s(u"性別"), 1},
                        {s(u"生年月日"), s(u"1974-05-03")},
                        {s(u"外来初診日"), s(u"2006-10-02")},
                        {s(u"郵便番号"), s(u"2220033")},
                        {s(u"住所"), s(u"横浜市港北区")}});
    }

    // Both settings outlive the fixture object, and the hook set in the last test captures a local
    // list by reference. They have to be dropped here or a later test could call into a list that
    // no longer exists.
    void TearDown() override {
        editors::useEngineFunctions(std::nullopt);
        tavrin::setMessageHook({});
        CertificateTest::TearDown();
    }

    // The certificate's window on the patient, the recording engine in the program folder.
    CertificateEditor* openWithEngine(const Certificate& cert) {
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address. Any name other than frm32New opens frmWelfare. The cast gives both
        // branches one common type.
        CertificateEditor* e = std::string_view(cert.window) == "frm32New"
                                   ? static_cast<CertificateEditor*>(open<frm32New>(1234))
                                   : open<frmWelfare>(1234);
        // One recorder serves the whole test. Later openings only clear it, so each caller starts
        // with an empty call list.
        if (!engine)
            engine = std::make_unique<RecordingEngine>(fx.folder.path());
        engine->clear();
        return e;
    }

    // The assertions leave only this function, and the calling test goes on. The enabled check
    // matters because trigger() on a disabled action does nothing, which would otherwise look like
    // a print that sent no calls.
    static void print(CertificateEditor* e, const char* item) {
        QAction* a = e->mnuReport->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }

    // The path as the engine receives it, in CP932 bytes, so it can be compared directly with a
    // recorded argument.
    QByteArray layoutBytes(const char* name) const {
        return db::toCp932(fx.folder.path() + QStringLiteral("/rpts/") + QString::fromLatin1(name) +
                           QStringLiteral(".TVR"));
    }

    // The texts sent, in order.
    QList<std::pair<QString, QByteArray>> sent() const {
        QList<std::pair<QString, QByteArray>> out;
        for (const QByteArrayList& call : engine->calls())
            if (call.first() == "TV_RepSetText")
                out.append({db::fromCp932(call.at(1)), call.at(2)});
        return out;
    }
    QStringList sentNames() const {
        QStringList out;
        for (const auto& [name, text] : sent())
            out.append(name);
        return out;
    }

    // Null until the first openWithEngine(). The missing-layout test never creates it, since it
    // goes through the real engine functions.
    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(Printing, BothSheetsOfEachCertificateGetTheWholeFieldListInOrder) {
    // The parts add up to 17 head fields, 1 history, 58 conditions and 13 closing fields, which
    // makes 89. The handbook has 17, then 2 with the first-visit date, 58 and 51, which makes 128.
    // A lost or doubled space in the literals shows here first.
    EXPECT_EQ(kFields32.size(), 89);
    EXPECT_EQ(kFieldsWelfare.size(), 128);
    for (const Certificate& cert : {k32New, kWelfare}) {
        SCOPED_TRACE(cert.window);
        CertificateEditor* e = openWithEngine(cert);
        // The recorder holds the owner window as text, so the window's address is formatted the
        // same way for the comparison.
        char owner[32];
        std::snprintf(owner, sizeof owner, "%p", static_cast<void*>(e));
        QList<QByteArrayList> firstSheet;
        for (const auto& [item, layout] :
             {std::pair{cert.sheet1, cert.layout1}, {cert.sheet2, cert.layout2}}) {
            // Each sheet is a job of its own, and the indexes below count from that job's first
            // call.
            engine->clear();
            print(e, item);
            const QList<QByteArrayList> calls = engine->calls();
            // Start and load, the fields, then play and end: 93 calls for frm32New and 132 for
            // frmWelfare. It is an assertion because the lines below index into the list.
            ASSERT_EQ(calls.size(), 2 + cert.fields.size() + 2) << item;
            EXPECT_EQ(calls[0], (QByteArrayList{"TV_Start", owner, "\x83\x5C\x83\x8B\x83\x81\x83\x41", "",
                                                "9", "0", "0"}));
            EXPECT_EQ(calls[1], (QByteArrayList{"TV_LoadReport", "0", "0", layoutBytes(layout)}));
            EXPECT_EQ(sentNames(), cert.fields);
            EXPECT_EQ(calls.at(calls.size() - 2), QByteArrayList{"TV_PlayReport"});
            EXPECT_EQ(calls.last(), QByteArrayList{"TV_EndDoc"});
            // Skips the two opening calls and stops before the two closing ones, leaving just the
            // field calls with names and texts.
            const QList<QByteArrayList> fills = calls.mid(2, cert.fields.size());
            if (firstSheet.isEmpty())
                firstSheet = fills;
            else
                EXPECT_EQ(fills, firstSheet); // the other sheet gets the very same texts
        }
        // The name as the layouts hold it, in CP932.
        EXPECT_EQ(engine->calls().at(2 + cert.fields.indexOf(s(u"意欲減退C"))).at(1),
                  QByteArray("\x88\xD3\x97\x7E\x8C\xB8\x91\xDE\x43"));
    }
}

TEST_F(Printing, EachKindOfControlSendsItsTextMarksAsCirclesAndTheStatementsAsTicks) {
    // `cert` has to be a reference. The results are stored under the addresses of the two
    // constants, and a copied Certificate would have a different address and find nothing.
    const struct {
        const Certificate& cert;
        const char16_t* field;
        QByteArray bytes;
    } cases[] = {
        {k32New, u"今日", db::toCp932(s(u"2007年04月09日"))},
        {k32New, u"生年月日", db::toCp932(s(u"1974年05月03日"))},
        {kWelfare, u"生年月日", db::toCp932(s(u"1974年05月03日"))},
        {kWelfare, u"初診日", db::toCp932(s(u"2006年10月02日"))}, // the first-visit picker
        {k32New, u"年齢", "32"},
        {k32New, u"カルテID", "1234"},
        {k32New, u"郵便番号", "222-0033"}, // as the box shows it
        {k32New, u"性別", "-"},            // the master's not-set row
        {k32New, u"主病名", db::toCp932(s(u"F20 統合失調症"))},
        {k32New, u"身体合併症", ""}, // an empty box is sent empty
        {kWelfare, u"施設名", ""},
        {k32New, u"病歴", db::toCp932(s(u"２００５年頃より不眠。\r\n本年２月より幻聴。"))},
        {k32New, u"幻妄C", kCircle},
        {k32New, u"幻覚C", kCircle},
        {k32New, u"妄想C", ""},
        {kWelfare, u"幻覚C", kCircle},
        {k32New, u"精神病C", kTick}, // Check29: ④'s first statement
        {k32New, u"通院必須C", kTick},
        {k32New, u"通院必要無C", ""},
        {k32New, u"訪問看護C", ""},
        {kWelfare, u"精神科医C", kTick}, // Check29: the kind of physician
        {kWelfare, u"指定医C", ""},
        {kWelfare, u"食事1C", ""},
    };
    QMap<const Certificate*, QMap<QString, QByteArray>> texts;
    for (const Certificate* cert : {&k32New, &kWelfare}) {
        // One sheet per certificate is enough, since the test above shows that both sheets get
        // identical texts.
        print(openWithEngine(*cert), cert->sheet1);
        for (const auto& [name, text] : sent())
            texts[cert].insert(name, text);
    }
    // Check29 exists in both windows with a different meaning. Neither certificate may send the
    // field name that belongs to the other.
    EXPECT_FALSE(texts[&k32New].contains(s(u"精神科医C")));
    EXPECT_FALSE(texts[&kWelfare].contains(s(u"精神病C")));
    // The fallback text separates a field that was sent empty from one that was never sent; both
    // would otherwise compare equal to "".
    for (const auto& k : cases)
        EXPECT_EQ(texts[&k.cert].value(s(k.field), "(not sent)"), k.bytes)
            << k.cert.window << " " << s(k.field).toStdString();
}

TEST_F(Printing, TheTwoNameBoxesSendTheirMarkUnderOneNameAndTheirEmptyTextUnderTheOther) {
    // Each box appears clear and ticked. Clear, it sends an empty text under one name; ticked, it
    // sends the circle under the other. Check57 has this pair only in the handbook's cases.
    const struct {
        const Certificate& cert;
        const char* box;
        bool ticked;
        const char16_t* sentTo;
        const char16_t* notSent;
        QByteArray text;
    } cases[] = {
        {k32New, "Check73", false, u"意欲減退C", u"意欲残遺C", ""},
        {k32New, "Check73", true, u"意欲残遺C", u"意欲減退C", kCircle},
        {kWelfare, "Check73", false, u"意欲減退C", u"意欲残遺C", ""},
        {kWelfare, "Check73", true, u"意欲残遺C", u"意欲減退C", kCircle},
        {kWelfare, "Check57", false, u"服薬必須C", u"通院必須C", ""},
        {kWelfare, "Check57", true, u"通院必須C", u"服薬必須C", kCircle},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cert.window) + " " + k.box + (k.ticked ? " ticked" : " clear"));
        CertificateEditor* e = openWithEngine(k.cert);
        e->control<CheckBox>(k.box)->setValue(k.ticked ? CheckBox::Ticked : CheckBox::Clear);
        print(e, k.cert.sheet2);
        const QStringList names = sentNames();
        // One name takes the place of the other, so the total stays at 89 or 128 in either state.
        EXPECT_EQ(names.size(), k.cert.fields.size());
        EXPECT_EQ(names.count(s(k.sentTo)), 1);
        EXPECT_FALSE(names.contains(s(k.notSent)));
        // This loop checks nothing when the name is absent, which is why the count of exactly one
        // comes before it.
        for (const auto& [name, text] : sent()) {
            if (name == s(k.sentTo)) {
                EXPECT_EQ(text, k.text);
            }
        }
    }
}

TEST_F(Printing, AGrayedBoxSendsNothingSoTheLayoutKeepsItsOwnText) {
    // One case from the statements, one from a one-of group and one from a condition group, so the
    // rule is seen on differently handled boxes.
    for (const auto& [cert, box, field] :
         {std::tuple{&k32New, "Check34", u"非精神病C"}, std::tuple{&kWelfare, "Check86", u"生活能力1C"},
          std::tuple{&kWelfare, "Check11", u"運動抑制C"}}) {
        SCOPED_TRACE(cert->window);
        CertificateEditor* e = openWithEngine(*cert);
        e->control<CheckBox>(box)->setValue(CheckBox::Grayed);
        print(e, cert->sheet1);
        // Exactly one field is missing, leaving 88 or 127. Sending it empty instead would keep the
        // full count and fail here.
        EXPECT_EQ(sentNames().size(), cert->fields.size() - 1);
        EXPECT_FALSE(sentNames().contains(s(field)));
        // The job must still finish normally after a skipped field.
        EXPECT_EQ(engine->names().last(), "TV_EndDoc");
    }
}

// The engine itself, on a sheet that prints nothing: without the right sheet's layout the engine
// shows its box 18 and the job is cancelled; the left sheet prints all the same.
TEST_F(Printing, AMissingLayoutGetsTheEnginesBoxAndTheOtherSheetStillPrints) {
    // Static because the lambda that counts has no captures, and a lambda without captures can
    // still reach a static local.
    static int ended = 0;
    QStringList boxes;
    tavrin::setMessageHook([&boxes](QWidget*, const QString& caption, const QString& text) {
        boxes.append(caption + u' ' + text);
    });
    // Starting and ending are replaced, while loading, filling and playing are the engine's own
    // functions. The job therefore runs through the real layout code without going to a printer.
    editors::useEngineFunctions(
        editors::EngineFunctions{[](void*, const char* document, const char*, int32_t, int16_t, int16_t) {
                                     return pageimage::startSheetJob(document);
                                 },
                                 &TV_LoadReport, &TV_RepSetText, &TV_PlayReport,
                                 [] {
                                     // Counts the job only if a page was really under way, then
                                     // aborts it in place of finishing, so nothing is printed.
                                     ended += pageimage::currentPage() != nullptr ? 1 : 0;
                                     TV_AbortDoc();
                                 },
                                 &TV_AbortDoc, &TV_LastError, &TV_GetErrMsgC});
    ASSERT_TRUE(QDir().mkpath(fx.folder.file(QStringLiteral("rpts"))));
    // Only the left sheet's layout is copied into the test folder, which leaves the right one
    // missing. If the variable is not set, the copy fails and the assertion shows the path that
    // was tried.
    const QString built = qEnvironmentVariable("KOVLU_PROGRAM_DIR") + QStringLiteral("/rpts/Report32_1.TVR");
    ASSERT_TRUE(QFile::copy(built, fx.folder.file(QStringLiteral("rpts/Report32_1.TVR"))))
        << built.toStdString();

    CertificateEditor* e = open<frm32New>(1234);
    // The sheet that fails goes first, so the second print also shows that a cancelled job leaves
    // the engine usable.
    print(e, "mnuReport32_2");
    EXPECT_EQ(boxes, QStringList{s(u"ERROR18 - Tavrine Reports レポートファイルが開けません.")});
    // The failed load must cancel the job and not end it.
    EXPECT_EQ(ended, 0);
    print(e, "mnuReport32_1");
    // Still the one box from the first print; the good sheet adds none.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(fx.boxes.isEmpty()); // the window adds no message of its own
    EXPECT_TRUE(e->isVisible());
}

} // namespace
} // namespace certificate_tests
