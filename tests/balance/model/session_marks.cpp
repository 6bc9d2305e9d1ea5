#include "tests/balance/model/session_marks.h"

#include <cmath>
#include <cstdio>

std::vector<StretchMarks> stretchesOf(const std::vector<MarkFrame>& frames,
                                      const std::vector<session::Event>& events, double endTime) {
    std::vector<StretchMarks> stretches;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const session::Event& event = events[i];
        double next = i + 1 < events.size() ? events[i + 1].begin : endTime;
        StretchMarks stretch;
        stretch.event = event;
        int steady = 0;
        int shown = 0;
        int unsteady = 0;
        for (const MarkFrame& frame : frames) {
            if (frame.time <= event.begin) {
                stretch.onAtBegin = frame.settled;
            }
            if (frame.time >= event.begin && !frame.settled && !stretch.outAfter) {
                stretch.outAfter = frame.time - event.begin;
            }
            if (frame.time >= event.begin + 0.7 && frame.time <= event.end) {
                stretch.shownDuring |= frame.settled;
            }
            if (frame.settled && frame.time >= event.begin && frame.time <= event.end) {
                stretch.settledInIt = true;
                stretch.lastOnAfter = frame.time - event.begin;
                stretch.doneWhenLastOn =
                    std::abs(event.change * session::doneAt(event, frame.time));
            }
            if (frame.time >= event.end + 3 && frame.time < next) {
                ++steady;
                shown += frame.settled;
                unsteady += frame.unsteady;
            }
        }
        stretch.settledShare = steady > 0 ? static_cast<double>(shown) / steady : 0;
        stretch.unsteadyShare = steady > 0 ? static_cast<double>(unsteady) / steady : 0;
        stretches.push_back(stretch);
    }
    return stretches;
}

std::vector<StretchMarks> marksThroughModel(const std::vector<TimedReading>& readings,
                                            const std::vector<session::Event>& events,
                                            const BalanceSettings& settings) {
    BalanceModel model(settings);
    std::vector<MarkFrame> frames;
    double nextFrame = 0;
    for (const TimedReading& reading : readings) {
        model.addReading(reading.time, reading.left, reading.right, reading.rpm);
        for (; nextFrame <= reading.time; nextFrame += 1 / MarkFramesPerSecond) {
            frames.push_back({nextFrame, model.frame().settled, model.frame().unsteady});
        }
    }
    return stretchesOf(frames, events, readings.empty() ? 0 : readings.back().time);
}

std::string describe(const StretchMarks& stretch) {
    char text[160];
    const char* kinds[] = {"turn", "blip", "creep"};
    std::snprintf(text, sizeof text, "%s %.1f-%.1f: %.0f %% from 3 s after%s",
                  kinds[stretch.event.kind], stretch.event.begin, stretch.event.end,
                  100 * stretch.settledShare, stretch.shownDuring ? ", shown during it" : "");
    std::string described = text;
    if (stretch.unsteadyShare > 0) {
        std::snprintf(text, sizeof text, ", unsteady %.0f %%", 100 * stretch.unsteadyShare);
        described += text;
    }
    if (stretch.onAtBegin && stretch.outAfter) {
        std::snprintf(text, sizeof text, ", out after %.2f s", *stretch.outAfter);
        described += text;
    } else if (!stretch.onAtBegin) {
        described += ", off at its begin";
    }
    if (stretch.lastOnAfter && stretch.event.kind != session::Event::Blip) {
        std::snprintf(text, sizeof text, ", last on after %.2f s (%.0f Pa done)",
                      *stretch.lastOnAfter, stretch.doneWhenLastOn);
        described += text;
    }
    return described;
}

#ifndef _WIN32
std::vector<TimedReading> replayed(const sim::Recording& recording) {
    std::vector<TimedReading> readings;
    double time = 0;
    for (std::size_t i = 0; i < recording.lines.size(); ++i) {
        if (i > 0) {
            time += recording.lines[i].stepMs / 1000.0;
        }
        const sim::Reading& reading = recording.lines[i].reading;
        readings.push_back({time, reading.pressureLeft, reading.pressureRight, reading.rpm});
    }
    return readings;
}
#endif
