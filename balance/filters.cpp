/*
 * Smooths timed values and tracks extremes; in both classes an empty optional marks a fresh start,
 * and the next value is then taken whole.
 */
#include "balance/filters.h"

#include <algorithm>
#include <cmath>

ExponentialFilter::ExponentialFilter(double timeConstantSeconds)
    : timeConstant_(std::max(0.0, timeConstantSeconds)) {}

void ExponentialFilter::setTimeConstant(double seconds) {
    timeConstant_ = std::max(0.0, seconds);
}

double ExponentialFilter::update(double value, double timeSeconds) {
    if (!value_ || timeConstant_ == 0) {
        value_ = value;
    } else {
        double elapsed = std::max(0.0, timeSeconds - lastTime_);
        // With a time constant of 2 s and 2 s elapsed the share is about 0.632, so an input of 20
        // moves 10 to 16.32.
        double share = 1 - std::exp(-elapsed / timeConstant_);
        *value_ += share * (value - *value_);
    }
    lastTime_ = timeSeconds;
    return *value_;
}

void ExponentialFilter::restart() {
    value_.reset();
}

void MinMaxHold::add(double value) {
    minimum_ = minimum_ ? std::min(*minimum_, value) : value;
    maximum_ = maximum_ ? std::max(*maximum_, value) : value;
}

void MinMaxHold::reset() {
    minimum_.reset();
    maximum_.reset();
}
