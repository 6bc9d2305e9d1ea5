#pragma once
// The balance view's history: a ring of timestamped readings, bounded by its capacity, so that
// nothing grows with time.
#include <cstddef>
#include <cstdint>
#include <vector>

// One reading as the view shows it; a gap (no reading, the graph's line is broken there) has NaN
// values.
struct BalanceSample {
    double time = 0;  // seconds
    double left = 0;  // Pa
    double right = 0;
    double rpm = 0;
    bool isGap() const;
    double difference() const { return left - right; }
};

class SampleHistory {
public:
    // The longest span the graph shows, and the most readings a second the history keeps for
    // it: the line carries at most 72, so the whole span is always kept; a faster stream only
    // shortens the span that is kept.
    static constexpr double LongestSpanSeconds = 120;
    static constexpr double MostPerSecond = 100;
    static constexpr std::size_t DefaultCapacity =
        static_cast<std::size_t>(LongestSpanSeconds * MostPerSecond);

    explicit SampleHistory(std::size_t capacity = DefaultCapacity);

    // Adds a reading; when the ring is full, the oldest one goes.
    void add(const BalanceSample& sample);
    // Adds a gap, unless the newest entry is a gap already.
    void addGap(double timeSeconds);
    // Drops the entries older than the time.
    void dropBefore(double timeSeconds);

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return ring_.size(); }
    // Entry i, 0 being the oldest kept.
    const BalanceSample& at(std::size_t i) const;
    // Entries ever added, readings and gaps: the entries added since an earlier count are the
    // newest (added() - earlier), when that is not more than size().
    uint64_t added() const { return added_; }

private:
    std::vector<BalanceSample> ring_;
    std::size_t oldest_ = 0;
    std::size_t size_ = 0;
    uint64_t added_ = 0;
};

// The extent of the readings (gaps left out) with from <= time <= to, for the graph's axes.
struct HistoryExtent {
    bool any = false;
    double lowestPressure = 0;  // of left and right
    double highestPressure = 0;
    double largestDifference = 0;  // in size
    double highestRpm = 0;
};
HistoryExtent extentBetween(const SampleHistory& history, double from, double to);
