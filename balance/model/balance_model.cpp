/*
 * Turns raw pressure and speed readings into the frame and history that a view draws. Each reading
 * goes through the damping filters; once all three give a value, the sample feeds the history, the
 * hold, the range and the tolerance judgement, and the frame is filled from the results. Readings
 * must come in time order, since a long gap between two of them starts a new session. Settings are
 * brought into range before any part uses them.
 */
#include "balance/model/balance_model.h"

#include <algorithm>
#include <cmath>

namespace {

// The bar never shows less than twice the tolerance band each side of zero, so that the band
// takes at most half of it.
double leastRange(const BalanceSettings& settings) {
    return 2 * settings.tolerancePascals;
}

}  // namespace

BalanceSettings validBalanceSettings(BalanceSettings settings) {
    auto valid = [](double value, double least, double most, double otherwise) {
        // NaN and the infinities take the default, not the nearest limit, while a finite value is
        // clamped: a tolerance of 5 becomes 10.
        return std::isfinite(value) ? std::clamp(value, least, most) : otherwise;
    };
    BalanceSettings defaults;
    settings.dampingSeconds =
        valid(settings.dampingSeconds, 0, MostDampingSeconds, defaults.dampingSeconds);
    settings.tolerancePascals = valid(settings.tolerancePascals, LeastTolerancePascals,
                                      MostTolerancePascals, defaults.tolerancePascals);
    settings.settleSeconds = valid(settings.settleSeconds, LeastSettleSeconds, MostSettleSeconds,
                                   defaults.settleSeconds);
    // A span has to match an offered one exactly; 45 is not rounded to a neighbour but becomes 30.
    if (std::find(std::begin(GraphSpans), std::end(GraphSpans), settings.spanSeconds) ==
        std::end(GraphSpans)) {
        settings.spanSeconds = defaults.spanSeconds;
    }
    return settings;
}

// settings_ is declared before the other members and so is initialised first: the filters and
// marks are built from the validated values, not from the argument.
BalanceModel::BalanceModel(const BalanceSettings& settings)
    : settings_(validBalanceSettings(settings)),
      left_(settings_.dampingSeconds),
      right_(settings_.dampingSeconds),
      rpm_(settings_.dampingSeconds),
      range_(leastRange(settings_)),
      tolerance_(settings_.tolerancePascals, settings_.unit),
      settled_(settings_.tolerancePascals, settings_.settleSeconds, settings_.dampingSeconds),
      spell_(settings_.settleSeconds) {
    frame_.range = range_.range();
    frame_.tolerance = settings_.tolerancePascals;
}

// Passes on only what has changed, compared after validation, so that saving the same settings
// again leaves running filters and marks undisturbed. The range and tolerance in the frame are
// renewed at once; its other values wait for the next reading or tick.
void BalanceModel::setSettings(const BalanceSettings& settings) {
    BalanceSettings valid = validBalanceSettings(settings);
    if (valid.dampingSeconds != settings_.dampingSeconds) {
        for (DampedValue* filter : {&left_, &right_, &rpm_}) {
            filter->setTimeConstant(valid.dampingSeconds);
        }
        settled_.setDamping(valid.dampingSeconds);
    }
    if (valid.tolerancePascals != settings_.tolerancePascals) {
        range_.setMinimum(leastRange(valid));
        tolerance_.setBand(valid.tolerancePascals);
        settled_.setTolerance(valid.tolerancePascals);
    }
    if (valid.settleSeconds != settings_.settleSeconds) {
        settled_.setSeconds(valid.settleSeconds);
        spell_.setSeconds(valid.settleSeconds);
    }
    if (valid.unit != settings_.unit) {
        tolerance_.setUnit(valid.unit);
    }
    settings_ = valid;
    frame_.range = range_.range();
    frame_.tolerance = settings_.tolerancePascals;
}

void BalanceModel::addReading(double timeSeconds, int32_t left, int32_t right, int32_t rpm) {
    ++readings_;
    // With a settling time of 2 s, a reading 2.5 s after the last one starts afresh, and one
    // exactly 2 s after it carries on. The very first reading has nothing to compare with.
    if (lastReading_ && timeSeconds - *lastReading_ > settings_.settleSeconds) {
        reset();
    }
    lastReading_ = timeSeconds;
    std::optional<double> dampedLeft = left_.update(left, timeSeconds);
    std::optional<double> dampedRight = right_.update(right, timeSeconds);
    std::optional<double> dampedRpm = rpm_.update(rpm, timeSeconds);
    // Settling is judged on the undamped difference, and also while the damping is still starting.
    // The cast comes before the subtraction so that two large int32_t values cannot overflow.
    bool settled = settled_.update(static_cast<double>(left) - right, timeSeconds);
    if (!dampedLeft || !dampedRight || !dampedRpm) {
        frame_.reading = ReadingState::Starting;
        return;
    }
    BalanceSample sample{timeSeconds, *dampedLeft, *dampedRight, *dampedRpm};
    history_.dropBefore(timeSeconds - SampleHistory::LongestSpanSeconds);
    history_.add(sample);
    double difference = sample.difference();
    hold_.add(difference);
    frame_.reading = ReadingState::Live;
    frame_.left = sample.left;
    frame_.right = sample.right;
    frame_.difference = difference;
    frame_.rpm = sample.rpm;
    frame_.range = range_.update(difference, timeSeconds);
    // Has to follow the assignments above, since it judges the difference and takes the percentage
    // from the sides stored in the frame.
    judgeTolerance(timeSeconds);
    frame_.settled = settled;
    frame_.settledSpell = spell_.update(settled, timeSeconds);
    frame_.unsteady = settled_.unsteady();
    frame_.holdMinimum = hold_.minimum();
    frame_.holdMaximum = hold_.maximum();
}

void BalanceModel::tick(double timeSeconds) {
    if (frame_.hasReading()) {
        judgeTolerance(timeSeconds);
    }
}

// The state, and the digits it was judged on, from the frame's damped values.
void BalanceModel::judgeTolerance(double timeSeconds) {
    frame_.withinTolerance = tolerance_.update(frame_.difference, timeSeconds);
    frame_.shownDifference = tolerance_.shown();
    // Taken from the shown difference, so that the percentage agrees with the digits beside it.
    frame_.percent = percentOfMean(frame_.shownDifference, frame_.left, frame_.right);
}

// The hold survives and lastReading_ stays as it was, so readings that return after more than the
// settling time still go through reset(), which clears the hold.
void BalanceModel::noReading(double timeSeconds, NoReadingCause cause) {
    history_.addGap(timeSeconds);
    restartFilters();
    frame_.reading = ReadingState::None;
    frame_.cause = cause;
    clearValues();
}

void BalanceModel::reset() {
    restartFilters();
    hold_.reset();
    frame_.holdMinimum.reset();
    frame_.holdMaximum.reset();
    // A frame without a reading keeps that state and its cause; only a live one goes back to
    // starting.
    if (frame_.reading == ReadingState::Live) {
        frame_.reading = ReadingState::Starting;
    }
    clearValues();
}

void BalanceModel::restartFilters() {
    for (DampedValue* filter : {&left_, &right_, &rpm_}) {
        filter->restart();
    }
    settled_.restart();
    spell_.restart();
    tolerance_.restart();
}

// The values of a frame without a reading: only the hold and the range stay.
void BalanceModel::clearValues() {
    frame_.percent.reset();
    frame_.withinTolerance = false;
    frame_.settled = false;
    frame_.settledSpell = false;
    frame_.unsteady = false;
}
