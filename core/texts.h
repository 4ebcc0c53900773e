#pragma once
// The texts the core windows show, in one place so that tests compare against the same strings.

#include <QString>

namespace core::texts {

// Product title: captions of the main menu and of every message box without a title of its own.
inline const QString kProductTitle = QStringLiteral("ソルメア");
inline const QString kCaptionSuffix = QStringLiteral(" - ソルメア");

// The message of FatalErrorExit: two lines in one box.
inline const QString kFatalLine1 = QStringLiteral("問題が発生したため、ソルメアを終了します。");
inline const QString kFatalLine2 = QStringLiteral("ご不便をおかけして申し訳ありません。");

// The report of an error that reached no handler: "実行時エラー '<number>':", an empty line, the text.
inline const QString kUnhandledError = QStringLiteral("実行時エラー '%1':");

// A write that could not get the database file in time because another PC reads or writes it:
// the window and what was typed stay for another try.
inline const QString kFileBusy =
    QStringLiteral("データベースのファイルを他の端末が使用中のため、書き込めませんでした。\r"
                   "入力した内容はそのまま残っています。しばらく待ってから、もう一度お試しください。");
// The same, where nothing had been typed: a deletion, a maintenance step.
inline const QString kFileBusyNothingChanged =
    QStringLiteral("データベースのファイルを他の端末が使用中のため、書き込めませんでした。\r"
                   "何も変更していません。しばらく待ってから、もう一度お試しください。");
// A window that could not take the file to open.
inline const QString kFileBusyNotOpened =
    QStringLiteral("データベースのファイルを他の端末が使用中のため、開けませんでした。\r"
                   "しばらく待ってから、もう一度お試しください。");
// The new-record editor that could not open after its patient and episode were written.
inline const QString kFileBusyNewRecordNotOpened =
    QStringLiteral("新しい記録は一覧に追加しましたが、データベースのファイルを他の端末が使用中のため、"
                   "入力画面を開けませんでした。\r"
                   "しばらく待ってから、一覧からその記録を開いてください。");
// Compaction, restore or backup on a disk without room: the database is as it was.
inline const QString kDiskFull = QStringLiteral(
    "ディスクの空き容量が足りないため、処理できませんでした。データベースは何も変更されていません。\r"
    "不要なファイルを削除して空き容量を増やしてから、もう一度お試しください。");

// Fixed captions of the tool windows.
inline const QString kCaptionAbout = QStringLiteral("バージョン情報");
inline const QString kCaptionOptions = QStringLiteral("初期設定 - ソルメア");
inline const QString kCaptionBackup = QStringLiteral("保存／復元 - ソルメア");
inline const QString kCaptionOptimization = QStringLiteral("最適化 - ソルメア");
inline const QString kCaptionConvCheck = QStringLiteral("データベースチェッカー - ソルメア");
inline const QString kCaptionStat = QStringLiteral("簡易診断集計 - ソルメア");
inline const QString kCaptionUpdater = QStringLiteral("データベースアップデータ");

// Online help: the page on the product's web site whose host kovlu.conf gives.
inline const QString kHelpPage = QStringLiteral("wikka.php?wakka=KovLUHelp");

// Versions.
inline const QString kDatabaseVersionLabel = QStringLiteral("データベース ver");
inline const QString kProgramVersionLabel = QStringLiteral("実行ファイル ver");
inline const QString kUnboundVersion = QStringLiteral("0.0.0");

// Main menu. The blank inside the three list captions is a full-width space.
inline const QString kSelectorPictureTip =
    QStringLiteral("クリックするとおしらせを表示します。もう一度クリックすると元に戻ります。");
inline const QString kSelectorInPts = QStringLiteral("入院中の患者　一覧");
inline const QString kSelectorInPtsTip = QStringLiteral("精神科入退院業務の支援");
inline const QString kSelectorOutPts = QStringLiteral("通院（他科入院）中の患者　一覧");
inline const QString kSelectorOutPtsTip = QStringLiteral(
    "精神障害者関連の診断書作成、コンサルテーションリエゾン業務の支援、緩和ケア業務の支援");
inline const QString kSelectorAllPts = QStringLiteral("すべての患者　一覧");
inline const QString kSelectorAllPtsTip = QStringLiteral("診療情報の削除などのメンテナンス");
inline const QString kSelectorOptions = QStringLiteral("初期設定");
inline const QString kSelectorOptionsTip = QStringLiteral("データベース保守、診断名などの追加");
inline const QString kSelectorUpdateLink = QStringLiteral("今すぐアップデートをチェック");

// About box.
inline const QString kAboutDescription =
    QStringLiteral("患者のうごきを把握し、日常業務で使用するレポートを作成します。");
inline const QString kAboutNotice = QStringLiteral("精神科の診療記録と書類作成のためのプログラムです。");
inline const QString kAboutOk = QStringLiteral("OK(&C)");

// Settings window.
inline const QString kOptionsDelete = QStringLiteral("項目を削除する(&D)");
inline const QString kOptionsApply = QStringLiteral("保存する(&S)");
inline const QString kOptionsClose = QStringLiteral("閉じる(Esc)");
inline const QString kOptionsHospitalTab = QStringLiteral("医療機関");
inline const QString kOptionsHospitalName = QStringLiteral("医療機関名");
inline const QString kOptionsDepartment = QStringLiteral("診療科名");
inline const QString kOptionsPostalCode = QStringLiteral("郵便番号");
inline const QString kOptionsAddress = QStringLiteral("所在地");
inline const QString kOptionsPhone = QStringLiteral("電話番号");
inline const QString kOptionsLabel19 = QStringLiteral(
    "各項目のデータを編集・削除すると、そのデータと関連付けられている他のデータにも影響を与える可能性があります。");
inline const QString kOptionsLabel6 =
    QStringLiteral("ソルメアを使いこなすには、この初期設定の各項目のデータを編集することをお勧めします。");
inline const QString kOptionsMasterFrame = QStringLiteral("初期データ表示の「-」を絶対に削除したり移動しないで下さい！");
inline const QString kOptionsInstruction = QStringLiteral(
    "追加するときは、最下段にひとつつずつ追加してください。\n"
    "変更するときは、変更したい所で変更してください。\n"
    "削除するときは、削除したい所で下の削除ボタンを押してください。\n"
    "保存するときは、下の保存ボタンを押してください。");
inline const QString kOptionsMaintenanceTab = QStringLiteral("メンテナンス");
inline const QString kOptionsFrame28 = QStringLiteral("マスタデータベースの概要");
inline const QString kOptionsFrame27 = QStringLiteral("マスタデータベースの保存/復元と最適化");
inline const QString kOptionsPlace = QStringLiteral("場所:");
inline const QString kOptionsSize = QStringLiteral("サイズ:");
inline const QString kOptionsModified = QStringLiteral("更新日時:");
inline const QString kOptionsBytes = QStringLiteral(" バイト");
inline const QString kOptionsBackup = QStringLiteral("マスタの保存／復元");
inline const QString kOptionsBackupWarning = QStringLiteral("共有使用中にマスタの保存/復元を行わないでください！");
inline const QString kOptionsOptimize = QStringLiteral("マスタの最適化");
inline const QString kOptionsOptimizeWarning = QStringLiteral("共有使用中にマスタの最適化を行わないでください！");

inline const QString kOptionsCannotDelete = QStringLiteral("この項目を削除できません。");
inline const QString kOptionsDeleteQuestion = QStringLiteral(
    "この項目を削除しますか？\r"
    "（注意）この項目のデータと関連付けられている他のデータにも影響を与える可能性があります。\r"
    "（注意）初期データ表示の「-」を絶対に削除したり移動しないで下さい！\r"
    "それでも削除しますか？");
inline const QString kOptionsLastRow = QStringLiteral("最下段の行は削除できません。");
// A save that the database refused (the window stays open with its edits).
inline const QString kOptionsSaveFailed =
    QStringLiteral("データを保存できませんでした。他の端末で同じデータが変更された可能性があります。");

// Backup and restore.
inline const QString kBackupSave = QStringLiteral("マスタを保存（バックアップ）(&B)");
inline const QString kBackupRestore = QStringLiteral("マスタを復元（リストア）(&R)");
inline const QString kMaintenanceCancel = QStringLiteral("キャンセル(&C)");
// The dialogs' filter shows as "MDBファイル(*.MDB)" and lists, besides the database files, the
// backups once written under the proposed name without an extension (kovlu + yymmdd).
inline const QString kBackupFilter =
    QStringLiteral("MDBファイル(*.MDB) (*.MDB *.mdb kovlu[0-9][0-9][0-9][0-9][0-9][0-9])");
inline const QString kBackupSuffix = QStringLiteral("MDB"); // given to a backup named without one
// The restore dialog's second filter: every file, so that a backup written under a name of the
// clerk's own (x.bak) can be chosen.
inline const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*)");
// The file as written or read: folder + base + ".MDB" for every file of the dialogs' own suffix.
inline const QString kBackupSaved = QStringLiteral("マスタを %1 に保存しました。");
inline const QString kBackupRestored = QStringLiteral("マスタを %1 から復元しました。");
// The second line of a restore's message: where the database as it was before the restore is kept.
inline const QString kRestoreSafetyCopy = QStringLiteral("復元する前のデータベースは %1 に残してあります。");
inline const QString kFileInUse = QStringLiteral("保存しようとしているファイルが開かれているため、書き込みできません。");

// Compaction.
inline const QString kOptimizationLabel =
    QStringLiteral("マスタデータベースを最適化するとサイズがコンパクトになりアクセスが速くなります。");
inline const QString kOptimizationStart = QStringLiteral("マスタの最適化(&O)");
inline const QString kOptimizationLeftOver =
    QStringLiteral("kovlu.exe下にある、kovlu2000_optimization.mdbを削除してください。");
// A compaction that failed once its copy of the database as it was was whole: that copy stays.
inline const QString kOptimizationKeptCopy =
    QStringLiteral("最適化する前のデータベースを %1 に残してあります。");

} // namespace core::texts
