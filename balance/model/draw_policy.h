#pragma once
// What the balance view draws when a frame is due (with a reading that comes a frame's time
// after the last frame, or at a tick of the frame timer while readings pause), so that the window
// only draws: the bar with each frame that brings something new, the texts (digits, percentage,
// hold, state) and the graph GraphsPerSecond times a second; the texts also at once when the state
// changes, all of them together, so that the digits and the state never contradict each other.
#include <cstdint>
#include <optional>

#include "balance/model/balance_text.h"

struct DrawPlan {
    bool bar = false;
    bool texts = false;
    bool graph = false;
    bool operator==(const DrawPlan&) const = default;
};

class DrawPolicy {
public:
    // Frames a second of the bar: smooth enough for a bar that follows a screw being turned, and
    // few enough that the view adds little to what the program costs.
    static constexpr int FramesPerSecond = 25;
    // The digits and the graph are drawn 2.5 times a second, as a meter's digits change: faster
    // they cannot be read. At 30 s across the window the graph moves a few pixels a step, and one
    // drawing of it costs as much as a second of bar frames.
    static constexpr double GraphsPerSecond = 2.5;
    // While nothing new comes, the graph still moves on, this often.
    static constexpr double QuietFrameSeconds = 1;

    // Everything is drawn at the next tick: the view was shown, a setting changed, it was reset.
    void drawAll() { all_ = true; }
    // Whether a frame is due at the time (seconds): a frame's time has passed since the last.
    bool frameDue(double now) const { return now - lastFrame_ >= 1.0 / FramesPerSecond; }
    // The plan for a tick at the time: readings is the count of readings taken so far, look what
    // the texts would tell (a change of it brings the texts at once).
    DrawPlan plan(double now, uint64_t readings, const ShownLook& look);

private:
    bool all_ = true;
    double lastFrame_ = -1e9;
    double lastGraph_ = -1e9;
    uint64_t readingsInBar_ = 0;
    uint64_t readingsInGraph_ = 0;
    std::optional<ShownLook> lookShown_;  // none before the first tick
};
