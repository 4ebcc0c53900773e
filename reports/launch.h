#pragma once
// The list reports and the statistics window the list windows start: called with no arguments;
// each handles its own errors. The reports' folder fills these slots at start-up; an empty slot
// leaves its menu item disabled. The certificate editors start the certificate preview the same
// way.

class QLineEdit;

namespace reports {

using Launcher = void (*)();

inline Launcher showRptAdmPsy = nullptr; // 入院精神療法チェックシート (three modeless previews)
inline Launcher showRptTreatment = nullptr;    // 処置伝票
inline Launcher showRpt32Alert = nullptr;      // 通院医療費公費負担申請者の一覧
inline Launcher showRptWelfareAlert = nullptr; // 精神障害者保健福祉手帳申請者の一覧
inline Launcher showRptGenkyoAlert = nullptr;  // 障害年金現況届の期限一覧
inline Launcher showRptPtCaution = nullptr;    // 対応に注意を要する患者の一覧
inline Launcher openStatistics = nullptr;      // 簡易診断集計 (frmStat, modal)

enum class Certificate {
    PublicFunding, // frm32New: 通院医療費公費負担診断書
    Handbook,      // frmWelfare: 精神障害者保健福祉手帳診断書
};
// The two pages of a certificate, as the database holds it, for the patient whose chart ID the
// editor's key box holds; the name box's text heads the windows' captions.
using CertificatePreview = void (*)(Certificate certificate, const QLineEdit& keyBox,
                                    const QLineEdit& nameBox);
inline CertificatePreview previewCertificate = nullptr;

} // namespace reports
