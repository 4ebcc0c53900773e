#include "printouts/launch.h"
#include "printouts/printouts.h"

namespace printouts {

void registerPrintouts() {
    admDisRecord = &AdmDisRecord;
    admDisPlanList = &AdmDisPlanList;
    liaisonCaseRecord = &LiaisonCaseRecord;
    palliativeCaseRecord = &PalliativeCaseRecord;
}

} // namespace printouts
