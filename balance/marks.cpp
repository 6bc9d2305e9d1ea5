/*
 * Two marks on a stream of values: one tells whether a difference lies within a band, the other
 * whether values have stopped moving. Both carry state from update to update, and changing a band
 * or the settling time clears it, so the next value is judged afresh.
 */
#include "balance/marks.h"

#include <algorithm>
#include <cmath>

ToleranceState::ToleranceState(double band) : band_(band) {}

void ToleranceState::setBand(double band) {
    band_ = band;
    within_.reset();
}

bool ToleranceState::update(double difference) {
    double size = std::abs(difference);
    if (within_.value_or(false)) {
        // With a band of 500 the state is entered at 500 and kept up to 550.
        within_ = size <= band_ * (1 + LeaveMargin);
    } else {
        within_ = size <= band_;
    }
    return *within_;
}

void ToleranceState::restart() {
    within_.reset();
}

SettledMark::SettledMark(double band, double seconds) : band_(band), seconds_(seconds) {}

void SettledMark::setBand(double band) {
    band_ = band;
    restart();
}

void SettledMark::setSeconds(double seconds) {
    seconds_ = seconds;
    restart();
}

void SettledMark::startStretch(double value, double timeSeconds) {
    started_ = true;
    since_ = timeSeconds;
    low_ = value;
    high_ = value;
}

bool SettledMark::update(double value, double timeSeconds) {
    if (!started_) {
        startStretch(value, timeSeconds);
    }
    double low = std::min(low_, value);
    double high = std::max(high_, value);
    if (high - low > band_) {
        startStretch(value, timeSeconds);
    } else {
        low_ = low;
        high_ = high;
    }
    // A stretch begun by this value has lasted 0 s, so it drops the mark unless seconds_ is 0.
    settled_ = timeSeconds - since_ >= seconds_;
    return settled_;
}

void SettledMark::restart() {
    started_ = false;
    settled_ = false;
}
