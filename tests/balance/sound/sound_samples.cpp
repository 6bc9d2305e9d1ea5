/*
 * Reduces spans of float samples to figures a test can compare. Nothing here keeps state, and the
 * functions build on one another: a burst found by burstsAbove is cut out by part for its pitch,
 * clicksAt measures each onset through startLevel, and endings runs onsets over the reversed
 * samples. Positions count from the start of the span passed in. Stereo input is interleaved, left
 * first, so sizesOf or channelOf must reduce it before positions mean frames.
 */
#include "tests/balance/sound/sound_samples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<Burst> burstsAbove(std::span<const float> samples, float threshold, std::size_t gap) {
    std::vector<Burst> bursts;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) <= threshold) {
            continue;
        }
        // As end is one past the last loud sample, the difference is the number of quiet samples
        // between. With a gap of 3, loud samples at 10 and 13 join (13 - 11 = 2), at 10 and 14
        // they do not.
        if (!bursts.empty() && i - bursts.back().end < gap) {
            bursts.back().end = i + 1;
        } else {
            bursts.push_back({i, i + 1});
        }
    }
    return bursts;
}

std::vector<Burst> beepsIn(std::span<const float> samples, int sampleRate) {
    return burstsAbove(samples, 0.3f, static_cast<std::size_t>(sampleRate / 100));
}

std::span<const float> part(std::span<const float> samples, const Burst& burst) {
    return samples.subspan(burst.start, burst.end - burst.start);
}

double zeroCrossingFrequency(std::span<const float> samples, int sampleRate) {
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // A sample of exactly 0 belongs to the upper side, so -1, 0, 1 counts once and silence not
        // at all.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0;
    }
    // Crossings enclose one cycle fewer than their count: 11 of them from 100 to 1100 at 48000 Hz
    // give 10 * 48000 / 1000 = 480 Hz.
    return (crossings - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

double amplitudeAt(std::span<const float> samples, int sampleRate, double frequency) {
    double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (float sample : samples) {
        double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    double power = previous * previous + beforePrevious * beforePrevious -
                   coefficient * previous * beforePrevious;
    // A sine of amplitude A over whole cycles sums to A * N / 2, hence the 2 / N. Rounding can
    // leave power just below 0, whose root would be NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

float largestSize(std::span<const float> samples) {
    float largest = 0;
    for (float sample : samples) {
        largest = std::max(largest, std::abs(sample));
    }
    return largest;
}

std::optional<std::size_t> unevenAt(std::span<const float> samples, std::size_t window, float level,
                                    float tolerance) {
    // Only whole windows are looked at: of 1050 samples with a window of 480, the last 90 are not.
    // The window must be above 0 for the loop to advance.
    for (std::size_t from = 0; from + window <= samples.size(); from += window) {
        if (std::abs(largestSize(samples.subspan(from, window)) - level) > tolerance) {
            return from;
        }
    }
    return std::nullopt;
}

float largestStep(std::span<const float> samples) {
    float largest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    }
    return largest;
}

double steepestStep(double amplitude, double frequency, int sampleRate) {
    // Neighbouring samples lie 2 * pi * frequency / sampleRate apart in phase, and a sine changes
    // most around zero. At a sixth of the rate the step equals the amplitude.
    return 2 * amplitude * std::sin(std::numbers::pi * frequency / sampleRate);
}

std::vector<float> channelOf(std::span<const float> frames, int channels, int channel) {
    std::vector<float> samples;
    for (std::size_t i = static_cast<std::size_t>(channel); i < frames.size();
         i += static_cast<std::size_t>(channels)) {
        samples.push_back(frames[i]);
    }
    return samples;
}

std::vector<float> sizesOf(std::span<const float> stereo) {
    std::vector<float> sizes;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        sizes.push_back(std::hypot(stereo[i], stereo[i + 1]));
    }
    return sizes;
}

double rightShare(std::span<const float> stereo) {
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        left += stereo[i] * stereo[i];
        right += stereo[i + 1] * stereo[i + 1];
    }
    return right / (left + right);
}

double rightShareAt(double pan) {
    // The pan maps to an angle from 0 to pi / 2 whose sine is the right gain; squared it is power,
    // 0.5 at the centre.
    return std::pow(std::sin((pan + 1) * std::numbers::pi / 4), 2);
}

float startLevel(std::span<const float> samples, std::size_t onset, std::size_t first) {
    // The onset must lie within the samples, or the unsigned subtraction wraps; near the end fewer
    // than first are taken.
    return largestSize(samples.subspan(onset, std::min(first, samples.size() - onset)));
}

std::vector<std::size_t> clicksAt(std::span<const float> samples,
                                  const std::vector<std::size_t>& onsets, int sampleRate) {
    auto first = static_cast<std::size_t>(sampleRate / 4000);
    std::vector<std::size_t> clicks;
    for (std::size_t onset : onsets) {
        if (startLevel(samples, onset, first) >= SmoothStartLevel) {
            clicks.push_back(onset);
        }
    }
    return clicks;
}

std::vector<std::size_t> onsets(std::span<const float> samples, std::size_t silence) {
    std::vector<std::size_t> found;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Tested before zeros is updated, so it sees only the silence ahead of this sample. With
        // silence 2, the samples 0, 0, 5, 0, 5 give position 2 alone.
        if (samples[i] != 0 && zeros >= silence) {
            found.push_back(i);
        }
        zeros = samples[i] == 0 ? zeros + 1 : 0;
    }
    return found;
}

std::vector<std::size_t> endings(std::span<const float> samples, std::size_t silence) {
    std::vector<float> backwards(samples.rbegin(), samples.rend());
    std::vector<std::size_t> found;
    for (std::size_t onset : onsets(backwards, silence)) {
        // Turns a reversed index back: 3 of 10 samples becomes 6, the last nonzero sample itself.
        // The latest ending comes first.
        found.push_back(samples.size() - 1 - onset);
    }
    return found;
}

Waver waverOf(std::span<const float> samples, std::size_t window, int sampleRate) {
    std::vector<float> levels;
    for (std::size_t from = 0; from + window <= samples.size(); from += window) {
        levels.push_back(largestSize(samples.subspan(from, window)));
    }
    // Needs at least one whole window, as both iterators are read.
    auto [least, most] = std::minmax_element(levels.begin(), levels.end());
    double middle = (*least + *most) / 2;
    // The dips: each time the level falls through the middle.
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t dips = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (levels[i - 1] >= middle && levels[i] < middle) {
            first = dips == 0 ? i : first;
            last = i;
            ++dips;
        }
    }
    // Dips at windows 10, 60 and 110 of 480 samples at 48000 Hz give 2 * 48000 / (100 * 480) = 2 a
    // second.
    double perSecond = dips < 2 ? 0
                                : (dips - 1) * static_cast<double>(sampleRate) /
                                      static_cast<double>((last - first) * window);
    return {1 - *least / *most, perSecond};
}
