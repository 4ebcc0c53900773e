/*
 * Describes the handbook certificate window as data: its controls with their columns, the order in
 * which they are bound, its frames and tabs, and the groups of boxes that exclude one another. The
 * design function joins these with the parts shared between the certificate windows and hands the
 * result to the common window code. The tables refer to each other by control name, so renaming a
 * control means changing it in each table that mentions it. The group tables are read by the
 * window's own click handling.
 */
#include "certificates/tables.h"
#include "certificates/texts.h"

namespace certificates {

namespace {

using editors::ControlSpec;
using K = editors::ControlKind;

// The answers to the eight living-ability questions come from these five captions, four to a
// question. This one is the first answer of all eight.
constexpr char16_t kCan[] = u"自発的にできる";
// Second answer of questions (1) and (2) only. Its columns end in できる援助, as in 食事できる援助, which is
// easily confused with 食事援助, the column of the third answer.
constexpr char16_t kCanAssisted[] = u"自発的にできるが援助が必要";
// Takes the place of the caption above in questions (3) to (8), with columns ending in おおむね.
constexpr char16_t kMostly[] = u"おおむねできるが援助が必要";
// Third answer of all eight questions; its columns are the topic followed by 援助 alone.
constexpr char16_t kWithHelp[] = u"援助があればできる";
// Last answer of all eight questions.
constexpr char16_t kCannot[] = u"できない";

// clang-format off
// Every control but the basic data and the disorders, which the windows share.
const QList<ControlSpec> kControls = {
    // ② 発病から現在までの病歴
    {"Frame5", "Text24", K::Text, u"推定発病年月（自由記載）", u"ころ", u"推定発病時期"},
    {"Frame5", "DTPicker1", K::Date, u"初診年月日（例: 1974/12/1）", nullptr, u"患者情報.外来初診日", nullptr, false, "Label68"},
    {"Frame5", "Text8", K::Memo, nullptr, nullptr, u"病歴および経過など0"},
    // ⑤ 1. 現在の生活環境
    {"Frame2", "Label13", K::Caption, u"1. 現在の生活環境"},
    {"Frame2", "Check91", K::Check, u"入院", nullptr, u"生活環境入院", texts::kTipInpatient},
    {"Frame2", "Check92", K::Check, u"入所", nullptr, u"生活環境入所", texts::kTipInFacility, true},
    {"Frame2", "Text18", K::Text, u"（施設名", u"）", u"生活環境入所名", nullptr, true},
    {"Frame2", "Check93", K::Check, u"在宅", nullptr, u"生活環境在宅", texts::kTipAtHome, true},
    {"Frame2", "Check94", K::Check, u"その他", nullptr, u"生活環境その他", nullptr, true},
    {"Frame2", "Text19", K::Text, u"(", u"）", u"生活環境その他名", nullptr, true},
    // ⑤ 2. 日常生活能力の判定
    {"Frame2", "Label15", K::Caption, u"2. 日常生活能力の判定"},
    {"Frame2", "Label36", K::Caption, u"(1)　適切な食事摂取"},
    {"Frame2", "Check34", K::Check, kCan, nullptr, u"食事できる"},
    {"Frame2", "Check35", K::Check, kCanAssisted, nullptr, u"食事できる援助", nullptr, true},
    {"Frame2", "Check36", K::Check, kWithHelp, nullptr, u"食事援助", nullptr, true},
    {"Frame2", "Check37", K::Check, kCannot, nullptr, u"食事できない", nullptr, true},
    {"Frame2", "Label37", K::Caption, u"(2)　身辺の清潔保持"},
    {"Frame2", "Check38", K::Check, kCan, nullptr, u"清潔できる"},
    {"Frame2", "Check39", K::Check, kCanAssisted, nullptr, u"清潔できる援助", nullptr, true},
    {"Frame2", "Check40", K::Check, kWithHelp, nullptr, u"清潔援助", nullptr, true},
    {"Frame2", "Check45", K::Check, kCannot, nullptr, u"清潔できない", nullptr, true},
    {"Frame2", "Label38", K::Caption, u"(3)　金銭管理と買物"},
    {"Frame2", "Check46", K::Check, kCan, nullptr, u"金銭できる"},
    {"Frame2", "Check47", K::Check, kMostly, nullptr, u"金銭おおむね", nullptr, true},
    {"Frame2", "Check48", K::Check, kWithHelp, nullptr, u"金銭援助", nullptr, true},
    {"Frame2", "Check49", K::Check, kCannot, nullptr, u"金銭できない", nullptr, true},
    {"Frame2", "Label39", K::Caption, u"(4)　通院と服薬"},
    {"Frame2", "Check57", K::Check, u"必要である", nullptr, u"通院要不要", nullptr, true},
    {"Frame2", "Check50", K::Check, kCan, nullptr, u"通院できる"},
    {"Frame2", "Check53", K::Check, kMostly, nullptr, u"通院おおむね", nullptr, true},
    {"Frame2", "Check54", K::Check, kWithHelp, nullptr, u"通院援助", nullptr, true},
    {"Frame2", "Check55", K::Check, kCannot, nullptr, u"通院できない", nullptr, true},
    {"Frame2", "Label40", K::Caption, u"(5)　他人との意思伝達・対人関係"},
    {"Frame2", "Check58", K::Check, kCan, nullptr, u"対人できる"},
    {"Frame2", "Check59", K::Check, kMostly, nullptr, u"対人おおむね", nullptr, true},
    {"Frame2", "Check60", K::Check, kWithHelp, nullptr, u"対人援助", nullptr, true},
    {"Frame2", "Check66", K::Check, kCannot, nullptr, u"対人できない", nullptr, true},
    {"Frame2", "Label41", K::Caption, u"(6)　身辺の安全保持・危機対応"},
    {"Frame2", "Check67", K::Check, kCan, nullptr, u"安全できる"},
    {"Frame2", "Check68", K::Check, kMostly, nullptr, u"安全おおむね", nullptr, true},
    {"Frame2", "Check69", K::Check, kWithHelp, nullptr, u"安全援助", nullptr, true},
    {"Frame2", "Check70", K::Check, kCannot, nullptr, u"安全できない", nullptr, true},
    {"Frame2", "Label42", K::Caption, u"(7)　社会的手続きや公共施設の利用"},
    {"Frame2", "Check75", K::Check, kCan, nullptr, u"社会できる"},
    {"Frame2", "Check76", K::Check, kMostly, nullptr, u"社会おおむね", nullptr, true},
    {"Frame2", "Check77", K::Check, kWithHelp, nullptr, u"社会援助", nullptr, true},
    {"Frame2", "Check78", K::Check, kCannot, nullptr, u"社会できない", nullptr, true},
    {"Frame2", "Label16", K::Caption, u"(8)　趣味・娯楽への関心、文化的社会活動への参加"},
    {"Frame2", "Check79", K::Check, kCan, nullptr, u"参加できる"},
    {"Frame2", "Check80", K::Check, kMostly, nullptr, u"参加おおむね", nullptr, true},
    {"Frame2", "Check84", K::Check, kWithHelp, nullptr, u"参加援助", nullptr, true},
    {"Frame2", "Check85", K::Check, kCannot, nullptr, u"参加できない", nullptr, true},
    // ⑤ 3. 日常生活能力の程度 (the grade guide below them is built by the window)
    {"Frame8", "Label12", K::Caption, u"3. 日常生活能力の程度"},
    {"Frame8", "Label23", K::Caption, u"(1)"},
    {"Frame8", "Check86", K::Check, u"精神障害を認めるが、日常生活及び社会生活は普通にできる。", nullptr, u"程度1", nullptr, true},
    {"Frame8", "Label25", K::Caption, u"(2)"},
    {"Frame8", "Check87", K::Check, u"精神障害を認め、日常生活又は社会生活に一定の制限を受ける。", nullptr, u"程度2", nullptr, true},
    {"Frame8", "Label29", K::Caption, u"(3)"},
    {"Frame8", "Check88", K::Check, u"精神障害を認め、日常生活に著しい制限を受けており、時に応じて援助を必要とする。", nullptr, u"程度3", nullptr, true},
    {"Frame8", "Label43", K::Caption, u"(4)"},
    {"Frame8", "Check89", K::Check, u"精神障害を認め、日常生活に著しい制限を受けており、常時援助を必要とする。", nullptr, u"程度4", nullptr, true},
    {"Frame8", "Label44", K::Caption, u"(5)"},
    {"Frame8", "Check90", K::Check, u"精神障害を認め、身の回りのことはほとんどできない。", nullptr, u"程度5", nullptr, true},
    // 病状と保健福祉
    {"Frame3", "Text17", K::Memo, nullptr, nullptr, u"状態の程度0", texts::kTipEpilepsy},
    {"Frame4", "Text21", K::Memo, nullptr, nullptr, u"福祉サービス"},
    {"Frame6", "Text22", K::Memo, nullptr, nullptr, u"備考0"},
    {"Frame7", "Text23", K::Text, nullptr, nullptr, u"医師氏名0", texts::kTipSelfSigned},
    {"Frame7", "Check28", K::Check, u"精神保健指定医", nullptr, u"指定医"},
    {"Frame7", "Check29", K::Check, u"精神障害の診断又は治療に従事する医師", nullptr, u"従事する医師"},
    {"Frame7", "Check30", K::Check, u"その他の医師", nullptr, u"他の医師"},
};
// clang-format on

const QList<const char*> kBindBefore = {"Text1", "Text2",  "DTPicker2",  "DataCombo3",
                                        "Text4", "Text5",  "DataCombo1", "DataCombo2",
                                        "Text6", "Text24", "DTPicker1",  "Text8"};
// Binding goes by these names, so a new control with a column needs an entry here or in
// kBindBefore besides its row in kControls. Check91 to Check94 stand before Text18 and Text19 for
// a reason: a change of those boxes can empty the two texts, and binding the texts afterwards puts
// the record's values in last.
const QList<const char*> kBindAfter = {
    "Check91", "Check92", "Check93", "Check94", "Text18",  "Text19",  "Check34", "Check35", "Check36",
    "Check37", "Check38", "Check39", "Check40", "Check45", "Check46", "Check47", "Check48", "Check49",
    "Check57", "Check50", "Check53", "Check54", "Check55", "Check58", "Check59", "Check60", "Check66",
    "Check67", "Check68", "Check69", "Check70", "Check75", "Check76", "Check77", "Check78", "Check79",
    "Check80", "Check84", "Check85", "Check86", "Check87", "Check88", "Check89", "Check90", "Text17",
    "Text21",  "Text22",  "Text23",  "Check28", "Check29", "Check30"};

} // namespace

// Built at the first call and then kept for the life of the program. The windows hold a reference
// to it, so it must not be a temporary.
const CertificateDesign& frmWelfareDesign() {
    static const CertificateDesign d = [] {
        CertificateDesign c;
        c.objectName = QStringLiteral("frmWelfare");
        c.title = texts::kTitleWelfare;
        // The position in this list is the tab number used below: 0 is 病名と病歴 and 4 is 病状と保健福祉.
        c.tabs = {QStringLiteral("病名と病歴"), QStringLiteral("現在の状態像"),
                  QStringLiteral("生活能力の判定"), QStringLiteral("生活能力の程度"),
                  QStringLiteral("病状と保健福祉")};
        c.firstTab = 0;
        // The first number is the tab and the second counts the frames within it from 0. Tab 1 has
        // no entry because its one frame, Frame10, comes from the conditions below. Frame2 and
        // Frame8 carry the same caption, as one section of the certificate runs over two tabs.
        c.frames = {
            {0, 0, "Frame1", u"基本情報"},
            {0, 1, "Frame11", u"① 病名"},
            {0, 2, "Frame5", u"② 発病から現在までの病歴"},
            {2, 0, "Frame2", texts::kLivingAbility},
            {3, 0, "Frame8", texts::kLivingAbility},
            {4, 0, "Frame3", u"④ 病状・状態像の具体的程度、症状等"},
            {4, 1, "Frame4", u"⑥ 現在の精神保健福祉サービスの利用状況"},
            {4, 2, "Frame6", u"⑦ 備考"},
            {4, 3, "Frame7", u"診断医師名"},
        };
        // The birth date is DTPicker2 in this window, since DTPicker1 is the first-visit date. The
        // name given to basicData has to agree with birthPicker, kBindBefore and the era pair
        // below.
        c.controls = QList<ControlSpec>{shared::keyBox()} + shared::basicData("DTPicker2") +
                     shared::address() + shared::diagnoses("Frame11") + kControls;
        c.lookups = shared::lookups();
        // The leading 1 is the tab. The labels are matched to the condition groups by position,
        // Label20 to (1) and Label32 to (10), so their number and order must follow the group
        // table.
        c.conditions = {1,
                        "Frame10",
                        u"③ 現在の病状、状態像等",
                        {"Label20", "Label21", "Label22", "Label24", "Label26", "Label27", "Label28",
                         "Label30", "Label31", "Label32"}};
        // The condition groups are bound between these two lists, each head ahead of its members.
        c.bindBeforeGroups = kBindBefore;
        c.bindAfterGroups = kBindAfter;
        // Compared with the control names during binding and with the picker at each change, to
        // decide when the age is shown again.
        c.birthPicker = "DTPicker2";
        // Each picker with the label that shows its era; Label68 is the one named in the DTPicker1
        // row of kControls.
        c.eraPairs = {{"DTPicker1", "Label68"}, {"DTPicker2", "Label7"}};
        c.inputModes = shared::inputModes();
        // The addresses are stored, not copies, so both lists must last as long as the design. A
        // menu that is set also keeps the window's full file and help menus.
        c.reportMenu = &reportMenuWelfare();
        c.reportFields = &reportFieldsWelfare();
        c.size = QSize(800, 680); // the public-funding window's
        return c;
    }();
    return d;
}

namespace welfare {

// No box is in two groups, so a tick clears boxes of one group at most. Check57, which says
// whether visits are needed, is left out on purpose of the rule: it can be ticked together with
// any of the four answers to question (4). Each name must belong to a check box of the design, as
// the window connects to all of them.
const QList<QList<const char*>>& oneOfGroups() {
    static const QList<QList<const char*>> g = {
        {"Check91", "Check92", "Check93", "Check94"},
        {"Check34", "Check35", "Check36", "Check37"},
        {"Check38", "Check39", "Check40", "Check45"},
        {"Check46", "Check47", "Check48", "Check49"},
        {"Check50", "Check53", "Check54", "Check55"},
        {"Check58", "Check59", "Check60", "Check66"},
        {"Check67", "Check68", "Check69", "Check70"},
        {"Check75", "Check76", "Check77", "Check78"},
        {"Check79", "Check80", "Check84", "Check85"},
        {"Check86", "Check87", "Check88", "Check89", "Check90"},
        {"Check28", "Check29", "Check30"},
    };
    return g;
}

// For each living-environment box, the texts that do not belong to it and are emptied when it is
// ticked. Text18 goes with Check92 and Text19 with Check94, so each of these keeps its own text,
// while Check91 and Check93 have none and empty both. Removing a tick empties nothing.
const QList<Emptying>& livingEnvironmentTexts() {
    static const QList<Emptying> e = {
        {"Check91", {"Text18", "Text19"}},
        {"Check92", {"Text19"}},
        {"Check93", {"Text18", "Text19"}},
        {"Check94", {"Text18"}},
    };
    return e;
}

} // namespace welfare

} // namespace certificates
