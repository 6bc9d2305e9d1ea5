#pragma once
// What the balance view shows, from the readings it is given: damped values, the bar's range,
// the tolerance and settled marks, the hold, and the history for the graph. The window only
// draws a BalanceFrame and the history.
#include <cstdint>
#include <optional>

#include "balance/model/filters.h"
#include "balance/model/marks.h"
#include "balance/model/range.h"
#include "balance/model/sample_history.h"
#include "balance/model/units.h"

// The choices made in the balance view's window; they persist between runs.
struct BalanceSettings {
    double dampingSeconds = 0.5;  // 0 = off, at most MostDampingSeconds
    int spanSeconds = 30;         // one of GraphSpans
    PressureUnit unit = PressureUnit::kPa;
    double tolerancePascals = 500;
    double settleSeconds = 2;
    bool showRpm = false;
};

inline constexpr double MostDampingSeconds = 2;
inline constexpr int GraphSpans[] = {10, 30, 60, 120};
inline constexpr double LeastTolerancePascals = 10;
inline constexpr double MostTolerancePascals = 50000;
inline constexpr double LeastSettleSeconds = 0.5;
inline constexpr double MostSettleSeconds = 10;

// The settings with every value brought into its range (a span not offered becomes 30 s).
BalanceSettings validBalanceSettings(BalanceSettings settings);

// Whether a frame has values: none (no reading), starting (readings come, and the damping takes
// the mean of the first of them), or live.
enum class ReadingState { None, Starting, Live };
// Why there is no reading: none has come yet, the instrument's port is closed (the device went
// away, or could not be opened), or the port is open and nothing comes.
enum class NoReadingCause { NotYet, PortClosed, NothingReceived };

struct BalanceFrame {
    ReadingState reading = ReadingState::None;
    NoReadingCause cause = NoReadingCause::NotYet;  // while there is no reading
    bool hasReading() const { return reading == ReadingState::Live; }
    double left = 0;  // Pa, damped
    double right = 0;
    double difference = 0;  // left - right
    // The difference that the digits show: the one the tolerance state was judged on.
    double shownDifference = 0;
    double rpm = 0;                 // damped
    std::optional<double> percent;  // of the shown difference
    double range = 0;               // half the bar, Pa
    double tolerance = 0;
    bool withinTolerance = false;
    bool settled = false;
    bool settledSpell = false;  // the chime's: the mark on, or out for less than the settling time
    bool unsteady = false;      // too much noise to tell whether it has settled: never settled then
    std::optional<double> holdMinimum;
    std::optional<double> holdMaximum;
    bool operator==(const BalanceFrame&) const = default;
};

class BalanceModel {
public:
    explicit BalanceModel(const BalanceSettings& settings);
    void setSettings(const BalanceSettings& settings);
    const BalanceSettings& settings() const { return settings_; }

    // A decoded reading at a time (seconds, never decreasing).
    void addReading(double timeSeconds, int32_t left, int32_t right, int32_t rpm);
    // The time passes without a reading: a judgement of the tolerance state that has fallen due
    // takes the latest difference.
    void tick(double timeSeconds);
    // The read-outs were blanked: no reading any more, for the cause.
    void noReading(double timeSeconds, NoReadingCause cause);
    // Clears the hold and starts the damping afresh, from the mean of the readings that follow;
    // so do readings that come back after a gap longer than the settling time, as a new session.
    void reset();

    const BalanceFrame& frame() const { return frame_; }
    const SampleHistory& history() const { return history_; }
    uint64_t readings() const { return readings_; }

private:
    void judgeTolerance(double timeSeconds);
    void restartFilters();
    void clearValues();

    BalanceSettings settings_;
    DampedValue left_;
    DampedValue right_;
    DampedValue rpm_;
    AutoRange range_;
    ToleranceState tolerance_;
    SettledMark settled_;
    SettledSpell spell_;
    MinMaxHold hold_;
    SampleHistory history_;
    BalanceFrame frame_;
    uint64_t readings_ = 0;
    std::optional<double> lastReading_;  // its time
};
