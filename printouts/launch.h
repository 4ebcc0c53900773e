#pragma once
// The ward printouts the list windows start from their print menu. Each is a handler of the list
// window: it uses the window's connection and hides its grid while it prints. The printouts'
// folder fills these slots at start-up; an empty slot leaves its menu item disabled.

#include "lists/command.h"

namespace printouts {

inline lists::ListCommand admDisRecord = nullptr; // 入退院記録（最近1週間のうごき）, frmInPts
inline lists::ListCommand admDisPlanList = nullptr; // 入退院予定一覧, frmInPts and frmOutPts
inline lists::ListCommand liaisonCaseRecord = nullptr; // コンサルテーションリエゾンケース記録, frmOutPts
inline lists::ListCommand palliativeCaseRecord = nullptr; // 緩和ケアチームケース記録, frmOutPts

} // namespace printouts
