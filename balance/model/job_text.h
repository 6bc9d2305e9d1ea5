#pragma once
// The texts of a balancing job that the view shows: the warning line when a reading is outside
// the job's conditions.
#include <string>
#include <vector>

#include "common/translatable.h"

#include "balance/model/job.h"

// %1 the engine speed, %2 and %3 the idle band's ends.
inline constexpr char RpmBelowIdleText[] =
    QUOVERA_TRANSLATABLE("BalanceJob", "otáčky %1 rpm pod volnoběhem %2-%3");
inline constexpr char RpmAboveIdleText[] =
    QUOVERA_TRANSLATABLE("BalanceJob", "otáčky %1 rpm nad volnoběhem %2-%3");
// With one end of the band only.
inline constexpr char RpmBelowIdleFromText[] =
    QUOVERA_TRANSLATABLE("BalanceJob", "otáčky %1 rpm pod volnoběhem od %2");
inline constexpr char RpmAboveIdleToText[] =
    QUOVERA_TRANSLATABLE("BalanceJob", "otáčky %1 rpm nad volnoběhem do %2");
// %1 the temperature, %2 the least one.
inline constexpr char TooColdText[] = QUOVERA_TRANSLATABLE("BalanceJob", "teplota %1 °C pod %2 °C");

// The patterns of the warning; Czech as above, or their translations (context "BalanceJob").
struct ConditionWords {
    std::string rpmBelow = RpmBelowIdleText;
    std::string rpmAbove = RpmAboveIdleText;
    std::string rpmBelowFrom = RpmBelowIdleFromText;
    std::string rpmAboveTo = RpmAboveIdleToText;
    std::string tooCold = TooColdText;
};
// Each of the patterns, to be changed in place (translated).
std::vector<std::string*> eachText(ConditionWords& words);

// The warning line for a reading outside the conditions, "otáčky 1180 rpm nad volnoběhem
// 950-1050", the engine speed's and the temperature's parts side by side; nothing while the
// reading meets them.
std::string conditionsWarning(const JobConditions& conditions, double rpm, double temperature,
                              const ConditionWords& words = {});
