#pragma once
// The two states the balance view marks: the difference within the tolerance band, and the
// difference settled after a screw was turned.
#include <optional>

// Within the band once |difference| <= band; out again only once |difference| exceeds the band by
// more than LeaveMargin of it, so that a difference on the edge does not make the state (and its
// announcement) flicker.
class ToleranceState {
public:
    static constexpr double LeaveMargin = 0.1;

    explicit ToleranceState(double band);
    void setBand(double band);
    bool update(double difference);
    // Forgets the state: the next difference decides it afresh (after a gap in the readings).
    void restart();
    bool within() const { return within_.value_or(false); }

private:
    double band_;
    std::optional<bool> within_;
};

// Settled once the values have stayed inside a band of the given width (largest minus smallest)
// for the given time; out as soon as a value leaves that band, and a new stretch begins with it.
class SettledMark {
public:
    // The settling band is this share of the tolerance band: a fifth of it, so that "settled"
    // means the reading no longer moves by more than a small part of what is acceptable.
    static constexpr double ShareOfTolerance = 0.2;

    SettledMark(double band, double seconds);
    void setBand(double band);
    void setSeconds(double seconds);
    bool update(double value, double timeSeconds);
    void restart();
    bool settled() const { return settled_; }

private:
    void startStretch(double value, double timeSeconds);

    double band_;
    double seconds_;
    bool started_ = false;
    double since_ = 0;
    double low_ = 0;
    double high_ = 0;
    bool settled_ = false;
};
