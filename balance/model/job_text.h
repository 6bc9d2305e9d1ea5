#pragma once
// The texts of a balancing job that the view shows: the warning line when a reading is outside
// the job's conditions, the step and its hoses, the captures' lines and the cylinders' results;
// and the walk through the steps.
#include <cstddef>
#include <string>
#include <string_view>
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

// The view's other words of a job; Czech as written, or their translations (context
// "BalanceJob").
struct JobWords {
    std::string hoses = QUOVERA_TRANSLATABLE("BalanceJob", "L = válec %1   P = válec %2");
    std::string stepOf = QUOVERA_TRANSLATABLE("BalanceJob", "krok %1 z %2");
    std::string results = QUOVERA_TRANSLATABLE("BalanceJob", "výsledek proti válci 1");
    std::string before = QUOVERA_TRANSLATABLE("BalanceJob", "před");
    std::string after = QUOVERA_TRANSLATABLE("BalanceJob", "po");
    std::string within = QUOVERA_TRANSLATABLE("BalanceJob", "v toleranci");
    std::string out = QUOVERA_TRANSLATABLE("BalanceJob", "mimo toleranci");
    std::string notSettled = QUOVERA_TRANSLATABLE("BalanceJob", "neustáleno");
    std::string outOfConditions = QUOVERA_TRANSLATABLE("BalanceJob", "mimo podmínky");
    std::string recordTime = QUOVERA_TRANSLATABLE("BalanceJob", "záznam %1 ms");
    std::string cylinder = QUOVERA_TRANSLATABLE("BalanceJob", "válec %1: %2");
    std::string reference = QUOVERA_TRANSLATABLE("BalanceJob", "referenční");
    std::string missing = QUOVERA_TRANSLATABLE("BalanceJob", "chybí odečet");
};
std::vector<std::string*> eachText(JobWords& words);

// The places of the walk through a job: its steps (0 to steps - 1), then its results (steps).
// The next and the previous place stop at the ends; a capture at the results counts for the last
// step.
int nextPlace(int place, int steps);
int previousPlace(int place);
int stepOfPlace(int place, int steps);

// The step's hoses, "L = válec 1   P = válec 2".
std::string hosesText(const JobStep& step, const JobWords& words = {});
// Which of the step's captures it is: its first ("před"), its last of more ("po"), or neither.
std::string captureRole(const Job& job, std::size_t index, const JobWords& words = {});
// A capture in one line: its time, hoses, role, L - P and the percentage in the unit, the engine
// speed and temperature, in or out of the tolerance, and its marks (not settled, outside the
// conditions, the record's time).
std::string captureLine(const Job& job, std::size_t index, PressureUnit unit,
                        const JobWords& words = {});
// Each cylinder against the reference, in the unit, "válec 3: -0.20 kPa  v toleranci".
std::vector<std::string> resultLines(const Job& job, PressureUnit unit, const JobWords& words = {});

// The job file's name in the working directory, from the local time the job's first capture was
// taken ("2027-01-04 10:15:30"): "zakazka-2027-01-04-101530.json"; a second job begun in the same
// second is "zakazka-2027-01-04-101530-2.json", and so on.
std::string jobFileName(std::string_view time, int copy = 1);
