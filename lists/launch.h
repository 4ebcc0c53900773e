#pragma once
// The list windows' own commands that are built beside them later: the CSV exports and the
// certificate rows of the outpatient list. Filled at start-up like the launchers of the other
// folders; an empty slot leaves its menu item disabled.

#include "lists/command.h"

namespace lists::commands {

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

} // namespace lists::commands
