#pragma once
// The texts the list reports, the certificate pages and the statistics window show, in one place
// so that tests compare against the same strings.

#include <QString>

namespace reports::texts {

// Titles printed at the top of the deadline lists.
inline const QString kTitle32Alert = QStringLiteral("通院医療費公費負担申請 期限確認リスト");
inline const QString kTitleWelfareAlert = QStringLiteral("精神障害者保健福祉手帳申請 期限確認リスト");
inline const QString kTitleGenkyoAlert = QStringLiteral("障害年金現況届 期限確認リスト");
inline const QString kTitlePtCaution = QStringLiteral("対応に注意を要する患者リスト（五十音順）");
inline const QString kTitleAdmPsy1 = QStringLiteral("入院精神療法（おおよそ４週未満）");
inline const QString kTitleAdmPsy2 = QStringLiteral("入院精神療法（おおよそ４週以上３ヶ月未満）");
inline const QString kTitleAdmPsy3 = QStringLiteral("入院精神療法（おおよそ３ヶ月以上）");

// Preview window captions, as the reports carry them (some differ from the printed titles).
inline const QString kCaption32Alert = QStringLiteral("通院医療費公費負担申請 期限確認リスト");
inline const QString kCaptionWelfareAlert = QStringLiteral("精神障害者福祉手帳申請 期限確認リスト");
inline const QString kCaptionGenkyoAlert = QStringLiteral("障害年金現況届 期限確認リスト");
inline const QString kCaptionPtCaution = QStringLiteral("対応に注意を要する患者リスト");
inline const QString kCaptionAdmPsy1 = QStringLiteral("入院精神療法（おおよそ４週間未満）");
inline const QString kCaptionAdmPsy2 = QStringLiteral("入院精神療法（おおよそ４週以上３ヶ月未満）");
inline const QString kCaptionAdmPsy3 = QStringLiteral("入院精神療法（おおよそ３ヶ月以上）");

// The treatment sheet's title and caption: hospital, "　", department, then this.
inline const QString kTreatmentSeparator = QStringLiteral("　");
inline const QString kTreatmentSuffix = QStringLiteral("　処置伝票");

// The certificate pages' window captions: the patient's name, then these.
inline const QString kCaption32New1 = QStringLiteral(" - 通院医療費公費負担用診断書 1枚目");
inline const QString kCaption32New2 = QStringLiteral(" - 通院医療費公費負担用診断書 2枚目");
inline const QString kCaptionWelfare1 = QStringLiteral(" - 精神障害者保健福祉手帳用診断書 1枚目");
inline const QString kCaptionWelfare2 = QStringLiteral(" - 精神障害者保健福祉手帳用診断書 2枚目");

// The day on a certificate's page 2: "令和 6 年 5 月 8 日".
inline const QString kCertificateDayFormat = QStringLiteral("ggg e 年 m 月 d 日");

// ---- The statistics window (frmStat)
inline const QString kStatFunction = QStringLiteral("簡易診断集計");
inline const QString kStatFrame = QStringLiteral("診断集計");
inline const QString kStatCodeHeading = QStringLiteral("コード");
inline const QString kStatCountHeading = QStringLiteral("集計");
inline const QString kStatGridTip = QStringLiteral("期間内の診断集計を数値として表示");
inline const QString kStatInWardLabel = QStringLiteral("現在入院中の患者・・・");
inline const QString kStatInWardButton = QStringLiteral("表示(&I)");
inline const QString kStatInWardTip = QStringLiteral("現在入院中の診断集計を表示");
inline const QString kStatOutpatientLabel = QStringLiteral("通院（他科入院）中の患者・・・");
inline const QString kStatOutpatientButton = QStringLiteral("表示(&O)");
inline const QString kStatPeriodLabel = QStringLiteral("全ての入院患者・・・");
inline const QString kStatFrom = QStringLiteral("から");
inline const QString kStatTo = QStringLiteral("まで");
inline const QString kStatPeriodButton = QStringLiteral("表示(&A)");
inline const QString kStatClose = QStringLiteral("閉じる(Esc)");
inline const QString kStatEnterDate = QStringLiteral("日付を入力してください。");
inline const QString kStatCodesFailed = QStringLiteral("診断コードの取得に失敗しました。");
inline const QString kStatOldDatabase =
    QStringLiteral("データベースが古いため表示できません。アップデートしてください。");

} // namespace reports::texts
