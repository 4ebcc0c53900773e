// Printing official forms from the inpatient and outpatient editors, through a recording stand-in
// for the engine library placed in the program folder: the call sequence and its arguments, the 89
// and 80 fields and their value rules as bytes, the engine's error paths, and a missing or unusable
// library.

#include "editors/editorfixture.h"
#include "editors/recordingengine.h"

#include "editors/frminpt_tables.h"
#include "editors/frmoutpt.h"
#include "editors/frmoutpt_tables.h"
#include "editors/officialform.h"
#include "editors/printengine.h"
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

namespace editor_tests {
namespace {

using editors::frmInPt;

QString s(const char16_t* t) {
    return QString::fromUtf16(t);
}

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

TEST_F(Printing, AMissingOrUnusableEngineIsReportedAndTheEditorKeepsItsEdits) {
    frmInPt* e = open(episode);
    const QString library = fx.folder.file(QStringLiteral("libtavrin32.so"));
    auto* address = e->control<forms::TextBox>("Text11");
    address->setText(s(u"大阪府"));

    print(e, "mnuReportSocial");
    ASSERT_EQ(fx.boxes.size(), 1);
    EXPECT_EQ(fx.boxes[0].text, QStringLiteral("印刷エンジンが見つからないため、印刷できません。\n") + library);
    EXPECT_EQ(fx.boxes[0].style, 16);

    // A file that is no library.
    QFile junk(library);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    print(e, "mnuReportSocial");
    ASSERT_EQ(fx.boxes.size(), 2);
    EXPECT_EQ(fx.boxes[1].text, QStringLiteral("印刷エンジンを読み込めないため、印刷できません（ファイルが壊れているか、"
                                                "このコンピューターでは使えません）。\n") +
                                     library);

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
    EXPECT_EQ(fx.boxes[0].text, QStringLiteral("印刷エンジンの版が違うため、印刷できません（TV_EndDoc がありません）。\n") +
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
    void TearDown() override {
        delete outPt_.data();
        Printing::TearDown();
    }
    editors::frmOutPt* openOutPtWithEngine() {
        outPt_ = new editors::frmOutPt;
        outPt_->load(liaison);
        outPt_->show();
        engine = std::make_unique<RecordingEngine>(fx.folder.path());
        return outPt_;
    }

    qlonglong liaison = 0;

private:
    QPointer<editors::frmOutPt> outPt_;
};

TEST_F(OutPtPrinting, EachOfTheThreeItemsSendsTheEightyFieldsToItsLayout) {
    editors::frmOutPt* e = openOutPtWithEngine();
    for (const editors::PrintMenuItem& item : editors::outpt::reportMenu()) {
        SCOPED_TRACE(item.name);
        engine->clear();
        print(e, item.name);
        const QList<QByteArrayList> calls = engine->calls();
        ASSERT_EQ(calls.size(), 2 + 80 + 2);
        EXPECT_EQ(calls[0].first(), "TV_Start");
        EXPECT_EQ(calls[1], (QByteArrayList{"TV_LoadReport", "0", "0", layoutBytes(item.layout)}));
        EXPECT_EQ(engine->sentNames(), kOutPtFieldOrder);
        EXPECT_EQ(calls[82], QByteArrayList{"TV_PlayReport"});
        EXPECT_EQ(calls[83], QByteArrayList{"TV_EndDoc"});
    }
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
