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

#ifndef _WIN32
// A recording's readings at the times its steps give, the first at 0.
std::vector<TimedReading> replayed(const sim::Recording& recording);
#endif
