/*
 * Holds the Japanese wording of the checker and converter windows as shared QString constants,
 * some of them templates whose numbered markers are filled with arg().
 */
#pragma once
// The texts of the database checker and the converters, in one place so tests compare them.

#include <QString>

namespace upgrade::texts {

// Checker.
inline const QString kChecking = QStringLiteral("データベースをチェックしています･･･");
inline const QString kMayTakeTime = QStringLiteral(
    "CPUの性能、LANアダプタの性能、LANの容量などの条件により、しばらく時間がかかる場合があります。");
inline const QString kUnboundVersion = QStringLiteral("ver");
// %1 takes the bare version number: "2.112" reads as "ver2.112".
inline const QString kUpdateQuestion = QStringLiteral("データベースを ver%1 にアップデートしますか？");
inline const QString kUpgradeProgram = QStringLiteral("ソルメアをバージョンアップして下さい。");
inline const QString kConnectionFailed =
    QStringLiteral("データベースの接続に失敗しました。 データベース設定ファイル を編集しますか？");

// Converters.
inline const QString kDescription =
    QStringLiteral("マスタデータベースを v%1 から v%2 に%3。事前にバックアップしてください。");
// The two verbs fit the %3 of kDescription, which supplies the full stop itself.
inline const QString kVerbConvert = QStringLiteral("変換します");
inline const QString kVerbUpdate = QStringLiteral("アップデートします");
// In a Qt button text the ampersand marks the shortcut, here Alt+A.
inline const QString kUpdateButton = QStringLiteral("アップデート(&A)");
inline const QString kCancelButton = QStringLiteral("キャンセル(&C)");
inline const QString kAlreadyUpdated = QStringLiteral("該当データベースはアップデート済みです。");
inline const QString kErrorTitle = QStringLiteral("エラー");

} // namespace upgrade::texts
