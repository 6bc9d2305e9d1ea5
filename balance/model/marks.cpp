#include "balance/model/marks.h"

#include <algorithm>
#include <cmath>
#include <limits>

ToleranceState::ToleranceState(double band, PressureUnit unit) : band_(band), unit_(unit) {}

void ToleranceState::setBand(double band) {
    band_ = band;
    restart();
}

void ToleranceState::setUnit(PressureUnit unit) {
    unit_ = unit;
    restart();
}

bool ToleranceState::update(double difference, double timeSeconds) {
    bool due = !judgedAt_ || timeSeconds - *judgedAt_ >= JudgeSeconds;
    bool held = timeSeconds - changedAt_ >= LeastHoldSeconds;
    if (due || (held && movedFar(difference))) {
        judge(difference, timeSeconds);
    }
    return within_;
}

// Far enough beyond the edge, on the other side of it than the state.
bool ToleranceState::movedFar(double difference) const {
    double size = std::abs(difference);
    return within_ ? size > band_ * (1 + FarShare) : size < band_ * (1 - FarShare);
}

void ToleranceState::judge(double difference, double timeSeconds) {
    bool within = lastDigitSteps(std::abs(difference), unit_) <= lastDigitSteps(band_, unit_);
    if (!judgedAt_ || within != within_) {
        changedAt_ = timeSeconds;
    }
    within_ = within;
    shown_ = difference;
    judgedAt_ = timeSeconds;
}

void ToleranceState::restart() {
    judgedAt_.reset();
}

bool SettledSpell::update(bool settled, double timeSeconds) {
    if (settled) {
        outSince_.reset();
        on_ = true;
    } else if (!outSince_) {
        outSince_ = timeSeconds;
    }
    on_ = on_ && (settled || timeSeconds - *outSince_ < seconds_);
    return on_;
}

void SettledSpell::restart() {
    outSince_.reset();
    on_ = false;
}

SettledMark::SettledMark(double tolerance, double settleSeconds, double dampingSeconds)
    : tolerance_(tolerance),
      seconds_(settleSeconds),
      damped_(std::max(dampingSeconds, LeastDampingSeconds)),
      level_(LevelSeconds) {}

void SettledMark::setTolerance(double tolerance) {
    tolerance_ = tolerance;
    restart();
}

void SettledMark::setSeconds(double seconds) {
    seconds_ = seconds;
    restart();
}

void SettledMark::setDamping(double seconds) {
    damped_.setTimeConstant(std::max(seconds, LeastDampingSeconds));
    restart();
}

// The change over the settling time of the line that fits the damped difference best.
double SettledMark::drift() const {
    double meanTime = 0;
    double meanValue = 0;
    for (const auto& [time, value] : window_) {
        meanTime += time;
        meanValue += value;
    }
    meanTime /= static_cast<double>(window_.size());
    meanValue /= static_cast<double>(window_.size());
    double spread = 0;
    double together = 0;
    for (const auto& [time, value] : window_) {
        spread += (time - meanTime) * (time - meanTime);
        together += (time - meanTime) * (value - meanValue);
    }
    return spread > 0 ? together / spread * seconds_ : 0;
}

// Adds the reading to the level, the noise and the sums of departures from the level; tells
// whether the readings have moved away from their level by more than their noise explains.
bool SettledMark::takeDeparture(double difference, double timeSeconds) {
    std::optional<double> level = level_.update(difference, timeSeconds);
    if (!level) {
        return false;
    }
    double departure = difference - *level;
    // The noise's variance: the mean of the first squares, then an exponential average.
    double averaged = noiseTime_ ? 1 - std::exp(-(timeSeconds - *noiseTime_) / NoiseSeconds) : 0;
    double share = std::max(1.0 / ++noiseCount_, averaged);
    noiseTime_ = timeSeconds;
    variance_ += share * (departure * departure - variance_);
    double noise = std::max(std::sqrt(variance_), 1.0);
    double slack = std::max(Slack * noise, LeastSlackShare * tolerance_);
    // Held just above the alarm, a sum falls back below it soon after the readings are calm.
    double most = 1.1 * MovingSum;
    above_ = std::clamp(above_ + (departure - slack) / noise, 0.0, most);
    below_ = std::clamp(below_ + (-departure - slack) / noise, 0.0, most);
    bool moving = above_ > MovingSum || below_ > MovingSum;
    // Growing from nothing, so that a turn among the first readings does not count as noise.
    if (!moving) {
        calmVariance_ += averaged * (departure * departure - calmVariance_);
    }
    return moving;
}

// Whether a drift of LeaveShare of the tolerance can be told from the noise of the calm readings,
// judged only while they are calm: the departures of a turn are no noise.
void SettledMark::judgeNoise(double driftNoise) {
    double told = LeaveShare * tolerance_;
    if (driftNoise * UnsteadyNoise > told) {
        unsteady_ = true;
    } else if (driftNoise * CalmNoise < told) {
        unsteady_ = false;
    }
}

bool SettledMark::update(double difference, double timeSeconds) {
    bool readingsMove = takeDeparture(difference, timeSeconds);
    std::optional<double> damped = damped_.update(difference, timeSeconds);
    if (damped) {
        window_.emplace_back(timeSeconds, *damped);
        if (!since_) {
            since_ = timeSeconds;
        }
    }
    while (!window_.empty() && window_.front().first < timeSeconds - seconds_) {
        window_.pop_front();
    }
    bool filled = since_ && timeSeconds - *since_ >= seconds_ && window_.size() > 1;
    // The drift has its own hysteresis, so that a mark put out by chance comes back at once. In
    // strong noise a drift cannot be told apart from the noise below a few times the noise of
    // the fitted line's change.
    double change = filled ? std::abs(drift()) : std::numeric_limits<double>::infinity();
    double driftNoise = std::sqrt(variance_ * 12 / static_cast<double>(window_.size()));
    if (change <= std::max(EnterShare * tolerance_, EnterNoise * driftNoise)) {
        steady_ = true;
    } else if (readingsMove ||
               change > std::max(LeaveShare * tolerance_, LeaveNoise * driftNoise)) {
        steady_ = false;
    }
    if (filled && !readingsMove) {
        judgeNoise(std::sqrt(calmVariance_ * 12 / static_cast<double>(window_.size())));
    }
    if (!steady_ || readingsMove || unsteady_) {
        calmSince_.reset();
        settled_ = false;
        return settled_;
    }
    if (!calmSince_) {
        calmSince_ = timeSeconds;
    }
    settled_ = settled_ || timeSeconds - *calmSince_ >= ConfirmSeconds;
    return settled_;
}

void SettledMark::restart() {
    damped_.restart();
    level_.restart();
    window_.clear();
    since_.reset();
    noiseTime_.reset();
    variance_ = 0;
    calmVariance_ = 0;
    noiseCount_ = 0;
    above_ = 0;
    below_ = 0;
    calmSince_.reset();
    steady_ = false;
    settled_ = false;
    unsteady_ = false;
}
