#include "balance/model/job_text.h"

#include <cmath>

#include "common/text_pattern.h"

#include "balance/model/units.h"

namespace {

// A limit as set: whole, or with its one decimal.
std::string limitText(double limit) {
    return fixedText(limit, limit == std::round(limit) ? 0 : 1);
}

// A reading rounded towards the side of the limit it is on, so that a whole limit and the
// reading never show as the same number: 949.6 rpm is "949" below 950.
std::string belowText(double value) {
    return fixedText(std::floor(value), 0);
}
std::string aboveText(double value) {
    return fixedText(std::ceil(value), 0);
}

std::string rpmPart(const JobConditions& conditions, const ConditionCheck& check, double rpm,
                    const ConditionWords& words) {
    const bool band = conditions.idleFromRpm && conditions.idleToRpm;
    if (check.rpmBelow) {
        return band ? fillIn(words.rpmBelow, {belowText(rpm), limitText(*conditions.idleFromRpm),
                                              limitText(*conditions.idleToRpm)})
                    : fillIn(words.rpmBelowFrom,
                             {belowText(rpm), limitText(*conditions.idleFromRpm)});
    }
    if (check.rpmAbove) {
        return band ? fillIn(words.rpmAbove, {aboveText(rpm), limitText(*conditions.idleFromRpm),
                                              limitText(*conditions.idleToRpm)})
                    : fillIn(words.rpmAboveTo, {aboveText(rpm), limitText(*conditions.idleToRpm)});
    }
    return "";
}

}  // namespace

std::vector<std::string*> eachText(ConditionWords& words) {
    return {&words.rpmBelow, &words.rpmAbove, &words.rpmBelowFrom, &words.rpmAboveTo,
            &words.tooCold};
}

std::string conditionsWarning(const JobConditions& conditions, double rpm, double temperature,
                              const ConditionWords& words) {
    const ConditionCheck check = checkConditions(conditions, rpm, temperature);
    std::string warning = rpmPart(conditions, check, rpm, words);
    if (check.tooCold) {
        warning += (warning.empty() ? "" : "   ") +
                   fillIn(words.tooCold,
                          {belowText(temperature), limitText(*conditions.leastTemperature)});
    }
    return warning;
}
