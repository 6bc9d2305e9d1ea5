/*
 * Puts a job into words: the warning about unmet conditions, the line for each capture, the result
 * for each cylinder and the job file's name. The caller passes the wording in as patterns, which
 * are filled with numbers formatted here. The functions keep no state and work only from their
 * arguments, with the steps, condition checks and results taken from the job model. The place
 * functions move through the steps and one place beyond the last.
 */
#include "balance/model/job_text.h"

#include <algorithm>
#include <cmath>

#include "common/text_pattern.h"

#include "balance/model/units.h"

namespace {

// A limit as set: whole, or with its one decimal.
std::string limitText(double limit) {
    // 950 is shown as "950" and 949.5 as "949.5".
    return fixedText(limit, limit == std::round(limit) ? 0 : 1);
}

// A reading rounded towards the side of the limit it is on, so that a whole limit and the
// reading never show as the same number: 949.6 rpm is "949" below 950.
std::string belowText(double value) {
    return fixedText(std::floor(value), 0);
}
// The counterpart for an upper limit: 1050.2 rpm is "1051" above 1050.
std::string aboveText(double value) {
    return fixedText(std::ceil(value), 0);
}

// Picks the pattern by which ends of the band are set, as a one-sided band has no second limit to
// show. Reading a limit without a test relies on checkConditions reporting "below" only when
// idleFromRpm is set, and "above" only when idleToRpm is.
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

// The pointers lead into the words passed in, so they are valid only as long as that object is. A
// text added to the struct must be added here as well.
std::vector<std::string*> eachText(ConditionWords& words) {
    return {&words.rpmBelow, &words.rpmAbove, &words.rpmBelowFrom, &words.rpmAboveTo,
            &words.tooCold};
}

std::string conditionsWarning(const JobConditions& conditions, double rpm, double temperature,
                              const ConditionWords& words) {
    const ConditionCheck check = checkConditions(conditions, rpm, temperature);
    std::string warning = rpmPart(conditions, check, rpm, words);
    if (check.tooCold) {
        // The gap is put in only when an engine speed warning stands before it; with every
        // condition met the result is empty.
        warning += (warning.empty() ? "" : "   ") +
                   fillIn(words.tooCold,
                          {belowText(temperature), limitText(*conditions.leastTemperature)});
    }
    return warning;
}

std::vector<std::string*> eachText(JobWords& words) {
    return {&words.hoses,           &words.stepOf,     &words.results,  &words.before,
            &words.after,           &words.within,     &words.out,      &words.notSettled,
            &words.outOfConditions, &words.recordTime, &words.cylinder, &words.reference,
            &words.missing};
}

// Places run from 0 to steps inclusive: with 3 steps, place 2 leads to 3, and 3 stays 3.
int nextPlace(int place, int steps) {
    return std::min(place + 1, steps);
}

int previousPlace(int place) {
    return std::max(place - 1, 0);
}

// The place after the last step counts as the last step: place 3 of 3 steps gives step 2. There
// must be at least one step, as clamp needs its lower bound not above its upper.
int stepOfPlace(int place, int steps) {
    return std::clamp(place, 0, steps - 1);
}

std::string hosesText(const JobStep& step, const JobWords& words) {
    return fillIn(words.hoses, {std::to_string(step.left), std::to_string(step.right)});
}

// For captures of steps 0, 1, 0, 0 the roles are before, before, none, after. The search backwards
// comes first, so a step's only capture is "before". An index outside the captures throws.
std::string captureRole(const Job& job, std::size_t index, const JobWords& words) {
    const Capture& capture = job.captures.at(index);
    auto sameStep = [&capture](const Capture& other) { return other.step == capture.step; };
    const auto begin = job.captures.begin();
    const auto at = begin + static_cast<std::ptrdiff_t>(index);
    if (std::none_of(begin, at, sameStep)) {
        return words.before;
    }
    return std::none_of(at + 1, job.captures.end(), sameStep) ? words.after : "";
}

std::string captureLine(const Job& job, std::size_t index, PressureUnit unit,
                        const JobWords& words) {
    const Capture& capture = job.captures.at(index);
    const std::vector<JobStep> steps = jobSteps(job.settings.cylinders, job.settings.method);
    const std::size_t clock = capture.time.find(' ');  // the time of day is enough in the list
    std::vector<std::string> parts = {clock == std::string::npos ? capture.time
                                                                 : capture.time.substr(clock + 1)};
    // A Job need not come from a checked file, so the step is tested before it is used as an
    // index; outside the steps the pair is left out.
    if (capture.step >= 0 && capture.step < static_cast<int>(steps.size())) {
        parts.push_back(std::to_string(steps[capture.step].left) + "-" +
                        std::to_string(steps[capture.step].right));
    }
    parts.push_back(captureRole(job, index, words));
    parts.push_back("L - P " + pressureText(capture.difference, unit));
    parts.push_back(percentText(capture.percent));
    parts.push_back(fixedText(capture.rpm, 0) + " rpm");
    parts.push_back(fixedText(capture.temperature, 1) + " °C");
    parts.push_back(capture.withinTolerance ? words.within : words.out);
    parts.push_back(capture.settled ? "" : words.notSettled);
    parts.push_back(capture.withinConditions ? "" : words.outOfConditions);
    parts.push_back(
        capture.recordTime ? fillIn(words.recordTime, {std::to_string(*capture.recordTime)}) : "");
    std::string line;
    for (const std::string& part : parts) {
        // A part that does not apply is empty and is skipped with its gap, so the line has no
        // double gaps.
        if (!part.empty()) {
            line += (line.empty() ? "" : "  ") + part;
        }
    }
    return line;
}

std::vector<std::string> resultLines(const Job& job, PressureUnit unit, const JobWords& words) {
    std::vector<std::string> lines;
    for (const CylinderResult& result : cylinderResults(job)) {
        // Stays "missing" unless a case below replaces it. Cylinder 1 is named as the reference
        // and gets no value or verdict.
        std::string value = words.missing;
        if (result.cylinder == 1) {
            value = words.reference;
        } else if (result.againstReference) {
            value = pressureText(*result.againstReference, unit) + "  " +
                    (result.withinTolerance ? words.within : words.out);
        }
        lines.push_back(fillIn(words.cylinder, {std::to_string(result.cylinder), value}));
    }
    return lines;
}

// "2027-01-04 10:15:30" as copy 2 becomes "zakazka-2027-01-04-101530-2.json"; copy 1 or less has
// no number. The colons are dropped because Windows does not allow them in file names.
std::string jobFileName(std::string_view time, int copy) {
    std::string name = "zakazka-";
    for (char c : time) {
        if (c == ' ') {
            name += '-';
        } else if (c != ':') {
            name += c;
        }
    }
    return name + (copy > 1 ? "-" + std::to_string(copy) : "") + ".json";
}
