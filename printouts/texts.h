#pragma once
// The texts the ward printouts show and print, in one place so that tests compare against the
// same strings.

#include <QString>

namespace printouts::texts {

// ---- The frame

// The question before printing: the printout's word, then this.
inline const QString kConfirmSuffix =
    QStringLiteral("を「通常使うプリンタ」で今すぐ印刷を開始します。印刷しますか？");
// The job could not be printed: said once the list window is usable again.
inline const QString kNoPrinter =
    QStringLiteral("「通常使うプリンタ」が設定されていないため、印刷できませんでした。");
inline const QString kPrintRefused =
    QStringLiteral("「通常使うプリンタ」で印刷できませんでした。プリンタの状態を確認して下さい。");

inline const QString kFirstLine = QStringLiteral("■");
inline const QString kRecordDate = QStringLiteral("部外秘（あとで回収します）　記録日: ");
inline const QString kRecordPeriod = QStringLiteral("部外秘（あとで回収します）　記録期間: ");
inline const QString kPeriodJoin = QStringLiteral(" から ");
inline const QString kFooterRule = QStringLiteral("---");
inline const QString kPrinted = QStringLiteral("印刷: ");
inline const QString kProgram = QStringLiteral(" / kovlu v");
inline const QString kNothingWritten = QStringLiteral("記載なし");

// Face names as the printouts set them (mapped to the installed faces by the line printer).
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPGothic = QStringLiteral("ＭＳＰ ゴシック");

// ---- Schedule list (入退院予定一覧)

inline const QString kPlanWord = QStringLiteral("入退院予定一覧");
inline const QString kPlanReserved = QStringLiteral("＜入院予定の患者＞");
inline const QString kPlanReservedNote = QStringLiteral(
    "※ 入院予定の患者が実際に入院したり入院予約を取り消した時は、手動で入院予約をキャンセルして下さい。");
inline const QString kPlanDischarges = QStringLiteral("＜退院予定の患者＞");
inline const QString kPlanDischargesNote =
    QStringLiteral("※ 退院予定の患者が実際に退院した時は、自動的に一覧から消去されます。");
inline const QString kPlanBeds = QStringLiteral("＜ベッド利用状況＞");
inline const QString kPlanTotal = QStringLiteral("総数:");
inline const QString kPlanRoom = QStringLiteral("病室: ");
inline const QString kPersons = QStringLiteral(" 人");
inline const QString kWished = QStringLiteral("(希望)");
inline const QString kPlanned = QStringLiteral("(予定)");

// ---- Weekly admission and discharge record (入退院記録)

inline const QString kRecordWord = QStringLiteral("入退院記録");
inline const QString kRecordAdmitted = QStringLiteral("＜最近入院した患者＞（入院予定は2週間分表示）");
inline const QString kRecordDischarged = QStringLiteral("＜最近退院した患者＞（退院予定は2週間分表示）");
inline const QString kRecordCurrent = QStringLiteral("＜現在入院している患者＞");
inline const QString kRecordCurrentHistory = QStringLiteral("＜現在入院している患者（現病歴つき）＞");

// ---- Weekly case records

inline const QString kLiaisonWord = QStringLiteral("コンサルテーションリエゾンケース記録");
inline const QString kPalliativeWord = QStringLiteral("緩和ケアチームケース記録");
inline const QString kCaseStarted = QStringLiteral("＜最近開始したケース＞（開始予定は2週間分表示）");
inline const QString kCaseFinished = QStringLiteral("＜最近終了したケース＞（終了予定は2週間分表示）");
inline const QString kCaseOngoing = QStringLiteral("＜進行中のケース＞");
inline const QString kCaseOngoingHistory = QStringLiteral("＜進行中のケース（現病歴つき）＞");

} // namespace printouts::texts
