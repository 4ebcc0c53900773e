/*
 * Assigns the four ward printouts to the command slots of the list windows, replacing whatever a
 * slot held.
 */
#include "printouts/printouts.h"

#include "lists/launch.h"

namespace printouts {

void registerPrintouts() {
    lists::commands::admDisRecord = &AdmDisRecord;
    lists::commands::admDisPlanList = &AdmDisPlanList;
    lists::commands::liaisonCaseRecord = &LiaisonCaseRecord;
    lists::commands::palliativeCaseRecord = &PalliativeCaseRecord;
}

} // namespace printouts
