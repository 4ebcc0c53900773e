#pragma once
// The texts the record editors show, in one place so that tests compare against the same strings.

#include <QString>

namespace editors::texts {

// The kinds of patient in the editors' captions.
inline const QString kKindInPt = QStringLiteral("入院中の患者");
inline const QString kKindAllPt = QStringLiteral("すべての患者");
inline const QString kKindOutPt = QStringLiteral("通院中の患者");
inline const QString kKindLiaison = QStringLiteral("コンサルテーションリエゾンの患者");
inline const QString kKindKanwaPt = QStringLiteral("緩和ケアの患者");

// The kind-of-patient label of frmOutPt and frmKanwaPt: neither case box ticked, the liaison box,
// the palliative box.
inline const QString kLabelOutPt = QStringLiteral("通院患者");
inline const QString kLabelLiaison = QStringLiteral("リエゾン患者");
inline const QString kLabelKanwa = QStringLiteral("緩和ケア患者");

// The chart-ID box of the record editors: the number behind its words.
inline const QString kChartIdFormat = QStringLiteral("\"カルテID: \"0");

// Buttons of every record editor.
inline const QString kCommand1 = QStringLiteral("閉じる(Esc)");
inline const QString kCommand2 = QStringLiteral("保存して閉じる");
inline const QString kCommand3 = QStringLiteral("保存する(&S)");

// File menu (frmInPt's captions; the all-patients, outpatient and palliative-care editors write
// the save item with an access key).
inline const QString kMenuFile = QStringLiteral("ファイル(&F)");
inline const QString kMenuFileSave = QStringLiteral("保存する(S)");
inline const QString kMenuFileSaveAllPt = QStringLiteral("保存する(&S)");
inline const QString kMenuFileClose = QStringLiteral("保存して閉じる");
inline const QString kMenuFileExit = QStringLiteral("閉じる(&C)");

// Help menu.
inline const QString kMenuHelp = QStringLiteral("ヘルプ(&H)");
inline const QString kMenuHelpIndex = QStringLiteral("オンラインヘルプ(&I)");
inline const QString kMenuHelpKovLu = QStringLiteral("バージョン情報(&V)");

// Print menu.
inline const QString kMenuReport = QStringLiteral("表示と印刷(&P)");

// Printing an official form without a usable engine library (%1 its path, %2 a function's name).
inline const QString kEngineMissing = QStringLiteral("印刷エンジンが見つからないため、印刷できません。\r%1");
// (%2: the loader's reason)
inline const QString kEngineUnloadable =
    QStringLiteral("印刷エンジンを読み込めないため、印刷できません（ファイルが壊れているか、このコンピュータ"
                   "ーでは使えません）。\r%1\r%2");
inline const QString kEngineIncomplete =
    QStringLiteral("印刷エンジンの版が違うため、印刷できません（%2 がありません）。\r%1");

// A form whose job failed after it started: the engine's code and text (%1, %2), or what stopped
// the filling of its fields (%1). The job has been cancelled; the editor keeps its edits.
inline const QString kPrintFailed =
    QStringLiteral("帳票を印刷できませんでした（印刷エンジンのエラー %1: %2）。");
inline const QString kPrintFillFailed =
    QStringLiteral("帳票の項目を用意できなかったため、印刷を取りやめました。\r%1");

// SaveSizeError: two lines in one box.
inline const QString kSizeLine1 = QStringLiteral("いくつかのデータが定義サイズ超えました。");
inline const QString kSizeLine2 =
    QStringLiteral("ご不便をおかけしますが、作業中のデータは保存されませんでした。");

// The admission-date guard of a discharged episode.
inline const QString kFinishedRecord =
    QStringLiteral("真正性を確保するため、退院済みの場合は再編集できません。新たに再登録して下さい。");

// The start-date guard of a finished liaison or palliative case.
inline const QString kFinishedCase =
    QStringLiteral("真正性を確保するため、終了済みの場合は再編集できません。新たに再登録して下さい。");

// The all-patients editor changing the kind of an episode.
inline const QString kBecomesAdmission =
    QStringLiteral("入院中の患者として再登録します。詳細な情報の編集は各々のモードで行ってください。");
inline const QString kBecomesOutpatient = QStringLiteral(
    "通院（他科入院）中の患者として再登録します。詳細な情報の編集は各々のモードで行ってください。");

// The tips of the data combos whose master lists the settings window edits.
inline constexpr char16_t kTipMaster[] = u"オプションで編集可能";
inline constexpr char16_t kTipDiagnosis[] = u"病名の追加はオプションで可能";
// The tips of the summary's boxes the discharge forms print.
inline constexpr char16_t kTipForPlanAndHistory[] = u"退院療養計画書、退院病歴の印刷に必須";
inline constexpr char16_t kTipForPlan[] = u"退院療養計画書の印刷に必須";

// The tip of the labels beside the date pickers.
inline constexpr char16_t kTipDateExample[] = u"入力例: 1974/7/19";

// The era label's caption before the editor has set it.
inline const QString kEraPlaceholder = QStringLiteral("(昭和49年)");

// frmNewPt: its caption until a name is entered, the kind of patient after it, and the messages of
// the registration pair.
inline const QString kNewPtCaption = QStringLiteral("診療情報の新規登録 - ソルメア （新しい患者）");
inline const QString kKindNewPt = QStringLiteral("新しい患者");
inline const QString kRegisterOutpatient = QStringLiteral("通院（他科入院）中の患者として登録します。");
inline const QString kRegisterInpatient =
    QStringLiteral("入院中の患者として登録します。入院日を必ず記入してください。");
inline const QString kMenuFileSaveNewPt = QStringLiteral("保存する(&S)");
// frmNewPt's registration pair, and the captions of its frame 今回の診療情報, which it lays out
// itself.
inline constexpr char16_t kNewPtOutpatient[] = u"通院患者";
inline constexpr char16_t kNewPtInpatient[] = u"入院患者";
inline constexpr char16_t kNewPtDoctors[] = u"主治医";
inline constexpr char16_t kNewPtAdmissionDate[] = u"入院日";
inline constexpr char16_t kNewPtCaseStart[] = u"開始日";
inline constexpr char16_t kNewPtAdmissionForm[] = u"入院形態";
inline constexpr char16_t kNewPtLiaisonCase[] = u"コンサルテーションリエゾンケースに登録";
inline constexpr char16_t kNewPtRoom[] = u"部屋番号";
inline constexpr char16_t kNewPtPalliativeCase[] = u"緩和ケアケースに登録";
inline constexpr char16_t kNewPtBed[] = u"ベッド番号";
inline constexpr char16_t kNewPtDepartment[] = u"診療科";
inline constexpr char16_t kNewPtProvisionalDiagnosis[] = u"一時診断";
// The tip of the provisional diagnosis, which several forms print.
inline constexpr char16_t kTipProvisionalDiagnosis[] = u"入退院記録、入院時サマリー、退院病歴の印刷に必須";

} // namespace editors::texts
