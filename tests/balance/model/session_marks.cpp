/*
 * Turns a session's readings into figures on how the settled mark and the tolerance state behave.
 * Readings pass through a BalanceModel, which is sampled at a fixed frame rate. The sampled frames
 * are then measured by functions that know nothing of the model, so those can also be fed frames
 * made by hand. Frames, readings and events must be in time order, as spans and first and last
 * frames are found by a single pass. Further functions put the figures into words and cut a
 * recording to a stretch of time.
 */
#include "tests/balance/model/session_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "balance/model/balance_text.h"
#include "balance/sound/sound_cue.h"

std::vector<StretchMarks> stretchesOf(const std::vector<MarkFrame>& frames,
                                      const std::vector<session::Event>& events, double endTime) {
    std::vector<StretchMarks> stretches;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const session::Event& event = events[i];
        // The steady part of a stretch runs until the next event begins, or until endTime after
        // the last event.
        double next = i + 1 < events.size() ? events[i + 1].begin : endTime;
        StretchMarks stretch;
        stretch.event = event;
        int steady = 0;
        int shown = 0;
        int unsteady = 0;
        for (const MarkFrame& frame : frames) {
            if (frame.time <= event.begin) {
                // Overwritten by each frame up to the begin, so the last of them decides; with no
                // such frame it stays false.
                stretch.onAtBegin = frame.settled;
            }
            if (frame.time >= event.begin && !frame.settled && !stretch.outAfter) {
                // Only the first frame without the mark is kept, even if it comes after the
                // event's end. If the mark is already off in a frame exactly at the begin, this is
                // 0.
                stretch.outAfter = frame.time - event.begin;
            }
            // The mark may still be lit when the event starts, so the first 0.7 s do not count. An
            // event shorter than that never sets this.
            if (frame.time >= event.begin + 0.7 && frame.time <= event.end) {
                stretch.shownDuring |= frame.settled;
            }
            if (frame.settled && frame.time >= event.begin && frame.time <= event.end) {
                stretch.settledInIt = true;
                // Each later frame with the mark overwrites these two, so they end up describing
                // the last one.
                stretch.lastOnAfter = frame.time - event.begin;
                stretch.doneWhenLastOn =
                    std::abs(event.change * session::doneAt(event, frame.time));
            }
            // For an event ending at 10.9 with the next beginning at 20, frames from 13.9 to just
            // before 20 count.
            if (frame.time >= event.end + 3 && frame.time < next) {
                ++steady;
                shown += frame.settled;
                unsteady += frame.unsteady;
            }
        }
        // If the next event begins within 3 s of the end, no frame counts and the share is 0
        // instead of a division by zero.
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
        // Takes the frames due up to this reading, after the model has it. With readings at 0 and
        // 0.1 s, the first gives frame 0 and the second gives 0.04 and 0.08. nextFrame carries
        // over, so the frame rate does not depend on the readings' spacing.
        for (; nextFrame <= reading.time; nextFrame += 1 / MarkFramesPerSecond) {
            frames.push_back({nextFrame, model.frame().settled, model.frame().unsteady});
        }
    }
    return stretchesOf(frames, events, readings.empty() ? 0 : readings.back().time);
}

bool digitsWithin(const std::string& digits, double tolerance, PressureUnit unit) {
    // The tolerance is rounded just as the view's digits are. With two decimals in kPa, 503 Pa
    // reads 0.50 and so does a tolerance of 500, so the digits count as within. stod reads the
    // leading number and ignores the unit after it.
    double shownTolerance = std::stod(fixedText(fromPascals(tolerance, unit), unitDecimals(unit)));
    return std::abs(std::stod(digits)) <= shownTolerance;
}

namespace {

// The spans of a flag over the frames, each (begin, end, whether it was set).
struct Span {
    double begin;
    double end;
    bool set;
};

// Opens a span only when the flag changes, and closes the one before at the same time. Frames at
// 0, 0.04 and 0.08 with off, off, on give off from 0 to 0.08 and on from 0.08. The last span is
// never closed: its end stays at its begin.
void noteSpan(std::vector<Span>& spans, double time, bool set) {
    if (spans.empty() || spans.back().set != set) {
        if (!spans.empty()) {
            spans.back().end = time;
        }
        spans.push_back({time, time, set});
    }
}

}  // namespace

EdgeFigures edgeFiguresOf(const std::vector<EdgeFrame>& frames, double farShare) {
    EdgeFigures figures;
    std::vector<Span> states;
    std::vector<Span> tones;
    std::vector<bool> farEnds;  // per state: whether the difference was far when it ended
    for (const EdgeFrame& frame : frames) {
        if (frame.chime) {
            figures.chimes.push_back(frame.time);
        }
        noteSpan(tones, frame.time, frame.tone);
        // This must run before noteSpan adds the new state, while back() is still the one ending.
        // It gives farEnds[i] for states[i], with no entry for the last state.
        if (!states.empty() && states.back().set != frame.within) {
            double size = std::abs(frame.difference);
            // frame.within is the new state. With a tolerance of 500 and a farShare of 0.2, an out
            // state ends far below 400, and an in state ends far above 600.
            farEnds.push_back(frame.within ? size < frame.tolerance * (1 - farShare)
                                           : size > frame.tolerance * (1 + farShare));
        }
        noteSpan(states, frame.time, frame.within);
        figures.contradictions += frame.digitsWithin != frame.within;
    }
    figures.minutes = frames.empty() ? 0 : (frames.back().time - frames.front().time) / 60;
    figures.changes = states.empty() ? 0 : static_cast<int>(states.size()) - 1;
    // Infinity lets the first span found win the minimum, and it remains when there is none.
    figures.shortestState = std::numeric_limits<double>::infinity();
    figures.shortestNearState = figures.shortestState;
    // The first state may have begun before the frames did and the last has no end, so both are
    // left out. This also keeps farEnds[i] in range.
    for (std::size_t i = 1; i + 1 < states.size(); ++i) {
        double seconds = states[i].end - states[i].begin;
        figures.shortestState = std::min(figures.shortestState, seconds);
        if (!farEnds[i]) {
            figures.shortestNearState = std::min(figures.shortestNearState, seconds);
        }
    }
    figures.shortestTone = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i + 1 < tones.size(); ++i) {
        if (tones[i].set) {
            figures.shortestTone = std::min(figures.shortestTone, tones[i].end - tones[i].begin);
        }
    }
    return figures;
}

EdgeFigures edgeFiguresThroughModel(const std::vector<TimedReading>& readings,
                                    const BalanceSettings& settings,
                                    bool (*settledForSound)(const BalanceFrame&)) {
    BalanceModel model(settings);
    SoundCueTracker sound;
    std::vector<EdgeFrame> frames;
    double nextFrame = 0;
    for (const TimedReading& reading : readings) {
        model.addReading(reading.time, reading.left, reading.right, reading.rpm);
        for (; nextFrame <= reading.time; nextFrame += 1 / MarkFramesPerSecond) {
            const BalanceFrame& frame = model.frame();
            // continue still advances nextFrame, so the frames before the first reading are passed
            // over without holding up the clock.
            if (!frame.hasReading()) {
                continue;
            }
            // The tracker keeps state from frame to frame, so it is updated exactly once for each
            // frame, in time order.
            SoundStep step = sound.update({true, true, frame.difference, frame.tolerance,
                                           frame.withinTolerance, settledForSound(frame)});
            std::string digits = balanceTexts({frame}, settings.unit).difference;
            frames.push_back({nextFrame, frame.difference, frame.tolerance, frame.withinTolerance,
                              digitsWithin(digits, frame.tolerance, settings.unit),
                              step.cue.kind == CueKind::Steady, step.chime});
        }
    }
    return edgeFiguresOf(frames, ToleranceState::FarShare);
}

std::string describeEdge(const EdgeFigures& figures) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%.1f changes a minute, shortest state %.2f s (%.2f s near the edge), %d frames "
                  "contradict, shortest tone %.2f s, %zu chimes",
                  figures.changes / figures.minutes, figures.shortestState,
                  figures.shortestNearState, figures.contradictions, figures.shortestTone,
                  figures.chimes.size());
    return text;
}

std::string describe(const StretchMarks& stretch) {
    char text[160];
    // Indexed by the event's kind, so the names must follow the order of its values, and a new
    // kind needs a name here.
    const char* kinds[] = {"turn", "blip", "creep"};
    std::snprintf(text, sizeof text, "%s %.1f-%.1f: %.0f %% from 3 s after%s",
                  kinds[stretch.event.kind], stretch.event.begin, stretch.event.end,
                  100 * stretch.settledShare, stretch.shownDuring ? ", shown during it" : "");
    std::string described = text;
    if (stretch.unsteadyShare > 0) {
        std::snprintf(text, sizeof text, ", unsteady %.0f %%", 100 * stretch.unsteadyShare);
        described += text;
    }
    // The time until the mark went out is told only if it was on at the begin. A mark that was on
    // and never went out adds nothing.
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
        // The first line's step is ignored so that the times start at 0: later steps of 100 ms
        // give 0.1, 0.2 and so on.
        if (i > 0) {
            time += recording.lines[i].stepMs / 1000.0;
        }
        const sim::Reading& reading = recording.lines[i].reading;
        readings.push_back({time, reading.pressureLeft, reading.pressureRight, reading.rpm});
    }
    return readings;
}

void keepBetween(sim::Recording& recording, double from, double to) {
    std::vector<TimedReading> readings = replayed(recording);
    auto isBefore = [](double time) {
        return [time](const TimedReading& reading) { return reading.time < time; };
    };
    // There is one reading per line, so a position found here is also a line's index. With lines
    // at 0, 0.1, 0.2 and 0.3 s, from 0.05 to 0.25 keeps the two in the middle. The search for the
    // end starts at first, so a range that is empty or reversed keeps nothing.
    auto first = std::partition_point(readings.begin(), readings.end(), isBefore(from));
    auto end = std::partition_point(first, readings.end(), isBefore(to));
    // The tail goes first, since erasing the front would shift the indexes that end was counted
    // in.
    recording.lines.erase(recording.lines.begin() + (end - readings.begin()),
                          recording.lines.end());
    recording.lines.erase(recording.lines.begin(),
                          recording.lines.begin() + (first - readings.begin()));
}
#endif
