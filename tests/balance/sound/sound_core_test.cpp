// The balance view's sound as pure logic: the cue from the frames, and the samples of the tone
// generator, checked on the samples themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "balance/sound/sound_cue.h"
#include "balance/sound/tone_generator.h"
#include "tests/balance/sound/sound_frames.h"
#include "tests/balance/sound/sound_samples.h"

namespace {

constexpr int Rate = 48000;

// Between the tolerance and ten times it, the expected rate is 8 to the power of 1 -
// log10(difference / tolerance). Twice the tolerance gives 8^(1 - 0.30103) = 4.2779. Outside that
// range the rate stays at 8 or at 1, and the sign of the difference has no effect.
TEST(SoundCue, BeepRateOnALogScaleOfTheDifferenceOverTheTolerance) {
    struct Case {
        const char* name;
        double difference;
        double tolerance;
        double beepsPerSecond;
    } cases[] = {
        {"ten times the tolerance", 5000, 500, 1},
        {"far beyond ten times", 40000, 500, 1},
        {"at the band's edge", 500, 500, 8},
        {"within the band, as at its edge", 200, 500, 8},
        {"twice the tolerance: 1 kPa out at 0.5 kPa", 1000, 500, 4.2779},
        {"six times: 3 kPa out at 0.5 kPa", 3000, 500, 1.5862},
        {"the square root of ten is halfway on the scale", 500 * std::sqrt(10), 500, 2.8284},
        {"P higher beeps at the same rate", -1000, 500, 4.2779},
        {"another tolerance, the same share", 200, 100, 4.2779},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(beepsPerSecond(c.difference, c.tolerance), c.beepsPerSecond, 1e-4) << c.name;
    }
}

// In the band the pan is minus the difference over the tolerance, and the waver is the size of the
// pan: 100 at a tolerance of 500 gives -0.2 and 0.2. At 520 the quotient is 1.04, so the pan is
// held at -1. The same 520 without the mark beeps at 8^(1 - log10(1.04)) = 7.7216. Fields left out
// of an expected cue take their defaults.
TEST(SoundCue, FromWhatTheFrameShows) {
    struct Case {
        const char* name;
        SoundInput input;
        SoundCue cue;
    } cases[] = {
        {"nothing while the view is paused or hidden", paused(shown(3000)), {CueKind::Off}},
        {"quiet without a reading", noReading(), {CueKind::Quiet}},
        {"L higher beeps at the left pitch, on the left",
         shown(3000),
         {CueKind::Beeps, 600, 1.5862, -1}},
        {"P higher beeps at the right pitch, on the right",
         shown(-3000),
         {CueKind::Beeps, 1000, 1.5862, 1}},
        {"balanced: a still tone in the centre", shown(0, true), {CueKind::Steady, 440, 0, 0, 0}},
        {"L a little higher: left of the centre, wavering a little",
         shown(100, true),
         {CueKind::Steady, 440, 0, -0.2, 0.2}},
        {"P higher: right of the centre, wavering more",
         shown(-350, true),
         {CueKind::Steady, 440, 0, 0.7, 0.7}},
        {"on the band's edge the view's mark decides: in",
         shown(520, true),
         {CueKind::Steady, 440, 0, -1, 1}},
        {"on the band's edge the view's mark decides: out",
         shown(520),
         {CueKind::Beeps, 600, 7.7216, -1}},
    };
    for (const auto& c : cases) {
        SoundCue cue = soundCue(c.input);
        EXPECT_EQ(cue.kind, c.cue.kind) << c.name;
        // The frequency is one of a few fixed pitches, so it has to match exactly; the fields
        // below come from arithmetic and get a tolerance.
        EXPECT_EQ(cue.frequency, c.cue.frequency) << c.name;
        EXPECT_NEAR(cue.beepsPerSecond, c.cue.beepsPerSecond, 1e-4) << c.name;
        EXPECT_NEAR(cue.pan, c.cue.pan, 1e-9) << c.name;
        EXPECT_NEAR(cue.waver, c.cue.waver, 1e-9) << c.name;
    }
}

// Both signals mark a change, so they last for one frame. The state before the first frame counts
// as neither settled nor having a reading: a first frame that is settled chimes, while a first
// frame without a reading signals nothing. A paused frame gives no signal but is still remembered,
// which is why going on after a pause does not report what changed during it.
TEST(SoundCueTracker, SignalsWhatChangedSinceTheFrameBefore) {
    struct Signals {
        bool chime;
        bool readingsStopped;
    };
    struct Case {
        const char* name;
        std::vector<SoundInput> frames;
        std::vector<Signals> signals;
    } cases[] = {
        {"the settled mark appears",
         {shown(100, true), shown(100, true, true), shown(100, true, true)},
         {{false, false}, {true, false}, {false, false}}},
        {"settled, lost and settled again",
         {shown(100, true, true), shown(900), shown(100, true, true)},
         {{true, false}, {false, false}, {true, false}}},
        {"settled outside the band chimes too",
         {shown(3000), shown(3000, false, true)},
         {{false, false}, {true, false}}},
        {"settled while paused: no chime on going on",
         {shown(100, true), paused(shown(100, true, true)), shown(100, true, true)},
         {{false, false}, {false, false}, {false, false}}},
        {"the readings stop",
         {shown(3000), noReading(), noReading()},
         {{false, false}, {false, true}, {false, false}}},
        {"the readings stop while paused: nothing when going on",
         {shown(3000), paused(noReading()), noReading()},
         {{false, false}, {false, false}, {false, false}}},
        {"no reading from the start", {noReading(), noReading()}, {{false, false}, {false, false}}},
        {"back after a stop, and stopping again",
         {shown(3000), noReading(), shown(3000), noReading()},
         {{false, false}, {false, true}, {false, false}, {false, true}}},
    };
    for (const auto& c : cases) {
        // A tracker per case, since what it remembers from one case would decide the first signal
        // of the next.
        SoundCueTracker tracker;
        // Frames and signals are matched by index, so a case needs as many signals as frames.
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SoundStep step = tracker.update(c.frames[i]);
            // The history may affect the two signals alone; the cue has to equal what soundCue
            // gives for the same frame by itself.
            EXPECT_EQ(step.cue, soundCue(c.frames[i])) << c.name << ", frame " << i;
            EXPECT_EQ(step.chime, c.signals[i].chime) << c.name << ", frame " << i;
            EXPECT_EQ(step.readingsStopped, c.signals[i].readingsStopped)
                << c.name << ", frame " << i;
        }
    }
}

// ---- the samples ----

SoundCue beeps(double frequency, double rate) {
    return {CueKind::Beeps, frequency, rate};
}

constexpr SoundCue Steady{CueKind::Steady, SteadyHz};
constexpr SoundCue Quiet{CueKind::Quiet};
constexpr SoundCue Off{CueKind::Off};

// Counts samples of one channel, which are frames in stereo; code that indexes interleaved samples
// must multiply by the channels. Rounding to the nearest keeps 0.005 s at 240 instead of losing
// one to a floating-point error.
std::size_t samplesOf(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * Rate));
}

// Appends the next samples to sound, in blocks of the given size in frames.
void generate(ToneGenerator& generator, std::vector<float>& sound, double seconds,
              std::size_t block = 480) {
    auto channels = static_cast<std::size_t>(generator.channels());
    // Counted in samples from here on. Multiplying by the channels makes every block a whole
    // number of frames, so the left and right samples of a frame stay in one call.
    block *= channels;
    std::size_t count = samplesOf(seconds) * channels;
    std::size_t from = sound.size();
    // Grown once, before the spans below are taken, because a reallocation would leave them
    // dangling. What sound already held stays in front, so a test can also look for a step across
    // two calls.
    sound.resize(from + count);
    for (std::size_t done = 0; done < count; done += block) {
        // The last block is cut to what is left: 0.03 s in mono is 1440 samples, which in blocks
        // of 331 makes four full blocks and one of 116.
        generator.generate(std::span(sound).subspan(from + done, std::min(block, count - done)));
    }
}

ToneGenerator loudGenerator(const SoundCue& cue, int channels = 1) {
    ToneGenerator generator(Rate, channels);
    generator.setVolume(1);
    generator.setCue(cue);
    return generator;
}

// The range is half open, with to one past the last sample. The span refers to sound's own memory,
// so it must not be kept while sound grows or after it is gone.
std::span<const float> part(const std::vector<float>& sound, std::size_t from, std::size_t to) {
    return std::span(sound).subspan(from, to - from);
}

std::span<const float> part(const std::vector<float>& sound, const Burst& burst) {
    return part(sound, burst.start, burst.end);
}

// Any sample not zero; a sine passes zero between two samples, never for a millisecond.
std::vector<Burst> tonesIn(const std::vector<float>& sound) {
    return burstsAbove(sound, 0, samplesOf(0.001));
}

// Two measures are needed: the zero crossings give the pitch to 0.2 percent, 1.2 Hz at 600 Hz, and
// the comparison of amplitudes makes sure that the other side's pitch is not mixed in as well.
// Half a second at one beep per second contains one beep.
TEST(ToneGenerator, TonesAtTheCuesPitch) {
    struct Case {
        const char* name;
        SoundCue cue;
        double otherPitch;
    } cases[] = {
        {"L higher", beeps(LeftHigherHz, 1), RightHigherHz},
        {"P higher", beeps(RightHigherHz, 1), LeftHigherHz},
        {"within the band", Steady, LeftHigherHz},
    };
    for (const auto& c : cases) {
        ToneGenerator generator = loudGenerator(c.cue);
        std::vector<float> sound;
        generate(generator, sound, 0.5);
        std::vector<Burst> tones = tonesIn(sound);
        ASSERT_FALSE(tones.empty()) << c.name;
        std::span<const float> tone = part(sound, tones[0]);
        EXPECT_NEAR(zeroCrossingFrequency(tone, Rate), c.cue.frequency, c.cue.frequency * 0.002)
            << c.name;
        EXPECT_GT(amplitudeAt(tone, Rate, c.cue.frequency),
                  10 * amplitudeAt(tone, Rate, c.otherPitch))
            << c.name;
    }
}

TEST(ToneGenerator, BeepsComeAtTheCuesRateAndKeepTheirLength) {
    constexpr double Seconds = 4.3;
    for (double rate : {1.0, 1.5862, 4.2779, 8.0}) {
        ToneGenerator generator = loudGenerator(beeps(LeftHigherHz, rate));
        std::vector<float> sound;
        generate(generator, sound, Seconds);
        std::vector<Burst> tones = tonesIn(sound);
        // The beeps that end before the samples do; one more may have begun.
        auto whole = static_cast<std::size_t>((Seconds - ToneGenerator::BeepSeconds) * rate) + 1;
        ASSERT_GE(tones.size(), whole) << rate;
        ASSERT_LE(tones.size(), whole + 1) << rate;
        for (std::size_t i = 0; i < whole; ++i) {
            // Measured from the first sample and not from the beep before, so an error of rounding
            // that adds up from period to period would show. At 1.5862 a second beep 3 is due at 3
            // * 48000 / 1.5862, about sample 90783.
            EXPECT_NEAR(tones[i].start, i * Rate / rate, 2) << rate << ", beep " << i;
            EXPECT_NEAR(tones[i].end - tones[i].start, samplesOf(ToneGenerator::BeepSeconds), 2)
                << rate << ", beep " << i;
        }
    }
}

// The samples of a generator at full volume, quiet until play asks for something.
using Play = std::function<std::vector<float>(ToneGenerator&)>;

// The generator starts out quiet, so the first tone play asks for has to rise from silence. It
// lives for this call alone, and play must return its samples by value.
std::vector<float> played(const Play& play, int channels = 1) {
    ToneGenerator generator = loudGenerator(Quiet, channels);
    return play(generator);
}

std::vector<float> after(ToneGenerator& generator, double seconds) {
    std::vector<float> sound;
    generate(generator, sound, seconds);
    return sound;
}

// The rise is the time from the start of the first burst to its first sample at 90 percent of the
// loudest, and the fall is the time from the last such sample to the end. Five milliseconds are
// 240 samples. A tone that is switched on or off abruptly would reach that level within a fraction
// of a cycle.
TEST(ToneGenerator, EveryToneRisesAndFallsOverAtLeastFiveMilliseconds) {
    struct Case {
        const char* name;
        Play play;
    } cases[] = {
        {"a beep",
         [](ToneGenerator& g) {
             g.setCue(beeps(RightHigherHz, 1));
             return after(g, 0.5);
         }},
        {"the steady tone, coming and going",
         [](ToneGenerator& g) {
             g.setCue(Steady);
             std::vector<float> sound = after(g, 0.2);
             g.setCue(Quiet);
             generate(g, sound, 0.2);
             return sound;
         }},
        {"the chime",
         [](ToneGenerator& g) {
             g.chime();
             return after(g, 0.6);
         }},
        {"the double beep",
         [](ToneGenerator& g) {
             g.signalReadingsStopped();
             return after(g, 0.6);
         }},
    };
    for (const auto& c : cases) {
        std::vector<float> sound = played(c.play);
        std::vector<Burst> tones = tonesIn(sound);
        ASSERT_FALSE(tones.empty()) << c.name;
        std::span<const float> tone = part(sound, tones[0]);
        float loudest = largestSize(tone);
        std::size_t firstLoud = 0;
        // Both searches end inside the tone, at the latest on its loudest sample, so neither index
        // can run past its end or below zero.
        while (std::abs(tone[firstLoud]) < 0.9f * loudest) {
            ++firstLoud;
        }
        std::size_t lastLoud = tone.size() - 1;
        while (std::abs(tone[lastLoud]) < 0.9f * loudest) {
            --lastLoud;
        }
        EXPECT_GE(firstLoud, samplesOf(0.005)) << c.name;
        EXPECT_GE(tone.size() - lastLoud, samplesOf(0.005)) << c.name;
    }
}

// Generated in blocks of odd sizes, so that changes and seams fall anywhere in a block.
void generateOddly(ToneGenerator& generator, std::vector<float>& sound, double seconds) {
    generate(generator, sound, seconds, 331);
}

// A sine of level a and frequency f changes by at most 2a * sin(pi * f / Rate) from one sample to
// the next: at level 1 and 1000 Hz that is about 0.13. A tone cut off at its peak would jump by
// its whole level, so a click stands out clearly against this limit.
TEST(ToneGenerator, NoStepBetweenTwoSamplesBeyondTheTonesOwnSteepestSlope) {
    double beep = steepestStep(ToneGenerator::BeepLevel, RightHigherHz, Rate);
    double steady = steepestStep(ToneGenerator::SteadyLevel, SteadyHz, Rate);
    // The notes of the chime may sound together, so their steepest steps are added; the case that
    // plays it over the steady tone adds that tone's step too.
    double chime = steepestStep(ToneGenerator::ChimeLevel, ToneGenerator::ChimeHz[0], Rate) +
                   steepestStep(ToneGenerator::ChimeLevel, ToneGenerator::ChimeHz[1], Rate);
    struct Case {
        const char* name;
        Play play;
        double steepest;
    } cases[] = {
        {"beeps, quickest",
         [](ToneGenerator& g) {
             g.setCue(beeps(RightHigherHz, 8));
             std::vector<float> sound;
             generateOddly(g, sound, 1);
             return sound;
         },
         beep},
        {"turned off in the middle of a beep",
         [](ToneGenerator& g) {
             g.setCue(beeps(RightHigherHz, 8));
             std::vector<float> sound;
             generateOddly(g, sound, 0.03);
             g.setCue(Off);
             generateOddly(g, sound, 0.1);
             return sound;
         },
         beep},
        {"the pitch and the rate change in the middle of a beep",
         [](ToneGenerator& g) {
             // The beep changes from the lower pitch to the higher one, so the limit taken from
             // RightHigherHz covers both.
             g.setCue(beeps(LeftHigherHz, 1));
             std::vector<float> sound;
             generateOddly(g, sound, 0.03);
             g.setCue(beeps(RightHigherHz, 8));
             generateOddly(g, sound, 0.5);
             return sound;
         },
         beep},
        {"the volume jumps in the middle of a beep",
         [](ToneGenerator& g) {
             g.setCue(beeps(RightHigherHz, 1));
             std::vector<float> sound;
             generateOddly(g, sound, 0.02);
             // The level goes with the square of the volume, so 0.1 leaves a hundredth of it.
             // Applied at once, the change would be a step of nearly the whole momentary value,
             // both here and on the way back up.
             g.setVolume(0.1);
             generateOddly(g, sound, 0.015);
             g.setVolume(1);
             generateOddly(g, sound, 0.1);
             return sound;
         },
         beep},
        {"the steady tone comes, goes, and is turned off",
         [](ToneGenerator& g) {
             g.setCue(Steady);
             std::vector<float> sound;
             generateOddly(g, sound, 0.5);
             g.setCue(Quiet);
             generateOddly(g, sound, 0.015);
             g.setCue(Steady);
             generateOddly(g, sound, 0.5);
             g.setCue(Off);
             generateOddly(g, sound, 0.1);
             return sound;
         },
         steady},
        {"the chime over the steady tone",
         [](ToneGenerator& g) {
             g.setCue(Steady);
             std::vector<float> sound;
             generateOddly(g, sound, 0.2);
             g.chime();
             generateOddly(g, sound, 0.6);
             return sound;
         },
         steady + chime},
        {"the double beep",
         [](ToneGenerator& g) {
             g.signalReadingsStopped();
             std::vector<float> sound;
             generateOddly(g, sound, 0.5);
             return sound;
         },
         steepestStep(ToneGenerator::BeepLevel, ToneGenerator::StopHz, Rate)},
    };
    for (const auto& c : cases) {
        std::vector<float> sound = played(c.play);
        // Silence has no steps and would pass the check below, so the case must first prove that
        // it made a sound.
        ASSERT_GT(largestSize(sound), 0.1f) << c.name;
        // One percent of slack leaves room for what the rise and fall add to the slope of the sine
        // itself.
        EXPECT_LE(largestStep(sound), c.steepest * 1.01) << c.name;
    }
}

// The samples must be equal bit by bit whether 96000 are asked for at once or one at a time. Any
// state that moves on once per call instead of once per sample would break this.
TEST(ToneGenerator, SteadyToneRunsOnAcrossBuffersWithoutASeam) {
    ToneGenerator whole = loudGenerator(Steady);
    std::vector<float> once;
    generate(whole, once, 2, samplesOf(2));
    for (std::size_t block : {1, 7, 331, 480, 4096}) {
        ToneGenerator pieces = loudGenerator(Steady);
        std::vector<float> inPieces;
        generate(pieces, inPieces, 2, block);
        EXPECT_EQ(inPieces, once) << block;
    }
    // After its rise, each cycle of the tone as loud as the others.
    std::size_t cycle = samplesOf(1 / SteadyHz) + 1;
    for (std::size_t from = samplesOf(0.1); from + cycle < once.size(); from += cycle) {
        EXPECT_NEAR(largestSize(part(once, from, from + cycle)), ToneGenerator::SteadyLevel, 0.002)
            << from;
    }
}

// The timing is kept as a share of the period, not as a time. After 0.03 s at one beep per second,
// 3 percent has passed; the other 97 percent at 8 a second takes 0.97 / 8 = 0.12125 s, so the next
// beep starts at 0.15125 s, sample 7260. The beep under way keeps its own pitch and length, and
// the new pitch is first heard in the next one.
TEST(ToneGenerator, ABeepKeepsItsLengthAndPitchAndTheTimingRunsOnWhenTheCueChangesMidBeep) {
    struct Case {
        const char* name;
        SoundCue first;
        SoundCue then;
        double nextBeepSeconds;  // after the change: the rest of the period at the new rate
    } cases[] = {
        {"slower to quicker", beeps(LeftHigherHz, 1), beeps(LeftHigherHz, 8), (1 - 0.03) / 8},
        {"quicker to slower", beeps(LeftHigherHz, 8), beeps(LeftHigherHz, 1), 1 - 0.03 * 8},
        {"the other side, quicker", beeps(LeftHigherHz, 1), beeps(RightHigherHz, 4),
         (1 - 0.03) / 4},
    };
    for (const auto& c : cases) {
        ToneGenerator generator = loudGenerator(c.first);
        std::vector<float> sound;
        generateOddly(generator, sound, 0.03);
        generator.setCue(c.then);
        generateOddly(generator, sound, 1);
        std::vector<Burst> tones = tonesIn(sound);
        ASSERT_GE(tones.size(), 2u) << c.name;
        EXPECT_NEAR(tones[0].end - tones[0].start, samplesOf(ToneGenerator::BeepSeconds), 2)
            << c.name;
        EXPECT_NEAR(zeroCrossingFrequency(part(sound, tones[0]), Rate), c.first.frequency, 2)
            << c.name;
        EXPECT_NEAR(tones[1].start, samplesOf(0.03 + c.nextBeepSeconds), 2) << c.name;
        EXPECT_NEAR(zeroCrossingFrequency(part(sound, tones[1]), Rate), c.then.frequency, 2)
            << c.name;
    }
}

// The opposite of a change from beeps to beeps: once the beeps have been left for another cue,
// their timing starts afresh. If the old period ran on, the next beep would come a full second
// after the first.
TEST(ToneGenerator, BeepsBeginAtOnceWhenAskedForAgain) {
    struct Case {
        const char* name;
        SoundCue between;
    } cases[] = {
        {"turned off in the middle of a beep", Off},
        {"the readings stopped in the middle of a beep", Quiet},
        {"within the band from the middle of a beep", Steady},
    };
    for (const auto& c : cases) {
        ToneGenerator generator = loudGenerator(beeps(LeftHigherHz, 1));
        std::vector<float> sound = after(generator, 0.03);
        generator.setCue(c.between);
        // As the writer does: while nothing sounds, the samples wait.
        for (int block = 0; block < 30 && !generator.silent(); ++block) {
            generate(generator, sound, 0.01);
        }
        std::size_t askedAgain = sound.size();
        generator.setCue(beeps(RightHigherHz, 1));
        generate(generator, sound, 0.2);
        // Copied out so that the positions of the bursts count from the moment the beeps were
        // asked for again.
        std::vector<float> again(sound.begin() + static_cast<std::ptrdiff_t>(askedAgain),
                                 sound.end());
        // The threshold is well above zero because the steady tone may still be fading here, and
        // counting every sample that is not zero would take it for part of the beep.
        std::vector<Burst> beeps = burstsAbove(again, 0.3f, samplesOf(0.01));
        ASSERT_EQ(beeps.size(), 1u) << c.name;
        EXPECT_LT(beeps[0].start, samplesOf(0.01)) << c.name;
        // The steady tone, fading, overlaps its start.
        EXPECT_NEAR(zeroCrossingFrequency(part(again, beeps[0]), Rate), RightHigherHz, 10)
            << c.name;
    }
}

TEST(ToneGenerator, VolumeZeroIsNoSoundAtAll) {
    struct Case {
        const char* name;
        Play play;
    } cases[] = {
        {"beeps",
         [](ToneGenerator& g) {
             g.setCue(beeps(LeftHigherHz, 8));
             return after(g, 1);
         }},
        {"the steady tone",
         [](ToneGenerator& g) {
             g.setCue(Steady);
             return after(g, 1);
         }},
        {"the chime",
         [](ToneGenerator& g) {
             g.setCue(Steady);
             g.chime();
             return after(g, 1);
         }},
        {"the double beep",
         [](ToneGenerator& g) {
             g.signalReadingsStopped();
             return after(g, 1);
         }},
    };
    for (const auto& c : cases) {
        // Built directly because played() sets the volume to 1 first, and then a fall from full
        // volume could be heard.
        ToneGenerator generator(Rate);
        generator.setVolume(0);
        std::vector<float> sound = c.play(generator);
        EXPECT_EQ(largestSize(sound), 0.0f) << c.name;
        // The generator counts as silent although a cue or a signal was asked for, so a writer
        // that waits while nothing sounds may wait at volume zero too.
        EXPECT_TRUE(generator.silent()) << c.name;
    }
}

TEST(ToneGenerator, TurnedDownToZeroWhileSoundingItFallsSilentWithoutAStep) {
    ToneGenerator generator = loudGenerator(Steady);
    std::vector<float> sound = after(generator, 0.3);
    generator.setVolume(0);
    // Asked for after the volume went to zero, the chime must neither be heard nor keep the
    // generator from falling silent.
    generator.chime();
    generate(generator, sound, ToneGenerator::VolumeSeconds);
    std::size_t fadedAt = sound.size();
    generate(generator, sound, 1);
    EXPECT_EQ(largestSize(part(sound, fadedAt, sound.size())), 0.0f);
    EXPECT_TRUE(generator.silent());
    EXPECT_LE(largestStep(sound), steepestStep(ToneGenerator::SteadyLevel, SteadyHz, Rate) * 1.01);
}

// At volume 0.5 the tone has a quarter of its level, and at 0.25 a sixteenth. The first 0.2 s are
// left out, as the tone is still rising then and the volume may still be on its way from
// loudGenerator's 1.
TEST(ToneGenerator, TheLevelGoesWithTheSquareOfTheVolume) {
    for (double volume : {0.25, 0.5, 1.0}) {
        ToneGenerator generator = loudGenerator(Steady);
        generator.setVolume(volume);
        std::vector<float> sound = after(generator, 0.5);
        EXPECT_NEAR(largestSize(part(sound, samplesOf(0.2), sound.size())),
                    ToneGenerator::SteadyLevel * volume * volume, 0.001)
            << volume;
    }
}

TEST(ToneGenerator, OffStopsEverythingWithinTheFadeAndNothingIsLeftForLater) {
    ToneGenerator generator = loudGenerator(beeps(LeftHigherHz, 8));
    std::vector<float> sound = after(generator, 0.02);
    // Both signals are begun on top of the beeps and are still unfinished when the cue turns to
    // Off, which has to drop their remaining notes as well as fade what is sounding.
    generator.chime();
    generator.signalReadingsStopped();
    generate(generator, sound, 0.02);
    ASSERT_GT(largestSize(sound), 0.1f);
    generator.setCue(Off);
    generate(generator, sound, ToneGenerator::FadeSeconds);
    EXPECT_TRUE(generator.silent());
    std::size_t fadedAt = sound.size();
    generate(generator, sound, 0.2);
    // Leaving Off is where a note that was only held back would come out, so silence is checked
    // both at once and over the next second.
    generator.setCue(Quiet);
    EXPECT_TRUE(generator.silent());
    generate(generator, sound, 1);
    EXPECT_EQ(largestSize(part(sound, fadedAt, sound.size())), 0.0f);
}

TEST(ToneGenerator, ReadingsStoppedIsTwoLowBeepsThenSilence) {
    ToneGenerator generator = loudGenerator(Steady);
    // These samples are not looked at; the call brings the tone to its full level, so that the
    // first low beep begins while it fades.
    std::vector<float> steady = after(generator, 0.5);
    generator.setCue(Quiet);
    generator.signalReadingsStopped();
    std::vector<float> sound = after(generator, 1.5);
    EXPECT_TRUE(generator.silent());
    std::vector<Burst> tones = burstsAbove(sound, 0.3f, samplesOf(0.001));
    ASSERT_EQ(tones.size(), 2u);
    for (const Burst& tone : tones) {
        EXPECT_NEAR(zeroCrossingFrequency(part(sound, tone), Rate), ToneGenerator::StopHz, 1);
    }
    // The first one begins over the fading steady tone; their ends are theirs alone.
    EXPECT_NEAR(tones[1].end - tones[0].end, samplesOf(ToneGenerator::StopGapSeconds), 2);
    std::size_t end = samplesOf(ToneGenerator::StopGapSeconds + ToneGenerator::StopBeepSeconds);
    EXPECT_EQ(largestSize(part(sound, end, sound.size())), 0.0f);
}

// Each window is 0.1 s long, which holds 44 whole cycles of the 440 Hz tone, so that tone hardly
// leaks into what is measured at another pitch. The windows for the notes begin after each one's
// rise and keep clear of the change between them, so the other note has to be nearly absent.
TEST(ToneGenerator, TheChimeIsTwoRisingNotesOverTheSteadyTone) {
    ToneGenerator generator = loudGenerator(Steady);
    std::vector<float> steady = after(generator, 0.5);
    generator.chime();
    std::vector<float> sound = after(generator, 0.5);
    auto at = [&](double from, double to, double frequency) {
        return amplitudeAt(part(sound, samplesOf(from), samplesOf(to)), Rate, frequency);
    };
    const double* notes = ToneGenerator::ChimeHz;
    double level = ToneGenerator::ChimeLevel;
    EXPECT_NEAR(at(0.01, 0.11, notes[0]), level, 0.1 * level);
    EXPECT_LT(at(0.01, 0.11, notes[1]), 0.05 * level);
    EXPECT_NEAR(at(0.16, 0.26, notes[1]), level, 0.2 * level);
    EXPECT_LT(at(0.16, 0.26, notes[0]), 0.05 * level);
    // The steady tone must keep its level under the chime, neither lowered to make room nor
    // interrupted.
    for (double from : {0.0, 0.1, 0.2, 0.3, 0.4}) {
        EXPECT_NEAR(at(from, from + 0.1, SteadyHz), ToneGenerator::SteadyLevel, 0.01) << from;
    }
}

// ---- in stereo ----

SoundCue steadyAt(double pan, double waver) {
    return {CueKind::Steady, SteadyHz, 0, pan, waver};
}

SoundCue beepsAt(double frequency, double pan) {
    return {CueKind::Beeps, frequency, 4, pan};
}

// Moving a tone shares it out between the channels without changing its combined size. sizesOf
// gives one size per frame, and its largest must match the mono level to 0.2 percent at every
// place, from the far left to the far right.
TEST(ToneGenerator, InStereoEachToneComesFromItsPlaceAsLoudAsInMono) {
    struct Case {
        const char* name;
        SoundCue cue;
        double pan;
        double level;
    } cases[] = {
        {"L higher: beeps on the left", beepsAt(LeftHigherHz, -1), -1, ToneGenerator::BeepLevel},
        {"P higher: beeps on the right", beepsAt(RightHigherHz, 1), 1, ToneGenerator::BeepLevel},
        {"balanced: the tone in the centre", steadyAt(0, 0), 0, ToneGenerator::SteadyLevel},
        {"L a little higher: the tone left of the centre", steadyAt(-0.3, 0), -0.3,
         ToneGenerator::SteadyLevel},
        {"P higher: the tone right of the centre", steadyAt(0.8, 0), 0.8,
         ToneGenerator::SteadyLevel},
    };
    for (const auto& c : cases) {
        ToneGenerator generator = loudGenerator(c.cue, 2);
        std::vector<float> sound = after(generator, 0.5);
        EXPECT_NEAR(rightShare(sound), rightShareAt(c.pan), 0.002) << c.name;
        EXPECT_NEAR(largestSize(sizesOf(sound)), c.level, 0.002 * c.level) << c.name;
    }
}

TEST(ToneGenerator, TheSignalsSoundInTheCentre) {
    // Both members have the same signature, so one list of member pointers can hold them. In the
    // centre each channel has half of the sound, a share of 0.5.
    for (auto signal : {&ToneGenerator::chime, &ToneGenerator::signalReadingsStopped}) {
        ToneGenerator generator = loudGenerator(Quiet, 2);
        (generator.*signal)();
        EXPECT_NEAR(rightShare(after(generator, 0.6)), 0.5, 1e-6);
    }
}

// One number sets both how far and how quickly the tone wavers: at 0.3 the depth is 0.3 and the
// rate is 0.3 of MostWaversPerSecond. At zero there is no waver whose rate could be measured, so
// the depth alone is checked.
TEST(ToneGenerator, InStereoTheToneInTheBandWaversByTheCueAndHoldsStillAtZero) {
    for (double waver : {0.0, 0.3, 0.6, 1.0}) {
        ToneGenerator generator = loudGenerator(steadyAt(-waver, waver), 2);
        std::vector<float> sound = after(generator, 3);
        // From the end of the tone's rise on.
        std::vector<float> sizes = sizesOf(sound);
        // The first 0.1 s are skipped because the rise from silence would count as depth. The 480
        // frames passed along are more than four cycles of the tone, so its own swing is not
        // mistaken for a waver.
        Waver heard = waverOf(std::span(sizes).subspan(samplesOf(0.1)), samplesOf(0.01), Rate);
        EXPECT_NEAR(heard.depth, waver, 0.03) << waver;
        if (waver > 0) {
            EXPECT_NEAR(heard.perSecond, MostWaversPerSecond * waver, 0.05 * waver) << waver;
        }
    }
}

// Mono keeps the cues that tell the side by pitch alone: the place and the waver change nothing.
TEST(ToneGenerator, InMonoNeitherThePlaceNorTheWaverIsHeard) {
    struct Case {
        const char* name;
        SoundCue placed;
        SoundCue plain;
    } cases[] = {
        {"beeps", beepsAt(LeftHigherHz, -1), beepsAt(LeftHigherHz, 0)},
        {"the tone in the band", steadyAt(0.7, 0.7), steadyAt(0, 0)},
    };
    for (const auto& c : cases) {
        ToneGenerator placed = loudGenerator(c.placed);
        ToneGenerator plain = loudGenerator(c.plain);
        // The samples must be exactly equal: even a gain that should come to one could change
        // their rounding.
        EXPECT_EQ(after(placed, 1), after(plain, 1)) << c.name;
    }
}

// Whatever starts a tone (the first cue, the view shown again after a pause or being minimised,
// the readings back after a silence, the next beep) it rises from nothing, and whatever stops it
// it falls to nothing: the first and the last samples of each are far below the tone's level.
TEST(ToneGenerator, EveryToneStartsAndEndsFromNothing) {
    auto twice = [](SoundCue cue, SoundCue between) {
        // The cues are captured by copy, because the returned function runs long after the
        // parameters of twice are gone.
        return [=](ToneGenerator& g) {
            std::vector<float> sound = after(g, 0.01);  // quiet before
            g.setCue(cue);
            generateOddly(g, sound, 0.4);
            g.setCue(between);
            generateOddly(g, sound, 0.3);
            g.setCue(cue);
            generateOddly(g, sound, 0.4);
            return sound;
        };
    };
    struct Case {
        const char* name;
        Play play;
    } cases[] = {
        {"the tone, paused and shown again", twice(steadyAt(-0.4, 0.4), Off)},
        {"the tone, the readings gone and back", twice(steadyAt(0.2, 0.2), Quiet)},
        {"beeps, paused and shown again", twice(beepsAt(RightHigherHz, 1), Off)},
        {"beeps, the readings gone and back", twice(beepsAt(LeftHigherHz, -1), Quiet)},
        {"beeps and their gaps", twice(beeps(LeftHigherHz, 8), beeps(RightHigherHz, 3))},
        {"the tone, then beeps, then the tone",
         twice(steadyAt(0.9, 0.9), beepsAt(RightHigherHz, 1))},
    };
    // A quarter of a millisecond, 12 samples: about a quarter of a cycle at 1000 Hz, enough for a
    // tone without a rise to come near its peak.
    const std::size_t first = samplesOf(0.00025);
    for (int channels : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (channels == 1 ? ", mono" : ", stereo"));
            std::vector<float> sound = played(c.play, channels);
            // In stereo the two channels are judged together. A tone at one side leaves the other
            // channel silent, and taken alone that channel would show starts and ends that nobody
            // hears.
            std::vector<float> sizes = channels == 1 ? sound : sizesOf(sound);
            std::vector<std::size_t> starts = onsets(sizes, samplesOf(0.001));
            std::vector<std::size_t> ends = endings(sizes, samplesOf(0.001));
            ASSERT_GE(starts.size(), 2u);  // the first and the one after
            ASSERT_FALSE(ends.empty());
            // Compared with an empty list instead of only asking whether there are clicks, so that
            // a failure prints the positions where they are.
            EXPECT_EQ(clicksAt(sizes, starts, Rate), std::vector<std::size_t>{});
            for (std::size_t end : ends) {
                // Here end is the last sounding sample itself, unlike the end of a Burst, which is
                // one past it. Adding one before taking first away makes the window the tone's
                // last 12 samples.
                EXPECT_LT(largestSize(std::span(sizes).subspan(end + 1 - first, first)),
                          SmoothStartLevel)
                    << end;
            }
        }
    }
}

// The tone moves to its new place and waver without a step, however far the cue jumps.
TEST(ToneGenerator, InStereoTheToneGlidesToItsNewPlace) {
    ToneGenerator generator = loudGenerator(steadyAt(-1, 1), 2);
    std::vector<float> sound = after(generator, 0.3);
    // The tone jumps from the far left to the far right, then to the centre, then halfway back to
    // the left, with the steady tone sounding all the while.
    for (SoundCue cue : {steadyAt(1, 1), steadyAt(0, 0), steadyAt(-0.5, 0.5)}) {
        generator.setCue(cue);
        generateOddly(generator, sound, 0.3);
    }
    double steady = steepestStep(ToneGenerator::SteadyLevel, SteadyHz, Rate);
    for (int channel : {0, 1}) {
        // Each channel is checked by itself, since a sudden move from one side to the other could
        // leave the combined size unchanged and go unnoticed there.
        EXPECT_LE(largestStep(channelOf(sound, 2, channel)), steady * 1.01) << channel;
    }
    // The last 0.2 s of interleaved samples are 2 * 9600 values. They leave out the first 0.1 s
    // after the final cue, when the tone may still be gliding to its place.
    EXPECT_NEAR(rightShare(std::span(sound).last(2 * samplesOf(0.2))), rightShareAt(-0.5), 0.01);
}

}  // namespace
