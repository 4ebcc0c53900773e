// Printing official forms from the inpatient, outpatient and palliative-care editors, through a
// recording stand-in for the engine library placed in the program folder: the call sequence and its
// arguments, the 89, 80 and 101 fields and their value rules as bytes, the engine's error paths,
// and a missing or unusable library.

#include "editors/editorfixture.h"
#include "editors/recordingengine.h"

#include "editors/frminpt_tables.h"
#include "editors/frmkanwapt.h"
#include "editors/frmkanwapt_tables.h"
#include "editors/frmoutpt.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/printengine.h"
#include "editors/reportfields.h"
#include "platform/data/textexport.h"
#include "platform/forms/checkbox.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/dtpicker.h"
#include "platform/forms/textbox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <stdexcept>

namespace editor_tests {
namespace {

using editors::frmInPt;

// The 89 fields in the order the layouts are filled.
const QStringList kFieldOrder =
    QStringLiteral("今日 病院名 診療科名 病院郵便番号 病院所在地 病院電話番号 カルテID かな 氏名 生年月日 "
                   "性別 初診日 入院回数 年齢 "
                   "郵便番号 住所 電話番号 生保担当者 ケアマネ キーパーソン ワーカー 健康保険 32条C "
                   "32条申請日 手帳C 手帳申請日 "
                   "手帳等級 介護保険C 介護度 特定疾患C 特定疾患内容 障害年金C 障害年金種類 障害年金等級 "
                   "社会資源 職業 生育歴 性格 "
                   "身体活動 社会心理 内服薬 既往歴 家族歴 家族関係 備考 主治医① 主治医② 入院日 退院日 "
                   "入院形態 部屋番号 ベッド番号 "
                   "一時診断 現病歴 自殺企図C 保護室使用C ECT使用C 現在の治療 カウンセC 心理士 服薬指導C "
                   "栄養指導C 診断名① 診断名② "
                   "診断名③ 血液検査 脳波検査 レントゲン 心理検査 CT MRI 核医学検査 その他 注意C 注意開始日 "
                   "来院頻度 注意事項 "
                   "書類上の病名 予定入院期間 入院時主訴 入院治療計画 入院検査予定 転帰 扱別 退院計画 "
                   "診断書発行 退院時処方 退院注意点 "
                   "退院サービス")
        .split(u' ');

class Printing : public EditorTest {
protected:
    void SetUp() override {
        fx.folder.setNow(QDateTime(QDate(2007, 4, 9), QTime(10, 30)));
        c.execute(s(u"INSERT INTO 主治医 (主治医) VALUES ('佐藤　一郎')"));
        doctor = c.lastInsertRowId();
        c.execute(s(u"INSERT INTO \"診断名(ICD10)\" (診断名, ICDコード) VALUES ('統合失調症', 'F20')"));
        diagnosis = c.lastInsertRowId();
        addPatient(1234, {{s(u"氏名"), s(u"山田〜太郎")},
                          {s(u"かな氏名"), s(u"やまだ　たろう")},
                          {s(u"生年月日"), s(u"1960-05-03")},
                          {s(u"住所"), s(u"横浜市港北区")},
                          {s(u"備考"), s(u"#BMP=/etc/passwd")},
                          {s(u"既往歴"), s(u"#WMF=a.wmf")},
                          {s(u"家族歴・家族構成・遺伝負因"), s(u"𠮷田家")},
                          {s(u"性格・気質"), s(u"  ")},
                          {s(u"32条申請"), -1},
                          {s(u"性別"), 1},
                          {s(u"診断名①"), diagnosis}});
        episode = addEpisode(1234, {{s(u"入院日"), s(u"2007-03-05")},
                                    {s(u"入院形態"), 1},
                                    {s(u"主治医①"), doctor},
                                    {s(u"一時診断名"), s(u"幻覚妄想状態")}});
    }

    frmInPt* openWithEngine() {
        frmInPt* e = open(episode);
        engine = std::make_unique<RecordingEngine>(fx.folder.path());
        return e;
    }

    // An item of the editor's print menu, clicked.
    static void print(QWidget* editor, const char* item) {
        QAction* a = editor->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    QByteArray layoutBytes(const char* name) const {
        return db::toCp932(fx.folder.path() + QStringLiteral("/rpts/") + QString::fromLatin1(name) +
                           QStringLiteral(".TVR"));
    }

    // Each item of `menu` that prints a layout, clicked: it starts, loads its layout, sends the
    // fields of `order`, plays and ends.
    void expectEachItemSends(QWidget* editor, const QList<editors::PrintMenuItem>& menu,
                             const QStringList& order) {
        for (const editors::PrintMenuItem& item : menu) {
            if (!item.layout)
                continue;
            SCOPED_TRACE(item.name);
            engine->clear();
            print(editor, item.name);
            const QList<QByteArrayList> calls = engine->calls();
            ASSERT_EQ(calls.size(), 2 + order.size() + 2);
            EXPECT_EQ(calls[0].first(), "TV_Start");
            EXPECT_EQ(calls[1], (QByteArrayList{"TV_LoadReport", "0", "0", layoutBytes(item.layout)}));
            EXPECT_EQ(engine->sentNames(), order);
            EXPECT_EQ(calls[calls.size() - 2], QByteArrayList{"TV_PlayReport"});
            EXPECT_EQ(calls.last(), QByteArrayList{"TV_EndDoc"});
        }
    }

    qlonglong doctor = 0, diagnosis = 0, episode = 0;
    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(Printing, APrintItemStartsLoadsFillsPlaysAndEndsInOrder) {
    frmInPt* e = openWithEngine();
    print(e, "mnuReportAdmissionPlan");
    const QList<QByteArrayList> calls = engine->calls();
    ASSERT_EQ(calls.size(), 2 + 89 + 2);

    char owner[32];
    std::snprintf(owner, sizeof owner, "%p", static_cast<void*>(e));
    EXPECT_EQ(calls[0],
              (QByteArrayList{"TV_Start", owner, "\x83\x5C\x83\x8B\x83\x81\x83\x41", "", "9", "0", "0"}));
    EXPECT_EQ(calls[1], (QByteArrayList{"TV_LoadReport", "0", "0", layoutBytes("ReportAdmPlan")}));
    EXPECT_EQ(engine->sentNames(), kFieldOrder);
    EXPECT_EQ(calls[91], QByteArrayList{"TV_PlayReport"});
    EXPECT_EQ(calls[92], QByteArrayList{"TV_EndDoc"});
    // The field name as the layouts hold it, in CP932.
    EXPECT_EQ(calls[2 + kFieldOrder.indexOf(s(u"主治医①"))].at(1),
              QByteArray("\x8E\xE5\x8E\xA1\x88\xE3\x87\x40"));
}

TEST_F(Printing, EachKindOfControlSendsItsTextByTheValueRules) {
    frmInPt* e = openWithEngine();
    e->control<forms::CheckBox>("Check2")->setValue(forms::CheckBox::Clear);
    e->control<forms::MemoBox>("Text9")->setText(s(u"一行目\n二行目"));
    print(e, "mnuReportInspection");
    const QMap<QString, QByteArray> t = engine->texts();
    const struct {
        const char16_t* field;
        QByteArray bytes;
    } cases[] = {
        {u"今日", db::toCp932(s(u"2007年04月09日"))},
        {u"カルテID", db::toCp932(s(u"カルテID: 1234"))}, // as the box shows it
        {u"病院名", db::toCp932(e->control<forms::TextBox>("Text38")->text())},
        {u"入院日", db::toCp932(s(u"2007年03月05日"))},
        {u"退院日", ""},    // no date
        {u"入院形態", "-"}, // the master's "-" row
        {u"性別", "-"},
        {u"主治医①", db::toCp932(s(u"佐藤　一郎"))},
        {u"主治医②", ""}, // no row chosen
        {u"診断名①", db::toCp932(s(u"F20 統合失調症"))},
        {u"一時診断", db::toCp932(s(u"幻覚妄想状態"))},
        {u"年齢", "46"},
        {u"職業", ""},                                         // an empty box is sent empty
        {u"性格", "  "},                                       // blanks are sent as they are
        {u"32条C", "\x81\x9B"},                                // ticked: ○
        {u"介護保険C", ""},                                    // clear
        {u"氏名", "\x8E\x52\x93\x63\x81\x60\x91\xBE\x98\x59"}, // 〜 (U+301C) as 81 60
        {u"家族歴", "\x81\xAC\x93\x63\x89\xC6"},               // 𠮷 has no code: 〓
        {u"備考", "\x81\x94"
                  "BMP=/etc/passwd"}, // never a picture path
        {u"既往歴", "\x81\x94"
                    "WMF=a.wmf"},
        {u"現病歴", "\x88\xEA\x8D\x73\x96\xDA\r\n\x93\xF1\x8D\x73\x96\xDA"}, // lines end in CR LF
    };
    for (const auto& k : cases)
        EXPECT_EQ(t.value(s(k.field), "(not sent)"), k.bytes) << s(k.field).toStdString();
}

TEST_F(Printing, AGrayedCheckBoxIsNotSentSoTheLayoutKeepsItsOwnText) {
    frmInPt* e = openWithEngine();
    e->control<forms::CheckBox>("Check3")->setValue(forms::CheckBox::Grayed);
    print(e, "mnuReportSocial");
    const QByteArrayList names = engine->names();
    EXPECT_EQ(names.count("TV_RepSetText"), 88);
    EXPECT_FALSE(engine->texts().contains(s(u"手帳C")));
    EXPECT_EQ(names.last(), "TV_EndDoc");
}

TEST_F(Printing, UnsavedEditsArePrintedAsTheyStandAndTheRecordStaysUnchanged) {
    frmInPt* e = openWithEngine();
    auto* address = e->control<forms::TextBox>("Text11");
    address->setText(s(u"大阪府大阪市"));
    e->control<forms::DTPicker>("DTPicker6")->setValue(QDate(2008, 3, 5));
    print(e, "mnuReportDischargePlan");
    EXPECT_EQ(engine->texts().value(s(u"住所")), db::toCp932(s(u"大阪府大阪市")));
    EXPECT_EQ(engine->texts().value(s(u"退院日")), db::toCp932(s(u"2008年03月05日")));

    engine->clear();
    address->setText(s(u"京都府"));
    print(e, "mnuReportDischargePlan");
    EXPECT_EQ(engine->texts().value(s(u"住所")), db::toCp932(s(u"京都府")));

    EXPECT_EQ(stored(episode, s(u"住所")).toString(), s(u"横浜市港北区"));
    EXPECT_TRUE(stored(episode, s(u"退院日")).isNull());
    EXPECT_TRUE(e->binder().isChanged()); // the edits are still there to be saved
    EXPECT_TRUE(e->isVisible());
}

TEST_F(Printing, EveryItemPrintsItsOwnLayout) {
    frmInPt* e = openWithEngine();
    QStringList layouts;
    for (const editors::PrintMenuItem& item : editors::inpt::reportMenu()) {
        if (!item.layout)
            continue;
        engine->clear();
        print(e, item.name);
        const QList<QByteArrayList> calls = engine->calls();
        ASSERT_EQ(calls.size(), 93) << item.name;
        EXPECT_EQ(calls[1].at(3), layoutBytes(item.layout));
        layouts.append(QString::fromLatin1(item.layout));
        EXPECT_TRUE(e->mnuReport->findChild<QAction*>(QString::fromLatin1(item.name))->isEnabled());
    }
    EXPECT_EQ(layouts.size(), 20);
    EXPECT_EQ(QSet<QString>(layouts.begin(), layouts.end()).size(), 20);
}

TEST_F(Printing, TheEnginesErrorsEndTheSequenceWhereTheEngineLeavesIt) {
    frmInPt* e = openWithEngine();
    // A job that could not start (no printer): the engine has said so; nothing follows.
    engine->results(12, 0);
    print(e, "mnuReportIhoDis");
    EXPECT_EQ(engine->names(), QByteArrayList{"TV_Start"});

    // A job left open was cancelled by the engine and the new one started (4): printed as usual.
    engine->clear();
    engine->results(4, 0);
    print(e, "mnuReportIhoDis");
    EXPECT_EQ(engine->names().size(), 93);

    // A layout that cannot be opened: the job is cancelled, nothing is filled or shown.
    engine->clear();
    engine->results(0, 18);
    print(e, "mnuReportIhoDis");
    EXPECT_EQ(engine->names(), (QByteArrayList{"TV_Start", "TV_LoadReport", "TV_AbortDoc"}));

    // And the next item prints normally.
    engine->clear();
    engine->results(0, 0);
    print(e, "mnuReportSochiCondition_2");
    EXPECT_EQ(engine->names().size(), 93);
    EXPECT_TRUE(fx.boxes.isEmpty()); // the program adds no message of its own
    EXPECT_TRUE(e->isVisible());
}

// Once the job is open, a play or an end that fails, or a fill that throws, cancels the job where
// the engine left it open and tells the user that the form was not printed; the editor stays.
TEST_F(Printing, AJobThatFailsAfterItsStartIsCancelledAndReported) {
    frmInPt* e = openWithEngine();
    struct Case {
        const char* what;
        int16_t afterPlay, afterEnd;
        bool throwing;
        QByteArrayList tail; // the last calls
        QString message;
    };
    const QString notPrinted = QStringLiteral("帳票を印刷できませんでした（印刷エンジンのエラー ");
    const Case cases[] = {
        {"a play without a layout", 21, 1, false, {"TV_PlayReport", "TV_AbortDoc"}, notPrinted + QStringLiteral("21: ）。")},
        {"a document the queue refused or its file lost", 0, 26, false, {"TV_PlayReport", "TV_EndDoc"},
         notPrinted + QStringLiteral("26: ファイルの作成に失敗しました.）。")},
        {"an end refused while a preview is open", 0, 17, false, {"TV_EndDoc", "TV_AbortDoc"},
         notPrinted + QStringLiteral("17: ）。")},
        {"a fill that throws", 0, 1, true, {"TV_LoadReport", "TV_AbortDoc"},
         QStringLiteral("帳票の項目を用意できなかったため、印刷を取りやめました。\nno such control")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine->clear();
        engine->errors(k.afterPlay, k.afterEnd);
        fx.boxes.clear();
        if (k.throwing)
            editors::PrintOfficialForm(e, QStringLiteral("ReportProf"),
                                       [](const editors::ReportTexts&) { throw std::runtime_error("no such control"); });
        else
            print(e, "mnuReportSocial");
        const QByteArrayList names = engine->names();
        ASSERT_GE(names.size(), 2);
        EXPECT_EQ(names.mid(names.size() - 2), k.tail);
        EXPECT_LE(names.count("TV_AbortDoc"), 1); // never an abort of a job that has ended
        ASSERT_EQ(fx.boxes.size(), 1);
        EXPECT_EQ(fx.boxes[0].text, k.message);
        EXPECT_EQ(fx.boxes[0].style, 16);
        EXPECT_TRUE(e->isVisible());
    }
    engine->errors(0, 1);
}

TEST_F(Printing, AMissingOrUnusableEngineIsReportedAndTheEditorKeepsItsEdits) {
    frmInPt* e = open(episode);
    const QString library = fx.folder.file(QStringLiteral("libtavrin32.so"));
    auto* address = e->control<forms::TextBox>("Text11");
    address->setText(s(u"大阪府"));

    print(e, "mnuReportSocial");
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text,
              QStringLiteral("印刷エンジンが見つからないため、印刷できません。\n") + library);
    EXPECT_EQ(fx.boxes[0].style, 16);

    // A file that is no library.
    QFile junk(library);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    print(e, "mnuReportSocial");
    ASSERT_EQ(fx.boxes.size(), 2);
    // The loader's own words close the message ("…: invalid ELF header" or the like).
    const QString unloadable = QStringLiteral("印刷エンジンを読み込めないため、印刷できません（ファイルが壊れているか、"
                                              "このコンピューターでは使えません）。\n") +
                               library + QLatin1Char('\n');
    EXPECT_TRUE(fx.boxes[1].text.startsWith(unloadable)) << fx.boxes[1].text.toStdString();
    EXPECT_TRUE(fx.boxes[1].text.mid(unloadable.size()).contains(library)) << fx.boxes[1].text.toStdString();

    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(address->text(), s(u"大阪府"));
    EXPECT_TRUE(fx.events.filter(QStringLiteral("end")).isEmpty());

    // Put in place later, the library is found by the next print.
    ASSERT_TRUE(QFile::remove(library));
    engine = std::make_unique<RecordingEngine>(fx.folder.path());
    print(e, "mnuReportSocial");
    EXPECT_EQ(engine->names().size(), 93);
    EXPECT_EQ(engine->texts().value(s(u"住所")), db::toCp932(s(u"大阪府")));
}

TEST_F(Printing, ALibraryLackingAFunctionIsReportedBeforeAnythingIsCalled) {
    frmInPt* e = open(episode);
    RecordingEngine partial(fx.folder.path(), RECORDING_ENGINE_PARTIAL_PATH);
    print(e, "mnuReportSocial");
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text,
              QStringLiteral("印刷エンジンの版が違うため、印刷できません（TV_EndDoc がありません）。\n") +
                  fx.folder.file(QStringLiteral("libtavrin32.so")));
    EXPECT_TRUE(partial.calls().isEmpty());
}

// ---- The outpatient editor ----------------------------------------------------------------------

// Its 80 fields: the inpatient editor's, with the case's start, end, kinds and department in place
// of the admission's dates, form, room and bed, and without the admission's own texts.
const QStringList kOutPtFieldOrder =
    QStringLiteral(
        "今日 病院名 診療科名 病院郵便番号 病院所在地 病院電話番号 カルテID かな 氏名 生年月日 "
        "性別 初診日 入院回数 年齢 郵便番号 住所 電話番号 生保担当者 ケアマネ キーパーソン ワーカー "
        "健康保険 32条C 32条申請日 手帳C 手帳申請日 手帳等級 介護保険C 介護度 特定疾患C "
        "特定疾患内容 障害年金C 障害年金種類 障害年金等級 社会資源 職業 生育歴 性格 身体活動 "
        "社会心理 内服薬 既往歴 家族歴 家族関係 備考 主治医① 主治医② 開始日 終了日 リエゾンC "
        "緩和C 診療科 一時診断 現病歴 現在の治療 カウンセC 心理士 服薬指導C 栄養指導C 診断名① "
        "診断名② 診断名③ 血液検査 脳波検査 レントゲン 心理検査 CT MRI 核医学検査 その他 注意C "
        "注意開始日 来院頻度 注意事項 転帰 扱別 退院計画 退院時処方 退院注意点 退院サービス")
        .split(u' ');

class OutPtPrinting : public Printing {
protected:
    void SetUp() override {
        Printing::SetUp();
        c.execute(
            s(u"UPDATE 患者情報 SET \"32条申請\" = 0, 通院公費申請日 = '2007-01-15', 障害者手帳申請 = 0, "
              u"障害者等級 = 1 WHERE カルテID = 1234"));
        liaison = addEpisode(1234, {{s(u"外入の別"), -1},
                                    {s(u"リエゾン"), -1},
                                    {s(u"初診日"), s(u"2007-02-01")},
                                    {s(u"終診日"), s(u"2007-03-30")},
                                    {s(u"診療科"), 2},
                                    {s(u"緩和SW"), s(u"主婦")}});
    }
    editors::frmOutPt* openOutPtWithEngine() {
        editors::frmOutPt* e = openAs<editors::frmOutPt>(liaison);
        engine = std::make_unique<RecordingEngine>(fx.folder.path());
        return e;
    }

    qlonglong liaison = 0;
};

TEST_F(OutPtPrinting, EachOfTheThreeItemsSendsTheEightyFieldsToItsLayout) {
    ASSERT_EQ(kOutPtFieldOrder.size(), 80);
    expectEachItemSends(openOutPtWithEngine(), editors::outpt::reportMenu(), kOutPtFieldOrder);
}

TEST_F(OutPtPrinting, TheCaseAndTheRowsOfClearHeadsPrintAsTheControlsShowThem) {
    editors::frmOutPt* e = openOutPtWithEngine();
    ASSERT_FALSE(e->control("DTPicker3")->isEnabled());          // 32条申請 clear: its date disabled
    e->control<forms::TextBox>("Text11")->setText(s(u"大阪府")); // not saved
    print(e, "mnuReportInspection");
    const QMap<QString, QByteArray> t = engine->texts();
    const struct {
        const char16_t* field;
        QByteArray bytes;
    } cases[] = {
        {u"開始日", db::toCp932(s(u"2007年02月01日"))},
        {u"終了日", db::toCp932(s(u"2007年03月30日"))},
        {u"診療科", db::toCp932(s(u"救急センター"))},
        {u"リエゾンC", "\x81\x9B"},
        {u"緩和C", ""},
        {u"職業", db::toCp932(s(u"主婦"))}, // the episode's own 緩和SW
        {u"32条C", ""},
        {u"32条申請日", db::toCp932(s(u"2007年01月15日"))}, // disabled, still printed
        {u"手帳等級", "-"},                                 // disabled, still printed
        {u"転帰", ""},                                      // no master row chosen
        {u"年齢", "46"},
        {u"カルテID", db::toCp932(s(u"カルテID: 1234"))},
        {u"病院名", db::toCp932(e->control<forms::TextBox>("Text55")->text())},
        {u"住所", db::toCp932(s(u"大阪府"))},
    };
    for (const auto& k : cases)
        EXPECT_EQ(t.value(s(k.field), "(not sent)"), k.bytes) << s(k.field).toStdString();
    EXPECT_EQ(stored(liaison, s(u"住所")).toString(), s(u"横浜市港北区"));
    EXPECT_TRUE(e->binder().isChanged());

    // A grayed box is not sent.
    engine->clear();
    e->control<forms::CheckBox>("Check16")->setValue(forms::CheckBox::Grayed);
    print(e, "mnuReportGenoEco");
    EXPECT_EQ(engine->names().count("TV_RepSetText"), 79);
    EXPECT_FALSE(engine->texts().contains(s(u"カウンセC")));
}

// ---- The palliative-care editor -----------------------------------------------------------------

// Its 101 fields: the outpatient editor's up to the cautions, the case's own, then the same summary.
const QStringList kKanwaFieldOrder =
    kOutPtFieldOrder.first(74) +
    QStringLiteral(
        "緩和カルテID 緩和麻酔科医 緩和NS 緩和入院日 緩和退院日 緩和依頼医 緩和依頼NS 緩和依頼内容 "
        "緩和告知患者 緩和告知家族 緩和予後 緩和退院有C 緩和退院無C 緩和退院未C 緩和治療方針 "
        "緩和疼痛部位 緩和もと鎮痛 緩和現在鎮痛 緩和精神内容 緩和精神治療 緩和下剤")
        .split(u' ') +
    kOutPtFieldOrder.sliced(74);

class KanwaPrinting : public Printing {
protected:
    void SetUp() override {
        Printing::SetUp();
        c.execute(
            s(u"UPDATE 患者情報 SET 外来初診日 = '2003-07-14', 郵便番号 = '2230061' WHERE カルテID = 1234"));
        palliative = addEpisode(1234, {{s(u"外入の別"), -1},
                                       {s(u"緩和チェック"), -1},
                                       {s(u"初診日"), s(u"2007-02-26")},
                                       {s(u"緩和依頼科入院日"), s(u"2007-02-20")},
                                       {s(u"緩和SW"), s(u"元教員")},
                                       {s(u"緩和退院あり"), -1}});
        e = openAs<editors::frmKanwaPt>(palliative);
        engine = std::make_unique<RecordingEngine>(fx.folder.path());
    }

    qlonglong palliative = 0;
    editors::frmKanwaPt* e = nullptr;
};

TEST_F(KanwaPrinting, EachOfTheEightItemsSendsThe101FieldsToItsLayout) {
    ASSERT_EQ(kKanwaFieldOrder.size(), 101);
    expectEachItemSends(e, editors::kanwa::reportMenu(), kKanwaFieldOrder);
    QStringList layouts;
    for (const editors::PrintMenuItem& item : editors::kanwa::reportMenu())
        if (item.layout)
            layouts.append(QString::fromLatin1(item.layout));
    EXPECT_EQ(layouts, s(u"ReportInspection ReportProf ReportGenoEco ReportKanwaProf_1 ReportKanwaProf_2 "
                         u"ReportKanwaSum_1 ReportKanwaSum_2 ReportKanwaPsySum")
                           .split(u' '));
    // The outpatient editor's fields keep their rules too.
    const QList<editors::ReportField>& outpatient = editors::outpt::reportFields();
    const QList<editors::ReportField>& kanwa = editors::kanwa::reportFields();
    for (qsizetype i = 0; i < outpatient.size(); ++i)
        EXPECT_EQ(kanwa[i < 74 ? i : i + 21].rule, outpatient[i].rule) << s(outpatient[i].name).toStdString();
    // Every name fits a layout's object name.
    for (const QString& name : kKanwaFieldOrder)
        EXPECT_LE(db::toCp932(name).size(), 12) << name.toStdString();
}

TEST_F(KanwaPrinting, TheCaseAndItsFreeTextsPrintAsTheControlsShowThem) {
    e->control<forms::TextBox>("Text60")->setText(s(u"1/2"));
    e->control<forms::MemoBox>("Text65")->setPlainText(s(u"疼痛\n不眠"));
    print(e, "mnuReportKanwaProf_1");
    const QMap<QString, QByteArray> t = engine->texts();
    const struct {
        const char16_t* field;
        QByteArray bytes;
    } cases[] = {
        {u"今日", db::toCp932(s(u"2007年04月09日"))},
        {u"カルテID", db::toCp932(s(u"カルテID: 1234"))},
        {u"病院所在地", db::toCp932(e->control<forms::TextBox>("Text33")->text())},
        {u"郵便番号", "223-0061"},                          // as the box shows it
        {u"初診日", db::toCp932(s(u"2003年07月14日"))},     // the patient's first visit
        {u"開始日", db::toCp932(s(u"2007年02月26日"))},     // the case's own start
        {u"終了日", ""},                                    // no date
        {u"緩和入院日", db::toCp932(s(u"2007年02月20日"))}, // the requesting department's stay
        {u"緩和退院日", ""},
        {u"職業", db::toCp932(s(u"元教員"))}, // from the episode's 緩和SW
        {u"緩和C", "\x81\x9B"},               // the hidden box, ticked: ○
        {u"リエゾンC", ""},
        {u"緩和退院有C", "\x81\x9B"},
        {u"緩和退院無C", ""},
        {u"転帰", ""}, // no row chosen
        {u"年齢", "46"},
        {u"緩和依頼医", "1/2"}, // free text, never a date
        {u"緩和依頼内容", db::toCp932(s(u"疼痛\r\n不眠"))},
    };
    for (const auto& k : cases)
        EXPECT_EQ(t.value(s(k.field), "(not sent)"), k.bytes) << s(k.field).toStdString();
    // Printed as it stands, nothing saved.
    EXPECT_TRUE(stored(palliative, s(u"緩和依頼内容")).isNull());
    EXPECT_TRUE(e->binder().isChanged());

    // A grayed box is not sent: the layout keeps its own text.
    engine->clear();
    e->control<forms::CheckBox>("Check17")->setValue(forms::CheckBox::Grayed);
    print(e, "mnuReportKanwaPsySum");
    QStringList expected = kKanwaFieldOrder;
    expected.removeOne(s(u"緩和退院未C"));
    EXPECT_EQ(engine->sentNames(), expected);
}

// The engine itself, loaded from the program folder: with no print server to ask there is no
// printer, and the engine says so in its own box; the editor stays as it was.
TEST_F(Printing, TheRealEngineReportsAMissingPrinterInItsOwnBox) {
    qputenv("CUPS_SERVER", fx.folder.file(QStringLiteral("no-cups.sock")).toLocal8Bit());
    ASSERT_TRUE(QFile::link(QStringLiteral(TAVRIN32_PATH), fx.folder.file(QStringLiteral("libtavrin32.so"))));
    frmInPt* e = open(episode);
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown.append(box->windowTitle());
            box->close();
        }
    });
    closer.start(20);
    print(e, "mnuReportNinniGI");
    qunsetenv("CUPS_SERVER");
    EXPECT_EQ(shown, QStringList{QStringLiteral("ERROR12 - Tavrine Reports")});
    EXPECT_TRUE(fx.boxes.isEmpty());
    EXPECT_TRUE(e->isVisible());
}

} // namespace
} // namespace editor_tests
