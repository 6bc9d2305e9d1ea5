/*
 * Plans the measuring steps of a job, makes captures from frames, and works out each cylinder's
 * pressure against cylinder 1 from those captures. Captures refer to a step by its index in the
 * list from jobSteps, so the order of that list gives them their meaning: with another method or
 * cylinder count, the same index can stand for another pair.
 */
#include "balance/model/job.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<Capture> lastOfStep(const std::vector<Capture>& captures, int step) {
    // Searched from the end, so a repeated capture of a step replaces the earlier one in the
    // results.
    auto found = std::find_if(captures.rbegin(), captures.rend(),
                              [step](const Capture& capture) { return capture.step == step; });
    return found == captures.rend() ? std::nullopt : std::optional<Capture>(*found);
}

// Each cylinder's pressure below the reference's (index 0 is cylinder 1), as far as the steps
// with a capture reach it: a step L = a, P = b measured p(a) - p(b), so p(1) - p(b) is
// p(1) - p(a) plus that. Each step's L is cylinder 1 or another step's P (in pairs 3-4 comes
// before 2-3), so the passes go on while one reaches a cylinder.
std::vector<std::optional<double>> chained(const Job& job) {
    const std::vector<JobStep> steps = jobSteps(job.settings.cylinders, job.settings.method);
    // Clamped as in jobSteps, so that both work from the same number of cylinders.
    std::vector<std::optional<double>> below(
        std::clamp(job.settings.cylinders, LeastCylinders, MostCylinders));
    below[0] = 0;
    for (bool reached = true; reached;) {
        reached = false;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::optional<Capture> last = lastOfStep(job.captures, static_cast<int>(i));
            const std::optional<double>& left = below[steps[i].left - 1];
            std::optional<double>& right = below[steps[i].right - 1];
            // A cylinder is filled in once and then left alone, which is what ends the passes.
            // Four cylinders in pairs, with 300 for 1-2, -100 for 3-4 and 200 for 2-3: the first
            // pass gives cylinder 2 300 and cylinder 3 500, the second gives cylinder 4 400, and
            // the third reaches nothing new.
            if (last && left && !right) {
                right = *left + last->difference;
                reached = true;
            }
        }
    }
    return below;
}

}  // namespace

// Pairs compares neighbours, otherwise each cylinder is measured against cylinder 1; with two
// cylinders both come to the same single step.
std::vector<JobStep> jobSteps(int cylinders, CylinderMethod method) {
    switch (std::clamp(cylinders, LeastCylinders, MostCylinders)) {
        case 2:
            return {{1, 2}};
        case 3:
            if (method == CylinderMethod::Pairs) {
                return {{1, 2}, {2, 3}};
            }
            return {{1, 2}, {1, 3}};
        default:
            if (method == CylinderMethod::Pairs) {
                return {{1, 2}, {3, 4}, {2, 3}};
            }
            return {{1, 2}, {1, 3}, {1, 4}};
    }
}

// A limit that is not set is not checked, and a value exactly on a limit meets it.
ConditionCheck checkConditions(const JobConditions& conditions, double rpm, double temperature) {
    ConditionCheck check;
    check.rpmBelow = conditions.idleFromRpm && rpm < *conditions.idleFromRpm;
    check.rpmAbove = conditions.idleToRpm && rpm > *conditions.idleToRpm;
    check.tooCold = conditions.leastTemperature && temperature < *conditions.leastTemperature;
    return check;
}

std::optional<Capture> firstCapture(const Job& job, int step) {
    auto found = std::find_if(job.captures.begin(), job.captures.end(),
                              [step](const Capture& capture) { return capture.step == step; });
    return found == job.captures.end() ? std::nullopt : std::optional<Capture>(*found);
}

std::optional<Capture> lastCapture(const Job& job, int step) {
    return lastOfStep(job.captures, step);
}

std::vector<CylinderResult> cylinderResults(const Job& job) {
    std::vector<CylinderResult> results;
    const std::vector<std::optional<double>> below = chained(job);
    for (std::size_t i = 0; i < below.size(); ++i) {
        CylinderResult result;
        result.cylinder = static_cast<int>(i) + 1;
        result.againstReference = below[i];
        // A cylinder that no chain of captures reaches has no value and counts as not within the
        // tolerance; cylinder 1 is the reference at 0.
        result.withinTolerance = below[i] && std::abs(*below[i]) <= job.settings.tolerancePascals;
        results.push_back(result);
    }
    return results;
}

Capture captureOf(const BalanceFrame& frame, const CaptureMoment& moment,
                  const JobConditions& conditions) {
    Capture capture;
    capture.step = moment.step;
    capture.time = moment.time;
    capture.left = frame.left;
    capture.right = frame.right;
    // The difference as the digits showed it, which can deviate from left minus right, as those
    // are the latest damped values.
    capture.difference = frame.shownDifference;
    capture.percent = frame.percent;
    capture.rpm = frame.rpm;
    capture.temperature = moment.temperature;
    // Both marks need a live reading, so a capture taken without one never counts as settled or
    // within tolerance.
    capture.settled = frame.hasReading() && frame.settled;
    capture.withinTolerance = frame.hasReading() && frame.withinTolerance;
    capture.withinConditions = checkConditions(conditions, frame.rpm, moment.temperature).met();
    capture.recordTime = moment.recordTime;
    return capture;
}
