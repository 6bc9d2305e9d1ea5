#pragma once
// The two states the balance view marks: the difference within the tolerance band, and the
// difference settled after a screw was turned.
#include <deque>
#include <optional>
#include <utility>

#include "balance/model/filters.h"
#include "balance/model/units.h"

// Whether the difference is within the tolerance band, judged as the digits show it: the
// difference and the band each rounded to the unit's last digit shown, so that the state never
// tells otherwise than the digits beside it. The digits take the difference with each judgement,
// every JudgeSeconds, so that a difference on the band's edge changes the state (its colour, its
// sound and its announcement) no more often than that. A difference that moves FarShare of the
// band beyond the edge, out of the band or into it, is judged at once, though not before the
// state has held LeastHoldSeconds: longer than a beat of the beeps on the edge (8 a second).
class ToleranceState {
public:
    static constexpr double JudgeSeconds = 0.5;
    static constexpr double FarShare = 0.2;
    static constexpr double LeastHoldSeconds = 0.15;

    ToleranceState(double band, PressureUnit unit);
    void setBand(double band);
    void setUnit(PressureUnit unit);
    // Takes the damped difference (Pa) at a time (seconds, never decreasing): the latest one,
    // also when the time passes without a new one.
    bool update(double difference, double timeSeconds);
    // Forgets the state: the next difference is judged at once (after a gap in the readings).
    void restart();
    // The difference that the digits show, Pa: the one last judged.
    double shown() const { return shown_; }

private:
    bool movedFar(double difference) const;
    void judge(double difference, double timeSeconds);

    double band_;
    PressureUnit unit_;
    std::optional<double> judgedAt_;
    double changedAt_ = 0;
    double shown_ = 0;
    bool within_ = false;
};

// The settled mark's spell, for its chime: it begins as the mark comes on and ends only once the
// mark has stayed out for the settling time. The mark goes out at once at a turn of a screw, and
// comes back only after the settling time; a shorter drop-out, which noise gives now and then,
// belongs to the same settling.
class SettledSpell {
public:
    explicit SettledSpell(double settleSeconds) : seconds_(settleSeconds) {}
    void setSeconds(double seconds) { seconds_ = seconds; }
    bool update(bool settled, double timeSeconds);
    void restart();
    bool on() const { return on_; }

private:
    double seconds_;
    std::optional<double> outSince_;
    bool on_ = false;
};

// Whether L - P has settled after a screw was turned, from its readings as they come.
//
// It comes on once the damped difference has drifted by at most EnterShare of the tolerance over
// the settling time (the change of the straight line that fits it best over that time; in strong
// noise, as little as the noise lets one tell), and goes out when that drift exceeds LeaveShare
// of the tolerance, or at once when the readings move away
// from their level: a turn of the screw shows in the readings well before it shows in the damped
// value. That test weighs the readings' departures from their level against their own noise
// (a cumulative sum, as a change of the mean is found fastest in noisy readings), so that noise
// alone rarely puts the mark out, and one that does so by chance is back within ConfirmSeconds.
// Where the readings move while the drift is no longer small enough to come on, the drift must
// first come down to that again: a slow turn, whose readings the level soon follows, keeps the
// mark out until it has ended.
//
// Where the noise is so strong that a drift of LeaveShare of the tolerance over the settling time
// would not stand UnsteadyNoise standard deviations out of it, the mark cannot be trusted: it
// shows "unsteady" instead, and never "settled".
class SettledMark {
public:
    static constexpr double EnterShare = 0.25;
    static constexpr double LeaveShare = 0.5;
    // ... or, where it is more, this many standard deviations of the drift that noise alone gives.
    static constexpr double EnterNoise = 2;
    static constexpr double LeaveNoise = 3.5;
    // The drift is taken of the difference damped at least this much, so that undamped digits
    // do not keep the mark out by their noise.
    static constexpr double LeastDampingSeconds = 0.5;
    // The level the readings are weighed against, and how long the noise is averaged.
    static constexpr double LevelSeconds = 0.5;
    static constexpr double NoiseSeconds = 5;
    // A departure counts beyond this many standard deviations of the noise (and at least
    // LeastSlackShare of the tolerance), and the readings move once the departures beyond it add
    // up to MovingSum standard deviations.
    static constexpr double Slack = 0.2;
    static constexpr double LeastSlackShare = 0.1;
    static constexpr double MovingSum = 10;
    // Back on only once everything has said so for this long.
    static constexpr double ConfirmSeconds = 0.1;
    // Unsteady beyond this many standard deviations of the drift that noise alone gives, and
    // steady again only below CalmNoise of them.
    static constexpr double UnsteadyNoise = 2;
    static constexpr double CalmNoise = 1.7;

    SettledMark(double tolerance, double settleSeconds, double dampingSeconds);
    void setTolerance(double tolerance);
    void setSeconds(double seconds);
    void setDamping(double seconds);
    // Takes a reading of L - P (Pa, not damped) at a time (seconds, never decreasing).
    bool update(double difference, double timeSeconds);
    void restart();
    bool settled() const { return settled_; }
    bool unsteady() const { return unsteady_; }

private:
    double drift() const;
    void judgeNoise(double driftNoise);
    bool takeDeparture(double difference, double timeSeconds);

    double tolerance_;
    double seconds_;
    DampedValue damped_;
    DampedValue level_;
    std::deque<std::pair<double, double>> window_;  // the damped difference over the settling time
    std::optional<double>
        since_;  // of the first damped value: the window is full a settling time later
    std::optional<double> noiseTime_;
    double variance_ = 0;
    double calmVariance_ = 0;  // of the departures while the readings do not move
    int noiseCount_ = 0;
    double above_ = 0;  // the cumulative sums of departures above and below the level
    double below_ = 0;
    std::optional<double> calmSince_;
    bool steady_ = false;  // the drift is small enough
    bool settled_ = false;
    bool unsteady_ = false;
};
