#pragma once
// Damping and hold of the balance view's values.
#include <optional>

// An exponential moving average in continuous time: after a step, the output has covered
// 1 - e^(-t/tau) of it t seconds later, whatever the rate of the samples. A time constant of 0
// passes every value through.
class ExponentialFilter {
public:
    explicit ExponentialFilter(double timeConstantSeconds = 0);
    void setTimeConstant(double seconds);
    // Takes a value at a time (seconds, never decreasing) and gives the filtered value.
    double update(double value, double timeSeconds);
    // The next value is taken as it is, as after a screw has been turned.
    void restart();
    std::optional<double> value() const { return value_; }

private:
    double timeConstant_;
    std::optional<double> value_;
    double lastTime_ = 0;
};

// The smallest and the largest value since the last reset.
class MinMaxHold {
public:
    void add(double value);
    void reset();
    std::optional<double> minimum() const { return minimum_; }
    std::optional<double> maximum() const { return maximum_; }

private:
    std::optional<double> minimum_;
    std::optional<double> maximum_;
};
