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

// A damped value that starts from the mean of its first readings: after a restart the readings
// of the time constant (at most MostStartSeconds) are averaged, with no value meanwhile, and the
// exponential filter starts from their mean, so that no single noisy reading is taken as the
// start. Undamped (a time constant of 0), every value passes at once.
class DampedValue {
public:
    static constexpr double MostStartSeconds = 0.5;

    explicit DampedValue(double timeConstantSeconds);
    void setTimeConstant(double seconds);
    std::optional<double> update(double value, double timeSeconds);
    void restart();
    std::optional<double> value() const { return filter_.value(); }
    double startSeconds() const { return startSeconds_; }

private:
    ExponentialFilter filter_;
    double startSeconds_;
    double sum_ = 0;
    int count_ = 0;
    double firstTime_ = 0;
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
