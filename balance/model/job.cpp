#include "balance/model/job.h"

#include <cmath>

std::vector<JobStep> jobSteps(int cylinders, CylinderMethod method) {
    if (cylinders <= 2) {
        return {{1, 2}};
    }
    if (method == CylinderMethod::Reference) {
        std::vector<JobStep> steps;
        for (int cylinder = 2; cylinder <= cylinders; ++cylinder) {
            steps.push_back({1, cylinder});
        }
        return steps;
    }
    if (cylinders == 3) {
        return {{1, 2}, {2, 3}};
    }
    return {{1, 2}, {3, 4}, {2, 3}};
}

ConditionCheck checkConditions(const JobConditions& conditions, double rpm, double temperature) {
    ConditionCheck check;
    check.rpmBelow = conditions.idleFromRpm && rpm < *conditions.idleFromRpm;
    check.rpmAbove = conditions.idleToRpm && rpm > *conditions.idleToRpm;
    check.tooCold = conditions.leastTemperature && temperature < *conditions.leastTemperature;
    return check;
}

std::optional<Capture> firstCapture(const Job& job, int step) {
    for (const Capture& capture : job.captures) {
        if (capture.step == step) {
            return capture;
        }
    }
    return std::nullopt;
}

std::optional<Capture> lastCapture(const Job& job, int step) {
    for (auto capture = job.captures.rbegin(); capture != job.captures.rend(); ++capture) {
        if (capture->step == step) {
            return *capture;
        }
    }
    return std::nullopt;
}

std::vector<CylinderResult> cylinderResults(const Job& job) {
    const std::vector<JobStep> steps = jobSteps(job.settings.cylinders, job.settings.method);
    std::vector<std::optional<double>> against(job.settings.cylinders + 1);
    against[1] = 0.0;
    // Each step gives its right cylinder from its left one; in pairs 3-4 waits for 2-3.
    for (int pass = 0; pass < job.settings.cylinders; ++pass) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            std::optional<Capture> last = lastCapture(job, static_cast<int>(i));
            if (!last) {
                continue;
            }
            const JobStep step = steps[i];
            if (against[step.left] && !against[step.right]) {
                against[step.right] = *against[step.left] + last->difference;
            } else if (against[step.right] && !against[step.left]) {
                against[step.left] = *against[step.right] - last->difference;
            }
        }
    }
    std::vector<CylinderResult> results;
    for (int cylinder = 1; cylinder <= job.settings.cylinders; ++cylinder) {
        CylinderResult result{cylinder, against[cylinder], false};
        result.withinTolerance =
            against[cylinder] && std::abs(*against[cylinder]) <= job.settings.tolerancePascals;
        results.push_back(result);
    }
    return results;
}
