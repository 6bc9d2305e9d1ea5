/*
 * Keeps the newest entries in a vector of fixed size, addressed by the index of the oldest entry
 * and a count, with positions wrapping at the capacity. Dropping old entries only moves these two,
 * and extentBetween walks the ring from oldest to newest through at().
 */
#include "balance/model/sample_history.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool BalanceSample::isGap() const {
    return std::isnan(left);
}

// A capacity of 0 becomes 1, since every index is taken modulo the ring's size.
SampleHistory::SampleHistory(std::size_t capacity) : ring_(capacity > 0 ? capacity : 1) {}

void SampleHistory::add(const BalanceSample& sample) {
    if (size_ == ring_.size()) {
        // In a full ring the slot after the newest is the oldest one: with capacity 3 and oldest_
        // 2, slot 2 is overwritten and oldest_ wraps to 0.
        ring_[oldest_] = sample;
        oldest_ = (oldest_ + 1) % ring_.size();
    } else {
        ring_[(oldest_ + size_) % ring_.size()] = sample;
        ++size_;
    }
    ++added_;
}

void SampleHistory::addGap(double timeSeconds) {
    if (size_ > 0 && at(size_ - 1).isGap()) {
        return;
    }
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    add({timeSeconds, None, None, None});
}

void SampleHistory::dropBefore(double timeSeconds) {
    // Stops at the first entry that is not older, so it relies on entries being added in time
    // order.
    while (size_ > 0 && ring_[oldest_].time < timeSeconds) {
        oldest_ = (oldest_ + 1) % ring_.size();
        --size_;
    }
}

const BalanceSample& SampleHistory::at(std::size_t i) const {
    return ring_[(oldest_ + i) % ring_.size()];
}

HistoryExtent extentBetween(const SampleHistory& history, double from, double to) {
    HistoryExtent extent;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const BalanceSample& sample = history.at(i);
        if (sample.isGap() || sample.time < from || sample.time > to) {
            continue;
        }
        double low = std::min(sample.left, sample.right);
        double high = std::max(sample.left, sample.right);
        if (!extent.any) {
            // The first reading sets the pressure bounds; starting from the zeros would pull them
            // to 0.
            extent = {true, low, high, 0, sample.rpm};
        }
        extent.lowestPressure = std::min(extent.lowestPressure, low);
        extent.highestPressure = std::max(extent.highestPressure, high);
        extent.largestDifference =
            std::max(extent.largestDifference, std::abs(sample.difference()));
        extent.highestRpm = std::max(extent.highestRpm, sample.rpm);
    }
    return extent;
}
