// The balance view's sound through a real PulseAudio server of the test's own with a null sink:
// what the sink played, recorded from its monitor with parec, is checked on the samples. Under
// wine the same, through waveOut and wine's own driver to the server the test run started.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "balance/sound/balance_sound.h"
#include "balance/sound/tone_generator.h"
#include "tests/balance/sound/sound_frames.h"
#include "tests/balance/sound/sound_reports.h"
#include "tests/balance/sound/sound_samples.h"
#ifdef _WIN32
#include "tests/support/pulse_server_wine.h"
#else
#include <pulse/def.h>
#include <pulse/error.h>

#include <cerrno>
#include <cstring>

#include "tests/balance/sound/failing_pulse.h"
#include "tests/support/pulse_server.h"
#endif
#include "tests/support/sink_recording.h"

namespace {

using namespace std::chrono_literals;

constexpr int Rate = SinkRate;
// The frames of the view, as fast as the instrument's line brings readings.
constexpr auto FramePeriod = std::chrono::microseconds(1'000'000 / 72);
// From a change to the first samples of the sink's monitor that are sure to show it: the
// output's buffer, a block, and parec's own.
constexpr double Lag = 0.15;

std::size_t samplesOf(double seconds) {
    return static_cast<std::size_t>(seconds * Rate);
}

class SoundServer : public ::testing::Test {
protected:
    SoundServer() = default;
#ifndef _WIN32
    explicit SoundServer(int channels) : server(true, channels) {}
#endif

    void SetUp() override {
        auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (recording.count() == 0 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_GT(recording.count(), 0u) << "the recording did not begin";
        sound.setVolume(1);
    }

    // Gives the sound the same frame for so long, at the frames' rate; the position in the
    // recording when the frames began.
    std::size_t show(const SoundInput& input, double seconds) {
        std::size_t from = recording.count();
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            sound.update(input);
            std::this_thread::sleep_for(FramePeriod);
        }
        return from;
    }

    // What the sink played from a position on, up to what has been recorded.
    std::vector<float> playedSince(std::size_t from) {
        return recording.samples(from, recording.count());
    }

    // What the sink played for the frames shown since the position: from Lag later on.
    std::vector<float> playedFor(std::size_t from) {
        return recording.samples(from + samplesOf(Lag), recording.count());
    }

    // Stops what sounds and lets it come back in each way the view does; every sound that begins
    // after a silence rises from nothing in what the sink played.
    void expectEveryStartSmooth() {
        ASSERT_TRUE(start());
        struct Case {
            const char* name;
            SoundInput input;
            bool soundOff;  // else paused (or minimised)
        } cases[] = {
            {"the tone, paused and shown again", shown(100, true), false},
            {"beeps, paused and shown again", shown(-1000), false},
            {"the tone, the sound turned off and on", shown(-100, true), true},
            {"beeps, the sound turned off and on", shown(3000), true},
        };
        for (const auto& c : cases) {
            show(c.input, 0.4);
            std::size_t from = recording.count();
            if (c.soundOff) {
                sound.stop();
                show(c.input, 0.5);
                ASSERT_TRUE(start()) << c.name;
            } else {
                show(paused(c.input), 0.5);
            }
            std::size_t back = recording.count() - from;
            show(c.input, 0.5);
            std::vector<float> played = playedSince(from);
            std::vector<float> sizes = server.channels() == 1 ? played : sizesOf(played);
            std::vector<std::size_t> starts = onsets(sizes, samplesOf(0.05));
            ASSERT_FALSE(starts.empty()) << c.name;
            EXPECT_GE(starts.back(), back) << c.name << ": heard again";
            EXPECT_EQ(clicksAt(sizes, starts, Rate), std::vector<std::size_t>{}) << c.name;
        }
    }

    // Starts the sound and waits until the writer has opened the output.
    bool start() {
        sound.start();
        return reports.waitFor([&] { return sound.running() || !sound.failure().empty(); }) &&
               sound.running();
    }

    PulseServer server;
    SinkRecording recording{server.recordingFile(), server.channels()};
    SoundReports reports;
    BalanceSound sound{reports.callback()};
};

// Beeps a second, from the first onset to the last.
double beepRate(const std::vector<Burst>& beeps) {
    if (beeps.size() < 2) {
        return 0;
    }
    return (beeps.size() - 1) * static_cast<double>(Rate) /
           static_cast<double>(beeps.back().start - beeps.front().start);
}

TEST_F(SoundServer, SilentUntilStartedAndAtVolumeZero) {
    std::vector<float> notStarted = playedFor(show(shown(3000), 0.6));
    ASSERT_GT(notStarted.size(), samplesOf(0.3));
    EXPECT_EQ(largestSize(notStarted), 0.0f);

    sound.setVolume(0);
    ASSERT_TRUE(start());
    EXPECT_TRUE(sound.running());
    std::vector<float> volumeZero = playedFor(show(shown(3000), 0.6));
    ASSERT_GT(volumeZero.size(), samplesOf(0.3));
    EXPECT_EQ(largestSize(volumeZero), 0.0f);

    sound.setVolume(1);
    EXPECT_GT(largestSize(playedFor(show(shown(-1000), 0.6))), 0.3f);
}

TEST_F(SoundServer, BeepsAtOnePitchWhenLIsHigherAndAtAnotherWhenPIs) {
    ASSERT_TRUE(start());
    struct Case {
        const char* name;
        double difference;
        double pitch;
    } cases[] = {
        {"L higher", 3000, LeftHigherHz},
        {"P higher", -3000, RightHigherHz},
    };
    for (const auto& c : cases) {
        std::vector<float> played = playedFor(show(shown(c.difference), 1.5));
        std::vector<Burst> beeps = beepsIn(played, Rate);
        ASSERT_GE(beeps.size(), 2u) << c.name;
        for (const Burst& beep : beeps) {
            EXPECT_NEAR(zeroCrossingFrequency(part(played, beep), Rate), c.pitch, c.pitch * 0.01)
                << c.name;
        }
    }
}

TEST_F(SoundServer, QuickerBeepsAtOneKilopascalOutThanAtThree) {
    ASSERT_TRUE(start());
    double atThree = beepRate(beepsIn(playedFor(show(shown(3000), 3.5)), Rate));
    double atOne = beepRate(beepsIn(playedFor(show(shown(-1000), 2)), Rate));
    EXPECT_NEAR(atThree, beepsPerSecond(3000, FrameTolerance), 0.05 * atThree);
    EXPECT_NEAR(atOne, beepsPerSecond(1000, FrameTolerance), 0.05 * atOne);
    EXPECT_GT(atOne, 2 * atThree);
}

TEST_F(SoundServer, ASteadyToneWithinTheBand) {
    ASSERT_TRUE(start());
    std::vector<float> played = playedFor(show(shown(200, true), 1.5));
    ASSERT_GT(played.size(), samplesOf(1));
    EXPECT_NEAR(zeroCrossingFrequency(played, Rate), SteadyHz, SteadyHz * 0.002);
    // No gap and no swell: every 10 ms as loud as the tone is.
    EXPECT_EQ(unevenAt(played, samplesOf(0.01), ToneGenerator::SteadyLevel, 0.01f), std::nullopt);
}

TEST_F(SoundServer, SilentWhilePausedAndBeepingAgainAfter) {
    ASSERT_TRUE(start());
    ASSERT_GT(largestSize(playedFor(show(shown(-1000), 0.6))), 0.3f);
    std::vector<float> whilePaused = playedFor(show(paused(shown(-1000)), 1));
    ASSERT_GT(whilePaused.size(), samplesOf(0.6));
    EXPECT_EQ(largestSize(whilePaused), 0.0f);
    EXPECT_GT(largestSize(playedFor(show(shown(-1000), 0.6))), 0.3f);
}

TEST_F(SoundServer, TwoLowBeepsWhenTheReadingsStopThenSilence) {
    ASSERT_TRUE(start());
    show(shown(200, true), 0.6);
    std::vector<float> played = playedSince(show(noReading(), 1.5));
    std::vector<Burst> beeps = beepsIn(played, Rate);
    ASSERT_EQ(beeps.size(), 2u);
    for (const Burst& beep : beeps) {
        EXPECT_NEAR(zeroCrossingFrequency(part(played, beep), Rate), ToneGenerator::StopHz, 3);
    }
    // From the end of the second beep's release on.
    std::size_t end = beeps[1].end + samplesOf(ToneGenerator::EdgeSeconds);
    std::vector<float> after(played.begin() + static_cast<std::ptrdiff_t>(end), played.end());
    ASSERT_GT(after.size(), samplesOf(0.8));
    EXPECT_EQ(largestSize(after), 0.0f);
}

TEST_F(SoundServer, AChimeWhenTheSettledMarkAppears) {
    ASSERT_TRUE(start());
    show(shown(200, true), 0.6);
    std::vector<float> played = playedSince(show(shown(200, true, true), 1));
    std::vector<Burst> chime = beepsIn(played, Rate);
    ASSERT_FALSE(chime.empty());
    auto at = [&](double from, double to, double frequency) {
        std::size_t start = chime[0].start + samplesOf(from);
        return amplitudeAt(std::span(played).subspan(start, samplesOf(to - from)), Rate, frequency);
    };
    double level = ToneGenerator::ChimeLevel;
    EXPECT_NEAR(at(0.01, 0.11, ToneGenerator::ChimeHz[0]), level, 0.15 * level);
    EXPECT_NEAR(at(0.16, 0.26, ToneGenerator::ChimeHz[1]), level, 0.2 * level);
    EXPECT_LT(at(0.16, 0.26, ToneGenerator::ChimeHz[0]), 0.1 * level);
}

TEST_F(SoundServer, AChangeIsHeardWithinATenthOfASecond) {
    ASSERT_TRUE(start());
    // The steady tone keeps the output's buffer full: the change comes behind all of it.
    show(shown(200, true), 0.5);
    std::size_t changed = recording.count();
    show(shown(-3000), 0.5);
    std::vector<Burst> beeps = beepsIn(playedSince(changed), Rate);
    ASSERT_FALSE(beeps.empty());
    // The recording's position lags behind the sink: this is the most the change takes to it.
    EXPECT_LE(beeps[0].start, samplesOf(0.1));
}

TEST_F(SoundServer, NoClickWhateverChangesAndWhenStopped) {
    ASSERT_TRUE(start());
    std::size_t from = recording.count();
    show(shown(3000), 0.3);
    show(shown(-900), 0.3);
    sound.setVolume(0.3);
    show(shown(200, true), 0.3);
    sound.setVolume(1);
    show(shown(200, true, true), 0.5);
    show(shown(1200), 0.3);
    sound.stop();
    EXPECT_FALSE(sound.running());
    show(noReading(), 0.3);
    std::vector<float> played = playedSince(from);
    ASSERT_GT(largestSize(played), 0.3f);
    // The steepest is the chime over the steady tone; and a step of the samples' own.
    double steepest = steepestStep(ToneGenerator::SteadyLevel, SteadyHz, Rate) +
                      steepestStep(ToneGenerator::ChimeLevel, ToneGenerator::ChimeHz[0], Rate) +
                      steepestStep(ToneGenerator::ChimeLevel, ToneGenerator::ChimeHz[1], Rate);
    EXPECT_LE(largestStep(played), steepest + 1 / 32767.0);
}

#ifndef _WIN32
// The same with a stereo sink: the sound is played in stereo.
class StereoSoundServer : public SoundServer {
protected:
    StereoSoundServer() : SoundServer(2) {}

    // What the sink played for the frames shown since the position, from when a tone that
    // began before them has surely ended on.
    std::vector<float> playedLaterFor(std::size_t from) {
        std::vector<float> played = playedSince(from);
        std::size_t later = 2 * samplesOf(Lag + ToneGenerator::BeepSeconds + 0.1);
        return {played.begin() + static_cast<std::ptrdiff_t>(std::min(later, played.size())),
                played.end()};
    }
};

TEST_F(StereoSoundServer, TheSoundComesFromTheHigherSideAsLoudAsInMono) {
    ASSERT_TRUE(start());
    struct Case {
        const char* name;
        SoundInput input;
        double pan;
        double level;
    } cases[] = {
        {"L higher: beeps on the left", shown(3000), -1, ToneGenerator::BeepLevel},
        {"P higher: beeps on the right", shown(-3000), 1, ToneGenerator::BeepLevel},
        {"balanced: the tone in the centre", shown(0, true), 0, ToneGenerator::SteadyLevel},
        {"L a little higher: the tone left of the centre", shown(150, true), -0.3,
         ToneGenerator::SteadyLevel},
        {"P higher: the tone right of the centre", shown(-400, true), 0.8,
         ToneGenerator::SteadyLevel},
    };
    for (const auto& c : cases) {
        std::vector<float> played = playedLaterFor(show(c.input, 1.6));
        ASSERT_GT(played.size(), 2 * samplesOf(1)) << c.name;
        EXPECT_NEAR(rightShare(played), rightShareAt(c.pan), 0.01) << c.name;
        EXPECT_NEAR(largestSize(sizesOf(played)), c.level, 0.02 * c.level) << c.name;
    }
}

TEST_F(StereoSoundServer, InTheBandTheToneWaversByTheDifferenceAndHoldsStillAtZero) {
    ASSERT_TRUE(start());
    for (double difference : {0.0, 200.0, -400.0}) {
        double waver = std::abs(difference) / FrameTolerance;
        std::vector<float> sizes = sizesOf(playedLaterFor(show(shown(difference, true), 2.5)));
        ASSERT_GT(sizes.size(), samplesOf(2)) << difference;
        Waver heard = waverOf(sizes, samplesOf(0.01), Rate);
        EXPECT_NEAR(heard.depth, waver, 0.05) << difference;
        if (waver > 0) {
            EXPECT_NEAR(heard.perSecond, MostWaversPerSecond * waver, 0.1 * waver) << difference;
        }
    }
}

// (Not under wine: its driver drops blocks when the machine is busy, as for the click test.)
TEST_F(SoundServer, AToneComesBackRisingFromNothing) {
    expectEveryStartSmooth();
}

TEST_F(StereoSoundServer, AToneComesBackRisingFromNothing) {
    expectEveryStartSmooth();
}
#endif

#ifndef _WIN32
// (Under wine the environment of wine's driver is set before the test starts.)
TEST(SoundWithoutServer, NoOutputAndTheReasonWhy) {
    TempDir dir;
    ScopedEnvironment clients(pulseClientVariables("unix:" + (dir / "none").string(), dir.path()));
    SoundReports reports;
    BalanceSound sound(reports.callback());
    auto failed = [&] { return !sound.failure().empty(); };
    sound.probe();
    ASSERT_TRUE(reports.waitFor(failed));
    std::string missing = sound.failure();
    EXPECT_EQ(missing,
              std::string(NoSoundOutputText) + ": " + pa_strerror(PA_ERR_CONNECTIONREFUSED));
    sound.start();
    ASSERT_TRUE(reports.waitFor(failed));
    EXPECT_FALSE(sound.running());
    EXPECT_EQ(sound.failure(), missing);
}
#endif

#ifndef _WIN32
// (Under wine the server is wine's driver's, which the test does not stop.)
TEST_F(SoundServer, AServerThatDoesNotAnswerInTimeIsToldSo) {
    ScopedSoundPatience brief(std::chrono::seconds(1));  // a busy machine's server answers sooner
    server.pause();
    auto failed = [&] { return !sound.failure().empty(); };
    std::string timedOut = std::string(NoSoundOutputText) + ": " + SoundTimedOutText;
    sound.probe();
    ASSERT_TRUE(reports.waitFor(failed));
    EXPECT_EQ(sound.failure(), timedOut) << "the probe";
    sound.start();
    ASSERT_TRUE(reports.waitFor(failed));
    EXPECT_EQ(sound.failure(), timedOut) << "the open";
    EXPECT_FALSE(sound.running());
    server.resume();
    ASSERT_TRUE(start());
    show(shown(-1000), 0.3);
    server.pause();
    show(shown(-1000), 0.3);  // a beep to write
    ASSERT_TRUE(reports.waitFor(failed));
    EXPECT_EQ(sound.failure(), timedOut) << "a write";
    EXPECT_FALSE(sound.running());
}

// A call of the library that fails is told: by its name and the system's reason when it makes
// nothing, in PulseAudio's words when the stream refuses the samples.
TEST_F(SoundServer, ACallOfTheLibraryThatFailsIsTold) {
    struct Case {
        FailingPulse::Call call;
        std::string told;
    } cases[] = {
        {FailingPulse::MainLoop, std::string("pa_mainloop_new: ") + std::strerror(ENOMEM)},
        {FailingPulse::Context, std::string("pa_context_new: ") + std::strerror(ENOMEM)},
        {FailingPulse::StreamWrite, pa_strerror(PA_ERR_BADSTATE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        FailingPulse failing(c.call);
        sound.start();
        show(shown(-1000), 0.1);  // a beep to write
        ASSERT_TRUE(reports.waitFor([&] { return !sound.failure().empty(); }));
        EXPECT_EQ(sound.failure(), std::string(NoSoundOutputText) + ": " + c.told);
        EXPECT_FALSE(sound.running());
    }
    ASSERT_TRUE(start()) << "with the library whole again";
}
#endif

TEST_F(SoundServer, AnOutputWhenTheServerRuns) {
    uint64_t before = reports.count();
    sound.probe();
    ASSERT_TRUE(reports.waitFor([&] { return reports.count() > before; }));
    EXPECT_EQ(sound.failure(), "");
}

}  // namespace
