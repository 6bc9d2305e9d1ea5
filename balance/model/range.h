#pragma once
// The balance bar's automatic range: symmetric about zero, from the 1-2-5 series of Pa.
#include <optional>

// Grows at once when the value no longer fits; shrinks only when the value has stayed small
// enough for zoomInDelay seconds to fill at most ZoomInFill of a smaller range, so that a value
// near a step does not make the bar jump to and fro. It zooms in only as far as the largest value
// of the delay allows, so that the next value does not make it grow again at once. Never below
// the minimum.
class AutoRange {
public:
    // The share of the range a value fills right after the range has grown for it.
    static constexpr double ZoomOutFill = 0.8;
    // A smaller range is taken only when the value fills at most this share of it.
    static constexpr double ZoomInFill = 0.6;

    explicit AutoRange(double minimum, double zoomInDelaySeconds = 1.0);
    void setMinimum(double minimum);
    // Takes the size of the value (Pa) at a time (seconds) and gives the range (Pa).
    double update(double magnitude, double timeSeconds);
    double range() const { return range_; }

private:
    // Values small enough for a smaller range, since a time.
    struct SmallValues {
        double since;
        double largest;
    };

    double fitting(double magnitude, double fill) const;

    double minimum_;
    double zoomInDelay_;
    double range_;
    std::optional<SmallValues> small_;
};

// The smallest value of the series 1, 2, 5, 10, 20, 50, ... that is at least the given one.
double seriesValueAtLeast(double value);
