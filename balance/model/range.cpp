/*
 * Keeps a symmetric range on the 1-2-5 series. update grows it at once for a value that does not
 * fit, and shrinks it only after a whole spell of small values. The range and the running spell
 * carry over between calls, so the times given must not go back.
 */
#include "balance/model/range.h"

#include <algorithm>
#include <cmath>

double seriesValueAtLeast(double value) {
    // Negated so that NaN gives 1 too, and the logarithm below only sees values above 1.
    if (!(value > 1)) {
        return 1;
    }
    double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        // a small tolerance, so that 200 stays 200 despite the rounding of log10
        if (step * decade >= value * (1 - 1e-12)) {
            return step * decade;
        }
    }
    return 10 * decade;
}

AutoRange::AutoRange(double minimum, double zoomInDelaySeconds)
    : minimum_(minimum), zoomInDelay_(zoomInDelaySeconds), range_(minimum) {}

void AutoRange::setMinimum(double minimum) {
    minimum_ = minimum;
    range_ = std::max(range_, minimum_);
    small_.reset();
}

double AutoRange::fitting(double magnitude, double fill) const {
    return std::max(minimum_, seriesValueAtLeast(magnitude / fill));
}

double AutoRange::update(double magnitude, double timeSeconds) {
    magnitude = std::abs(magnitude);
    if (magnitude > range_) {
        range_ = fitting(magnitude, ZoomOutFill);
        small_.reset();
        return range_;
    }
    double smaller = fitting(magnitude, ZoomInFill);
    // At a range of 200 a value of 90 asks for 90 / 0.6 = 150, so 200 again, and ends the spell;
    // 50 asks for 100 and lets it run on.
    if (smaller >= range_) {
        small_.reset();
        return range_;
    }
    if (!small_) {
        small_ = SmallValues{timeSeconds, 0};
    }
    small_->largest = std::max(small_->largest, magnitude);
    if (timeSeconds - small_->since >= zoomInDelay_) {
        range_ = fitting(small_->largest, ZoomInFill);
        small_.reset();
    }
    return range_;
}
