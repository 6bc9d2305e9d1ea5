#pragma once
// A balancing job: the engine's cylinders measured two at a time (the hoses moved between the
// steps), the readings captured at each step, and each cylinder's result against the reference
// cylinder. The view captures and shows it, the job file keeps it, the report prints it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "balance/model/balance_model.h"
#include "balance/model/units.h"

inline constexpr int LeastCylinders = 2;
inline constexpr int MostCylinders = 4;

// How more than two cylinders are measured: in pairs (1-2, 3-4, then 2-3 for the screw between
// the pairs), or against a reference cylinder (L stays on cylinder 1, P moves to each other one).
enum class CylinderMethod { Pairs, Reference };

// One step of a job: the cylinders (from 1) that the L and the P hose are on.
struct JobStep {
    int left = 1;
    int right = 2;
    bool operator==(const JobStep&) const = default;
};

// The steps for a number of cylinders (LeastCylinders to MostCylinders) and a method. Two
// cylinders have one step, 1-2, whatever the method; three in pairs: 1-2, 2-3; four in pairs:
// 1-2, 3-4, 2-3; against the reference: 1-2, 1-3 (, 1-4).
std::vector<JobStep> jobSteps(int cylinders, CylinderMethod method);

// The ranges a condition is set in.
inline constexpr double MostIdleRpm = 20000;
inline constexpr double LeastConditionTemperature = -40;  // degrees Celsius
inline constexpr double MostConditionTemperature = 150;

// The conditions a capture should be taken in: the engine at its idle speed (a band of engine
// speed) and warm (a least temperature). Each is optional.
struct JobConditions {
    std::optional<double> idleFromRpm;
    std::optional<double> idleToRpm;
    std::optional<double> leastTemperature;  // degrees Celsius
    bool operator==(const JobConditions&) const = default;
};

// The settings a job was measured with.
struct JobSettings {
    double tolerancePascals = 500;
    PressureUnit unit = PressureUnit::kPa;
    double dampingSeconds = 0.5;
    int cylinders = 2;
    CylinderMethod method = CylinderMethod::Pairs;
    JobConditions conditions;
    bool operator==(const JobSettings&) const = default;
};

// The reading shown when the user captured it, as the view showed it (damped).
struct Capture {
    int step = 0;                   // index into the job's steps
    std::string time;               // local date and time, "2027-01-04 10:15:30"
    double left = 0;                // Pa
    double right = 0;               // Pa
    double difference = 0;          // left - right, Pa
    std::optional<double> percent;  // of the mean of L and P
    double rpm = 0;
    double temperature = 0;  // degrees Celsius
    bool settled = false;
    bool withinTolerance = false;
    bool withinConditions = true;
    std::optional<uint32_t> recordTime;  // the record file's #cas[ms] while a recording runs
    bool operator==(const Capture&) const = default;
};

struct Job {
    std::string vehicle;  // free texts, each optional (empty)
    std::string customer;
    std::string mechanic;
    JobSettings settings;
    std::vector<Capture> captures;  // in the order they were taken
    bool operator==(const Job&) const = default;
};

// What a reading's engine speed and temperature say against the conditions.
struct ConditionCheck {
    bool rpmBelow = false;
    bool rpmAbove = false;
    bool tooCold = false;
    bool met() const { return !rpmBelow && !rpmAbove && !tooCold; }
};
ConditionCheck checkConditions(const JobConditions& conditions, double rpm, double temperature);

// The step's captures: the first ("before") and the last ("after"); none when the step has none,
// and the same capture when it has one.
std::optional<Capture> firstCapture(const Job& job, int step);
std::optional<Capture> lastCapture(const Job& job, int step);

// A cylinder against the reference, cylinder 1: the pressure difference (Pa) of the reference
// minus the cylinder, chained through the steps' last captures (in pairs, cylinder 3 against 1
// is 1-2 plus 2-3); none while a step it needs has no capture.
struct CylinderResult {
    int cylinder = 1;
    std::optional<double> againstReference;
    bool withinTolerance = false;
    bool operator==(const CylinderResult&) const = default;
};
// Each cylinder's result, from cylinder 1 (the reference itself, at 0) to the last.
std::vector<CylinderResult> cylinderResults(const Job& job);

// What a capture holds besides the frame's values.
struct CaptureMoment {
    int step = 0;
    std::string time;
    double temperature = 0;
    std::optional<uint32_t> recordTime;
};
// The capture of what a frame shows, checked against the conditions; a frame without a live
// reading is neither settled nor within the tolerance.
Capture captureOf(const BalanceFrame& frame, const CaptureMoment& moment,
                  const JobConditions& conditions);
