#pragma once
// How a read-out fits its text into its fixed box, and how often it tells assistive tools that
// its text changed.
#include <chrono>
#include <functional>

// The largest pixel size from largest down to smallest at which the text's width (widthAt) is
// at most room; smallest when none is.
int fittingPixelSize(int largest, int smallest, const std::function<double(int)>& widthAt,
                     double room);

// A read-out tells assistive tools of a change at most once per this interval, so that a stream
// of 72 sentences a second does not flood a screen reader.
inline constexpr std::chrono::milliseconds AnnounceInterval{500};

// How long a change has to wait before it may be announced, the last announcement having been
// sinceLast ago: nothing once the interval has passed.
std::chrono::milliseconds announceDelay(std::chrono::steady_clock::duration sinceLast);
