/*
 * Describes the windows frm32New and frmJiritsu as CertificateDesign values: tabs, frames,
 * controls with their columns, lookups and binding order. Control names tie the parts together, so
 * a name in a binding list, lookup or era pair must match a control row, and a control's frame
 * must be among the design's frames. The frmJiritsu design starts as a copy of the frm32New one
 * and replaces only what differs, so a change to the first reaches the second unless it is
 * overwritten there. Designs are built once, at the first call, from the constant lists here,
 * which must be initialized by then.
 */
#include "certificates/tables.h"

#include "certificates/statements.h"
#include "certificates/texts.h"

namespace certificates {

namespace {

using editors::ControlSpec;
using editors::FrameSpec;
using K = editors::ControlKind;

// ---- frm32New and frmJiritsu ------------------------------------------------------------------

// clang-format off
// Every control of frm32New but those of 基本情報 and 診断医師名, which frmJiritsu places apart.
const QList<ControlSpec> kCommon32New = {
    // ② 発病から現在までの病歴
    {"Frame5", "Text24", K::Text, u"推定発病年月（自由記載）", u"ころ", u"推定発病時期"},
    {"Frame5", "Text8", K::Memo, nullptr, nullptr, u"病歴および経過など0"},
    // ④ ③の病状・状態像等の具体的程度、症状等
    {"Frame3", "Check29", K::Check, u"その病状、状態像等が精神病、あるいはそれと同等の病態にあり、持続するか、あるいは消長を繰り返す。", nullptr, u"病状の持続"},
    {"Frame3", "Check30", K::Check, u"精神作用物質の乱用又は依存からの脱却のため、通院治療を自ら希望している。", nullptr, u"自ら希望"},
    {"Frame3", "Check34", K::Check, u"上記のいずれにも該当しない。", nullptr, u"病状その他"},
    {"Frame3", "Text18", K::Memo, nullptr, nullptr, u"状態の程度0"},
    // ⑤ 現在の治療内容
    {"Frame2", "Check28", K::Check, u"訪問看護の指示をしている。", nullptr, u"訪問看護指示", texts::kTipHomeNursing},
    {"Frame2", "Text19", K::Memo, u"投薬内容", nullptr, u"投薬内容", texts::kTipMedication},
    {"Frame2", "Text17", K::Memo, u"精神療法等", nullptr, u"精神療法"},
    // ⑥ 今後の治療方針
    {"Frame4", "Check35", K::Check, u"継続的な通院による精神療法や薬物療法を必要とする。", nullptr, u"継続治療が必要"},
    {"Frame4", "Check36", K::Check, u"上記に該当しない。", nullptr, u"治療方針その他"},
    {"Frame4", "Text20", K::Memo, nullptr, nullptr, u"治療方針"},
    // ⑦ and ⑧
    {"Frame8", "Text21", K::Memo, nullptr, nullptr, u"福祉サービス"},
    {"Frame9", "Text22", K::Memo, nullptr, nullptr, u"備考0"},
};
// clang-format on

const ControlSpec kDoctor = {
    "Frame10", "Text23", K::Text, nullptr, nullptr, u"医師氏名0", texts::kTipSelfSigned};

// Controls bound ahead of the boxes of the ③ groups. Text25, the age, is in neither binding list
// because its control row has no column.
const QList<const char*> kBind32NewBefore = {"Text1", "Text2",  "DTPicker1",  "DataCombo3",
                                             "Text4", "Text5",  "DataCombo1", "DataCombo2",
                                             "Text6", "Text24", "Text8"};
// Controls bound after the groups. This is not the order on the screen: Check28 stands above
// Text19 and Text17 in Frame2 but is bound after them.
const QList<const char*> kBind32NewAfter = {"Check29", "Check30", "Check34", "Text18",  "Text19",
                                            "Text17",  "Check28", "Check35", "Check36", "Text20",
                                            "Text21",  "Text22",  "Text23"};

// Ten labels, as many as there are condition groups in ③.
const QList<const char*> kNumbers32New = {"Label3",  "Label14", "Label15", "Label16", "Label17",
                                          "Label18", "Label19", "Label21", "Label22", "Label26"};
const char16_t kConditionCaption[] = u"③ 現在の病状、状態像等";

} // namespace

namespace shared {

// The column carries its table name because the joined record has カルテID twice, once from 患者情報 and
// once from the certificate table. The box has no frame, and OpenCertificateEditor writes the
// chart ID into it, so a design can't do without it.
ControlSpec keyBox() {
    return {nullptr, "Text1", K::Text, nullptr, nullptr, u"患者情報.カルテID"};
}

// Only the picker's name varies; the era label is Label7 in any case, and a design's era pair has
// to join these same two names.
QList<ControlSpec> basicData(const char* birthPicker) {
    return {
        {"Frame1", "Text2", K::Text, u"氏名", nullptr, u"患者情報.氏名"},
        {"Frame1", birthPicker, K::Date, u"生年月日", nullptr, u"患者情報.生年月日", nullptr, true, "Label7"},
        {"Frame1", "Text25", K::Age, nullptr, u"歳", nullptr, nullptr, true},
        {"Frame1", "DataCombo3", K::Combo, u"性別", nullptr, u"患者情報.性別", texts::kTipMaster, true},
    };
}

QList<ControlSpec> address() {
    return {
        {"Frame1", "Text4", K::Text, u"住所", nullptr, u"患者情報.郵便番号"},
        {"Frame1", "Text5", K::Text, nullptr, nullptr, u"患者情報.住所", nullptr, true},
    };
}

QList<ControlSpec> diagnoses(const char* frame) {
    return {
        {frame, "DataCombo1", K::Combo, u"(1)　主たる精神障害", nullptr, u"主精神障害", texts::kTipDiagnosis},
        {frame, "DataCombo2", K::Combo, u"(2)　従たる精神障害", nullptr, u"従精神障害", texts::kTipDiagnosis},
        {frame, "Text6", K::Text, u"(3)　身体合併症", nullptr, u"身体合併症"},
    };
}

const QList<ime::BoxMode>& inputModes() {
    // A text box without a row here takes Japanese input, so a new box for digits needs its own
    // row with Off.
    static const QList<ime::BoxMode> m = {
        {"Text1", ime::Mode::Untouched}, // the hidden key
        {"Text2", ime::Mode::Untouched}, // the name, edited in the record editors
        {"Text4", ime::Mode::Off},       // the postal code
        {"Text25", ime::Mode::Off},      // the age
    };
    return m;
}

const QList<editors::Lookup>& lookups() {
    // Each row gives the combo, its query, the column that is stored and the column that is shown.
    // 診断 is not a table column but is composed in kDiagnoses: code F20 and name うつ病 would show as
    // "F20 うつ病", and a null code leaves just a space before the name.
    static const QList<editors::Lookup> l = {
        {"DataCombo3", sql::kSexes, u"性別ID", u"性別"},
        {"DataCombo1", sql::kDiagnoses, u"診断ID", u"診断"},
        {"DataCombo2", sql::kDiagnoses, u"診断ID", u"診断"},
    };
    return l;
}

} // namespace shared

using namespace shared;

const CertificateDesign& frm32NewDesign() {
    static const CertificateDesign d = [] {
        CertificateDesign c;
        c.objectName = QStringLiteral("frm32New");
        c.title = texts::kTitle32New;
        c.tabs = {QStringLiteral("病名と病歴"), QStringLiteral("現在の状態像"), QStringLiteral("病状と治療"),
                  QStringLiteral("保健福祉と備考")};
        c.firstTab = 0;
        // Each row starts with the zero-based tab and the place within it: {3, 2, "Frame9"} is the
        // third frame on 保健福祉と備考. No row has tab 1, because its frame comes from the conditions
        // below.
        c.frames = {
            {0, 0, "Frame1", u"基本情報"},
            {0, 1, "Frame6", u"① 病名"},
            {0, 2, "Frame5", u"② 発病から現在までの病歴"},
            {2, 0, "Frame3", u"④ ③の病状・状態像等の具体的程度、症状等"},
            {2, 1, "Frame2", u"⑤ 現在の治療内容"},
            {3, 0, "Frame4", u"⑥ 今後の治療方針"},
            {3, 1, "Frame8", u"⑦ 現在の精神保健福祉サービスの利用状況"},
            {3, 2, "Frame9", u"⑧ 備考"},
            {3, 3, "Frame10", u"診断医師名"},
        };
        c.controls = QList<ControlSpec>{keyBox()} + basicData("DTPicker1") + address() + diagnoses("Frame6") +
                     kCommon32New + QList<ControlSpec>{kDoctor};
        c.lookups = lookups();
        // The ③ groups get Frame7 on tab 1, 現在の状態像.
        c.conditions = {1, "Frame7", kConditionCaption, kNumbers32New};
        c.bindBeforeGroups = kBind32NewBefore;
        c.bindAfterGroups = kBind32NewAfter;
        c.birthPicker = "DTPicker1";
        c.eraPairs = {{"DTPicker1", "Label7"}};
        c.inputModes = shared::inputModes();
        c.reportMenu = &reportMenu32New();
        c.reportFields = &reportFields32New();
        c.size = QSize(800, 680);
        return c;
    }();
    return d;
}

const CertificateDesign& frmJiritsuDesign() {
    static const CertificateDesign d = [] {
        // A copy, so the assignments below leave frm32New's design alone. Title, lookups,
        // conditions, binding lists, era pair, input modes and size are kept as copied; the
        // binding lists still fit because all the controls they name are placed again below.
        CertificateDesign c = frm32NewDesign();
        c.objectName = QStringLiteral("frmJiritsu");
        // The first four tabs must keep their positions: the copied conditions still point to tab
        // 1.
        c.tabs = {QStringLiteral("病名と病歴"), QStringLiteral("現在の状態像"),
                  QStringLiteral("病状と治療"), QStringLiteral("保健福祉と備考"),
                  QStringLiteral("基本情報"),   QStringLiteral("傷病に関する意見・特別な医療"),
                  QStringLiteral("Tab 6")};
        // Opens on 基本情報, the fifth tab, which holds Frame1 here.
        c.firstTab = 4;
        c.frames = {
            {0, 0, "Frame6", u"① 病名"},
            {0, 1, "Frame5", u"② 発病から現在までの病歴"},
            {2, 0, "Frame3", u"④ ③の病状・状態像等の具体的程度、症状等"},
            {2, 1, "Frame2", u"⑤ 現在の治療内容"},
            {3, 0, "Frame4", u"⑥ 今後の治療方針"},
            {3, 1, "Frame8", u"⑦ 現在の精神保健福祉サービスの利用状況"},
            {3, 2, "Frame9", u"⑧ 備考"},
            {4, 0, "Frame1", u"基本情報"},
        };
        ControlSpec doctor = kDoctor;
        // This layout has no Frame10, so the physician's box moves; its name and column stay, and
        // with them its binding.
        doctor.frame = "Frame1";
        // In frm32New the caption of Frame10 names the box; among the other controls of Frame1 it
        // needs a label of its own.
        doctor.label = u"医師氏名";
        // clang-format off
        c.controls = QList<ControlSpec>{keyBox()} + basicData("DTPicker1") + QList<ControlSpec>{
            {"Frame1", "Label5", K::Caption, u"住所"},
            {"Frame1", "Text4", K::Text, u"〒", nullptr, u"患者情報.郵便番号", nullptr, true},
            {"Frame1", "Text5", K::Text, nullptr, nullptr, u"患者情報.住所", nullptr, true},
            {"Frame1", "Label11", K::Caption, u"本意見書がサービス利用計画作成に利用されることに同意する。"},
            doctor,
            // Inputs that nothing stores.
            {"Frame1", "DTPicker2", K::Date, u"(1) 最終診察日"},
            {"Frame1", "Label27", K::Caption, u"(2) 意見書作成回数"},
            {"Frame1", "Check37", K::Check, u"初回", nullptr, nullptr, nullptr, true},
            {"Frame1", "Check38", K::Check, u"2回目以上", nullptr, nullptr, nullptr, true},
            {"Frame1", "Label28", K::Caption, u"(3) 他科受診の有無"},
            {"Frame1", "Check39", K::Check, u"有", nullptr, nullptr, nullptr, true},
            {"Frame1", "Check40", K::Check, u"無", nullptr, nullptr, nullptr, true},
        } + diagnoses("Frame6") + kCommon32New;
        // clang-format on
        c.reportMenu = nullptr;
        // The copied pointer would otherwise still lead to frm32New's fields; with the menu
        // cleared as well, this design has no print part.
        c.reportFields = nullptr;
        return c;
    }();
    return d;
}

} // namespace certificates
