/*
 * Fixes the wording the ward printout tests expect, as inline constants in one namespace, so the
 * test sources that include it share a single definition of each text. The tests compare them with
 * recorded lines and font faces and with text read back from a PDF. Section headings also act as
 * markers: linesBetween looks for a whole line equal to the heading, so one differing character
 * loses the section.
 */
#pragma once
// What the ward printouts show and print, written out: compared with these, a slip in the
// program's own texts fails the tests.

#include <QString>

namespace printout_tests::printed {

inline const QString kNoPrinter =
    QStringLiteral("「通常使うプリンタ」が設定されていないため、印刷できませんでした。");
inline const QString kPrintRefused =
    QStringLiteral("「通常使うプリンタ」で印刷できませんでした。プリンタの状態を確認して下さい。");
// Printed after the last section, so the tests also use it as the end marker of that section.
inline const QString kFooterRule = QStringLiteral("---");
inline const QString kGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
inline const QString kPGothic = QStringLiteral("ＭＳＰ ゴシック");
inline const QString kPlanWord = QStringLiteral("入退院予定一覧");
inline const QString kPlanReserved = QStringLiteral("＜入院予定の患者＞");
inline const QString kPlanReservedNote = QStringLiteral(
    "※ 入院予定の患者が実際に入院したり入院予約を取り消した時は、手動で入院予約をキャンセルして下さい。");
inline const QString kPlanDischarges = QStringLiteral("＜退院予定の患者＞");
inline const QString kPlanDischargesNote =
    QStringLiteral("※ 退院予定の患者が実際に退院した時は、自動的に一覧から消去されます。");
inline const QString kPlanBeds = QStringLiteral("＜ベッド利用状況＞");
inline const QString kRecordWord = QStringLiteral("入退院記録");
inline const QString kRecordAdmitted = QStringLiteral("＜最近入院した患者＞（入院予定は2週間分表示）");
inline const QString kRecordDischarged = QStringLiteral("＜最近退院した患者＞（退院予定は2週間分表示）");
inline const QString kRecordCurrent = QStringLiteral("＜現在入院している患者＞");
inline const QString kRecordCurrentHistory = QStringLiteral("＜現在入院している患者（現病歴つき）＞");
inline const QString kLiaisonWord = QStringLiteral("コンサルテーションリエゾンケース記録");
inline const QString kPalliativeWord = QStringLiteral("緩和ケアチームケース記録");
// The liaison and the palliative record share these case headings; the title word tells the two
// apart.
inline const QString kCaseStarted = QStringLiteral("＜最近開始したケース＞（開始予定は2週間分表示）");
inline const QString kCaseFinished = QStringLiteral("＜最近終了したケース＞（終了予定は2週間分表示）");
inline const QString kCaseOngoing = QStringLiteral("＜進行中のケース＞");
inline const QString kCaseOngoingHistory = QStringLiteral("＜進行中のケース（現病歴つき）＞");

} // namespace printout_tests::printed
