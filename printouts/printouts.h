#pragma once
// The ward printouts, each the handler of a list window's print menu item, and their
// registration in the list windows' slots (lists/launch.h).

namespace lists {
class ListForm;
}

namespace printouts {

// 入退院予定一覧 (frmInPts and frmOutPts).
void AdmDisPlanList(lists::ListForm& list);
// 入退院記録（最近1週間のうごき） (frmInPts).
void AdmDisRecord(lists::ListForm& list);
// コンサルテーションリエゾンケース記録 and 緩和ケアチームケース記録 (frmOutPts).
void LiaisonCaseRecord(lists::ListForm& list);
void PalliativeCaseRecord(lists::ListForm& list);

// Fills the printouts' slots of lists/launch.h, so that the list windows enable their items.
void registerPrintouts();

} // namespace printouts
