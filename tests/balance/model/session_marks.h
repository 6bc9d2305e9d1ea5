#pragma once
// How the settled mark fares in a balancing session: per stretch (a turn or the blip, and the
// steady readings after it), the share of frames that show the mark, and how soon it goes out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "balance/model/balance_model.h"
#include "tools/session.h"

#ifndef _WIN32
#include "tools/record_replay.h"
#endif

struct TimedReading {
    double time = 0;  // seconds from the start of the session
    int32_t left = 0;
    int32_t right = 0;
    int32_t rpm = 0;
};

// One frame as drawn: when, in the session's time, and whether it showed the mark.
struct MarkFrame {
    double time = 0;
    bool settled = false;
    bool unsteady = false;
};

struct StretchMarks {
    session::Event event;
    double settledShare = 0;   // of the frames from 3 s after the event's end to the next event
    double unsteadyShare = 0;  // of the same frames
    bool settledInIt = false;  // in a frame from its begin to its end
    bool shownDuring = false;  // in a frame from 0.7 s after its begin to its end
    bool onAtBegin = false;
    std::optional<double> outAfter;  // seconds from its begin to the first frame without the mark
    // The last frame from its begin to its end that showed the mark: how long after its begin,
    // and how much of its change (Pa) was done by then.
    std::optional<double> lastOnAfter;
    double doneWhenLastOn = 0;
};

inline constexpr double MarkFramesPerSecond = 25;

// The stretches of the session, from its frames (in time order).
std::vector<StretchMarks> stretchesOf(const std::vector<MarkFrame>& frames,
                                      const std::vector<session::Event>& events, double endTime);

// The session's readings through a BalanceModel, its frame taken MarkFramesPerSecond times a
// second.
std::vector<StretchMarks> marksThroughModel(const std::vector<TimedReading>& readings,
                                            const std::vector<session::Event>& events,
                                            const BalanceSettings& settings);

// "turn 10.0-10.9: 98 % from 3 s after, out after 0.42 s" (and the unsteady share, if any)
std::string describe(const StretchMarks& stretch);

// Whether digits such as "0.51 kPa" tell a difference within the tolerance (Pa) as the view
// shows it, rounded in the unit.
bool digitsWithin(const std::string& digits, double tolerance, PressureUnit unit);

// One frame as drawn, for the tolerance state at the band's edge.
struct EdgeFrame {
    double time = 0;
    double difference = 0;  // Pa, damped, as the bar shows it
    double tolerance = 0;
    bool within = false;        // the state says so
    bool digitsWithin = false;  // the digits say so
    bool tone = false;          // the sound's steady tone, not the beeps
    bool chime = false;
};

// How the tolerance state fares where the difference sits on the band's edge: how often it
// changes, how long a state holds, whether the digits ever tell otherwise, and what the sound
// makes of it.
struct EdgeFigures {
    double minutes = 0;
    int changes = 0;           // of the state, in or out of the band
    double shortestState = 0;  // seconds, of every state between two changes
    // Of the states that ended without the difference moving far (farShare of the tolerance
    // beyond the edge) from the band.
    double shortestNearState = 0;
    int contradictions = 0;      // frames whose digits lie on the other side of the band's edge
    double shortestTone = 0;     // seconds, of the steady tone between beeps
    std::vector<double> chimes;  // the times the chime sounds
};

EdgeFigures edgeFiguresOf(const std::vector<EdgeFrame>& frames, double farShare);

// The session's readings through a BalanceModel, its frame taken MarkFramesPerSecond times a
// second, and the sound as the view gives it the frame: the mark that chimes is settledForSound's.
EdgeFigures edgeFiguresThroughModel(const std::vector<TimedReading>& readings,
                                    const BalanceSettings& settings,
                                    bool (*settledForSound)(const BalanceFrame&));

// "4.3 changes a minute, shortest state 0.16 s (0.48 s near the edge), 0 frames contradict, ..."
std::string describeEdge(const EdgeFigures& figures);

#ifndef _WIN32
// A recording's readings at the times its steps give, the first at 0.
std::vector<TimedReading> replayed(const sim::Recording& recording);
// The recording's lines from the time to the time (seconds, as replayed gives them), the others
// left out.
void keepBetween(sim::Recording& recording, double from, double to);
#endif
