#pragma once
// What a listener tells from sound samples: where the beeps are, their pitch, how loud a tone is,
// from which side it comes, how it wavers, and the largest step between two samples (a click).
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

struct Burst {
    std::size_t start;  // first sample above the threshold
    std::size_t end;    // past the last one
};

// The stretches where the samples exceed threshold (in size), stretches less than gap samples
// apart taken as one: a tone passes zero twice a cycle.
std::vector<Burst> burstsAbove(std::span<const float> samples, float threshold, std::size_t gap);
// The beeps, the chime and the double beep at full volume: louder than the steady tone (a tone
// that beats with another dips for a moment).
std::vector<Burst> beepsIn(std::span<const float> samples, int sampleRate);
std::span<const float> part(std::span<const float> samples, const Burst& burst);
// The pitch from the upward zero crossings: their count over the time between the first and the
// last. 0 with fewer than two.
double zeroCrossingFrequency(std::span<const float> samples, int sampleRate);
// The amplitude of the component at frequency (Goertzel).
double amplitudeAt(std::span<const float> samples, int sampleRate, double frequency);
float largestSize(std::span<const float> samples);
// Where the loudest sample of a stretch of window samples first strays from level by more than
// tolerance: a gap or a swell in a tone that is to be steady. None where it never does.
std::optional<std::size_t> unevenAt(std::span<const float> samples, std::size_t window, float level,
                                    float tolerance);
float largestStep(std::span<const float> samples);

// One channel of frames of so many.
std::vector<float> channelOf(std::span<const float> frames, int channels, int channel);
// The size of each stereo frame (the square root of the sum of its squares): with an
// equal-power pan, what the tone's own samples are wherever it is placed.
std::vector<float> sizesOf(std::span<const float> stereo);
// The share of the right channel in the power of stereo frames: 0 all left, 1 all right.
double rightShare(std::span<const float> stereo);
// The same of a tone at the pan (-1 left to 1 right) with an equal-power pan.
double rightShareAt(double pan);
// The places where a sound begins after at least silence samples of 0 (not at the start: a sound
// may be heard already when the samples begin).
std::vector<std::size_t> onsets(std::span<const float> samples, std::size_t silence);
// The places where a sound ends before at least silence samples of 0.
std::vector<std::size_t> endings(std::span<const float> samples, std::size_t silence);
// The loudest of the first samples of a sound from its onset on: a smooth start stays far below
// the sound's level, a click does not.
float startLevel(std::span<const float> samples, std::size_t onset, std::size_t first);
// A smooth start's first quarter of a millisecond stays below this (a click begins at a fifth of
// the sound's level or more).
inline constexpr float SmoothStartLevel = 0.003f;
// The onsets whose first quarter of a millisecond is not below SmoothStartLevel.
std::vector<std::size_t> clicksAt(std::span<const float> samples,
                                  const std::vector<std::size_t>& onsets, int sampleRate);

// How a tone's level wavers: by how much of its loudest, and how many times a second.
struct Waver {
    double depth;
    double perSecond;
};
// From the loudest sample of each stretch of window samples.
Waver waverOf(std::span<const float> samples, std::size_t window, int sampleRate);
// The steepest step between two samples of a sine of this amplitude and frequency.
double steepestStep(double amplitude, double frequency, int sampleRate);
