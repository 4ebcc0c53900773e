#pragma once
// The list windows' commands that open or print what other folders build (the record editors, the
// ward printouts) or what is built beside them (the CSV exports, the certificate rows of the
// outpatient list). Each folder fills its slots at start-up; an empty slot leaves its menu item
// disabled.

#include "lists/command.h"

namespace lists::commands {

// OpenRecordEditor, list side: the list's mnuFileOpen, its grid's double click and Enter. Opens the
// current row's episode in its editor modally; the list requeries when it is active again.
inline ListCommand openRecordEditor = nullptr;

// CreateNewRecord: the list's mnuFileNew (Ctrl+N). Asks for a chart ID, adds the key rows on the
// list's connection and shows the new-record editor modally.
inline ListCommand createNewRecord = nullptr;

// CSV exports (menu データ一括エクスポート（CSV形式）).
inline ListCommand exportInPtsCsv = nullptr;
inline ListCommand exportDischargedCsv = nullptr;
inline ListCommand exportOutPtsCsv = nullptr;
inline ListCommand exportLiaisonNowCsv = nullptr;
inline ListCommand exportLiaisonAllCsv = nullptr;
inline ListCommand exportKanwaNowCsv = nullptr;
inline ListCommand exportKanwaNowKeitaiCsv = nullptr;
inline ListCommand exportKanwaAllCsv = nullptr;
inline ListCommand exportResearchConsultCsv = nullptr;
inline ListCommand exportAllPtsCsv = nullptr;
inline ListCommand exportRawDataCsv = nullptr;

// OpenCertificateEditor (frmOutPts, 診断書作成(&C)): the current patient's certificate row.
inline ListCommand open32NewCertificate = nullptr;
inline ListCommand openWelfareCertificate = nullptr;

// The ward printouts (printouts::registerPrintouts). Each is a handler of the list window: it uses
// the window's connection and hides its grid while it prints.
inline ListCommand admDisRecord = nullptr;         // 入退院記録（最近1週間のうごき）, frmInPts
inline ListCommand admDisPlanList = nullptr;       // 入退院予定一覧, frmInPts and frmOutPts
inline ListCommand liaisonCaseRecord = nullptr;    // コンサルテーションリエゾンケース記録, frmOutPts
inline ListCommand palliativeCaseRecord = nullptr; // 緩和ケアチームケース記録, frmOutPts

} // namespace lists::commands
