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
    return 2 * amplitude * std::sin(std::numbers::pi * frequency / sampleRate);
}
