/*
 * Smooths noisy values over time and keeps their extremes. A damped value first averages its
 * opening readings, then hands the mean to the exponential filter, which carries on from there
 * until a restart.
 */
#include "balance/model/filters.h"

#include <algorithm>
#include <cmath>

ExponentialFilter::ExponentialFilter(double timeConstantSeconds)
    : timeConstant_(std::max(0.0, timeConstantSeconds)) {}

void ExponentialFilter::setTimeConstant(double seconds) {
    timeConstant_ = std::max(0.0, seconds);
}

double ExponentialFilter::update(double value, double timeSeconds) {
    // A time constant of 0 must not reach the division below.
    if (!value_ || timeConstant_ == 0) {
        value_ = value;
    } else {
        double elapsed = std::max(0.0, timeSeconds - lastTime_);
        // The share depends on the elapsed time: with a time constant of 0.5 s, a value 0.5 s
        // later moves the output by 63 % of the distance, from 0 to about 63 for a step to 100.
        double share = 1 - std::exp(-elapsed / timeConstant_);
        *value_ += share * (value - *value_);
    }
    lastTime_ = timeSeconds;
    return *value_;
}

void ExponentialFilter::restart() {
    value_.reset();
}

namespace {

double startSpan(double timeConstantSeconds) {
    return std::clamp(timeConstantSeconds, 0.0, DampedValue::MostStartSeconds);
}

}  // namespace

DampedValue::DampedValue(double timeConstantSeconds)
    : filter_(timeConstantSeconds), startSeconds_(startSpan(timeConstantSeconds)) {}

void DampedValue::setTimeConstant(double seconds) {
    filter_.setTimeConstant(seconds);
    startSeconds_ = startSpan(seconds);
}

std::optional<double> DampedValue::update(double value, double timeSeconds) {
    if (filter_.value() || startSeconds_ == 0) {
        return filter_.update(value, timeSeconds);
    }
    if (count_ == 0) {
        firstTime_ = timeSeconds;
    }
    sum_ += value;
    ++count_;
    // With 0.5 s to fill, readings every 0.1 s give nothing five times; the sixth completes the
    // span and yields the mean of all six.
    if (timeSeconds - firstTime_ < startSeconds_) {
        return std::nullopt;
    }
    double mean = sum_ / count_;
    sum_ = 0;
    count_ = 0;
    return filter_.update(mean, timeSeconds);
}

void DampedValue::restart() {
    filter_.restart();
    sum_ = 0;
    count_ = 0;
}

void MinMaxHold::add(double value) {
    minimum_ = minimum_ ? std::min(*minimum_, value) : value;
    maximum_ = maximum_ ? std::max(*maximum_, value) : value;
}

void MinMaxHold::reset() {
    minimum_.reset();
    maximum_.reset();
}
