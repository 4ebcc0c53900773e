/*
 * Constant strings for captions, tips, prompts and messages, with one function for the label that
 * contains a number. Being inline, each constant is a single object for the whole program however
 * many files include it. The window tables take their mode labels and the message for an empty
 * chart-ID search from here, while menu captions are written out in the tables themselves.
 */
#pragma once
// The texts the list windows show, in one place so that tests compare against the same strings.

#include <QString>

namespace lists::texts {

// Display modes (window caption and Frame1).
inline const QString kModeInPts = QStringLiteral("入院中の患者");
// The menu entry that chooses a mode has its own caption string, so rewording a label here leaves
// the menu unchanged.
inline const QString kModeDischarged = QStringLiteral("退院済みの患者");
inline const QString kModePlannedDischarge = QStringLiteral("退院予定の患者");
inline const QString kModeOutPts = QStringLiteral("通院（他科入院）中の患者");
inline const QString kModePlannedAdmission = QStringLiteral("入院予定の患者");
inline const QString kModeOngoingLiaison = QStringLiteral("進行中のコンサルテーションリエゾンケース");
inline const QString kModeFinishedLiaison = QStringLiteral("終了済みのコンサルテーションリエゾンケース");
inline const QString kModeOther = QStringLiteral("通院・診断書作成などの患者");
inline const QString kModeOngoingPalliative = QStringLiteral("進行中の緩和ケアケース");
inline const QString kModeFinishedPalliative = QStringLiteral("終了済みの緩和ケアケース");
inline const QString kModeAllPts = QStringLiteral("すべての患者");

// The frame's controls.
inline const QString kGridTip = QStringLiteral("ダブルクリックまたはエンターキーで詳細を表示します");
// Goes with columns whose sort field is empty; in the tables that is 一時診断名 in each window.
inline const QString kNoSortTip = QStringLiteral("並べ替えを適用できません");
inline const QString kLabel1 = QStringLiteral("全症例数");
inline const QString kLabel2 = QStringLiteral("平均年齢");
inline const QString kLabel3 = QStringLiteral("平均在院日数");
inline const QString kOption1 = QStringLiteral("カルテID");
inline const QString kOption2 = QStringLiteral("かな氏名");
inline const QString kFilter = QStringLiteral("検索");
// The key in brackets is only text. Qt makes a mnemonic from an ampersand, so the key itself has
// to be handled elsewhere.
inline const QString kReset = QStringLiteral("再表示(F5)");
inline const QString kClose = QStringLiteral("終了(Esc)");
// 12 gives "症例数: 12 件" and 0 gives "症例数: 0 件"; QString::number adds no thousands separator.
inline QString countLabel(int n) {
    return QStringLiteral("症例数: ") + QString::number(n) + QStringLiteral(" 件");
}
// A number pattern, not finished text: the quoted part is literal and 00.00 asks for two decimals,
// so 45.5 reads 45.50.
inline const QString kAverageAgeFormat = QStringLiteral("\"平均年齢:\" 00.00 歳");
inline const QString kAverageDaysFormat = QStringLiteral("\"平均在院日数:\" 00.00 日");

// Search.
inline const QString kEnterKana = QStringLiteral("検索したい氏名をひらかなで1文字以上入力してください。");
inline const QString kNoKanaMatch = QStringLiteral("該当する患者氏名はありません");
inline const QString kEnterChartId = QStringLiteral("検索したいカルテIDを全て入力してください。");
// Same message as kEnterChartId but written with すべて for 全て. The tables give this one to frmAllPts
// and the other to the remaining two windows.
inline const QString kEnterChartIdAllPts = QStringLiteral("検索したいカルテIDをすべて入力してください。");
inline const QString kNoChartIdMatch = QStringLiteral("該当するカルテIDはありません");
inline const QString kNoSearchResult = QStringLiteral("該当する検索結果は存在しません。");
inline const QString kBadNumber = QStringLiteral("正しい数字で検索してください。");

// Episode deletion.
inline const QString kDeleteQuestion =
    QStringLiteral("この患者の診療情報を削除しますか？診療情報を削除しても患者情報は保持されます。");
// Announces both the deletion and the end of the program, so it suits only a path that does both.
inline const QString kIncompleteEpisode =
    QStringLiteral("不完全な状態で登録されたデータです。削除しますが、エラーのため終了します。");

// Opening a record on a grid without a current row.
inline const QString kNoCurrentData = QStringLiteral("該当するデータは存在しません。");

// New records: the chart-ID box (the inpatient list's prompt ends in the half-width "｡").
inline const QString kNewRecordPrompt =
    QStringLiteral("新規登録したい診療情報のカルテIDを数字のみで入力してください。");
// Differs from kNewRecordPrompt in the last character alone, so the two do not compare equal.
inline const QString kNewRecordPromptInPts =
    QStringLiteral("新規登録したい診療情報のカルテIDを数字のみで入力してください｡");
inline const QString kHalfWidthDigits = QStringLiteral("半角数字で入力してください。");

} // namespace lists::texts
