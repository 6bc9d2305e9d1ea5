// The balance view's sound as a user meets it: the main window and the view, the simulated
// instrument's sentences, keys and clicks, and a PulseAudio server of the test's own whose null
// sink is recorded from its monitor; what it played is checked on the samples.
#include <gtest/gtest.h>
#include <pulse/def.h>
#include <pulse/error.h>
#include <signal.h>

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "balance/model/balance_text.h"
#include "balance/sound/balance_sound.h"
#include "balance/sound/tone_generator.h"
#include "balance/view/balance_settings.h"
#include "tests/balance/sound/sound_reports.h"
#include "tests/balance/sound/sound_samples.h"
#include "tests/balance/view/balance_view_fixture.h"
#include "tests/support/in_language.h"
#include "tests/support/pulse_server.h"
#include "tests/support/sink_recording.h"

namespace {

// From a reading to the first samples of the sink's monitor that surely show it: the sentence's
// way to the view, a frame, the output's buffer and parec's own.
constexpr double Lag = 0.25;

std::size_t samplesOf(double seconds) {
    return static_cast<std::size_t>(seconds * SinkRate);
}

// A difference of 3 kPa, L higher, and the same with P higher; 0.2 kPa, within the band.
struct Pressures {
    int left;
    int right;
};
constexpr Pressures LHigher{54500, 51500};
constexpr Pressures PHigher{51500, 54500};
constexpr Pressures WithinBand{51700, 51500};

void pressZ() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
}

class BalanceSoundTest : public ::testing::Test, public BalanceViewFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(waitFor([&] { return recording.count() > 0; }))
            << "the recording did not begin";
    }

    // The view and its sound end before the server.
    ~BalanceSoundTest() override { form.reset(); }

    // The view opened by F2, undamped unless told, its volume turned up to the full by key.
    BalanceWindow* openLoud(bool undamped = true) {
        BalanceWindow* view = undamped ? openUndamped() : openByKey();
        EXPECT_TRUE(view->controls->soundBox->isEnabled())
            << view->controls->soundBox->toolTip().toStdString();
        EXPECT_TRUE(activate(view));
        view->controls->volume->setFocus();
        QTest::keyClick(view->controls->volume, Qt::Key_End);
        view->bar->setFocus();
        return view;
    }

    // What the sink played while the readings streamed for so long: from Lag after they began.
    std::vector<float> playedWhileStreaming(Pressures pressures, int milliseconds) {
        std::size_t from = recording.count();
        stream(pressures.left, pressures.right, milliseconds);
        return recording.samples(from + samplesOf(Lag), recording.count());
    }

    // What the sink plays from now on, for so long, the event loop running.
    std::vector<float> playedFor(int milliseconds) {
        std::size_t from = recording.count();
        QTest::qWait(milliseconds);
        return recording.samples(from, recording.count());
    }

    PulseServer server;
    SinkRecording recording{server.recordingFile()};
};

// The bursts that the recording's ends do not cut.
std::vector<Burst> whole(const std::vector<Burst>& bursts, std::size_t recorded) {
    std::vector<Burst> kept;
    std::size_t margin = samplesOf(0.002);
    for (const Burst& burst : bursts) {
        if (burst.start > margin && burst.end + margin < recorded) {
            kept.push_back(burst);
        }
    }
    return kept;
}

void expectPitch(const std::vector<float>& played, const std::vector<Burst>& bursts, double pitch) {
    for (const Burst& burst : bursts) {
        EXPECT_NEAR(zeroCrossingFrequency(part(played, burst), SinkRate), pitch, pitch * 0.01);
    }
}

TEST_F(BalanceSoundTest, SilentUntilZThenBeepsAtThePitchOfTheHigherSide) {
    BalanceWindow* view = openLoud();
    EXPECT_FALSE(view->controls->soundBox->isChecked()) << "off until asked for";
    std::vector<float> before = playedWhileStreaming(LHigher, 1000);
    ASSERT_GT(before.size(), samplesOf(0.5));
    EXPECT_EQ(largestSize(before), 0.0f);
    pressZ();
    EXPECT_TRUE(view->controls->soundBox->isChecked());
    struct Case {
        const char* name;
        Pressures pressures;
        double pitch;
    } cases[] = {
        {"L higher", LHigher, LeftHigherHz},
        {"P higher", PHigher, RightHigherHz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> played = playedWhileStreaming(c.pressures, 1500);
        std::vector<Burst> beeps = whole(beepsIn(played, SinkRate), played.size());
        ASSERT_GE(beeps.size(), 2u);
        expectPitch(played, beeps, c.pitch);
    }
}

TEST_F(BalanceSoundTest, ASteadyToneInsideTheBandAndAChimeWhenSettled) {
    BalanceWindow* view = openLoud();
    pressZ();
    ASSERT_TRUE(view->controls->soundBox->isChecked());
    std::vector<float> steady = playedWhileStreaming(WithinBand, 1500);
    ASSERT_TRUE(view->settledMark->text().isEmpty()) << "not settled so soon";
    ASSERT_GT(steady.size(), samplesOf(1));
    EXPECT_NEAR(zeroCrossingFrequency(steady, SinkRate), SteadyHz, SteadyHz * 0.002);
    EXPECT_EQ(unevenAt(steady, samplesOf(0.01), ToneGenerator::SteadyLevel, 0.01f), std::nullopt)
        << "no gap, no swell";
    std::vector<float> played = playedWhileStreaming(WithinBand, 2500);
    ASSERT_EQ(view->settledMark->text(), QString::fromUtf8(SettledText));
    std::vector<Burst> chime = beepsIn(played, SinkRate);
    ASSERT_FALSE(chime.empty());
    EXPECT_LT(chime.back().end - chime[0].start, samplesOf(0.5)) << "the chime, once";
    std::span<const float> notes = std::span(played).subspan(chime[0].start);
    ASSERT_GT(notes.size(), samplesOf(0.26));
    double level = ToneGenerator::ChimeLevel;
    EXPECT_NEAR(amplitudeAt(notes.subspan(samplesOf(0.01), samplesOf(0.1)), SinkRate,
                            ToneGenerator::ChimeHz[0]),
                level, 0.15 * level);
    EXPECT_NEAR(amplitudeAt(notes.subspan(samplesOf(0.16), samplesOf(0.1)), SinkRate,
                            ToneGenerator::ChimeHz[1]),
                level, 0.2 * level);
}

TEST_F(BalanceSoundTest, SilentWhilePausedAndAfterTheDoubleBeepWhenTheStreamStops) {
    BalanceWindow* view = openLoud();
    pressZ();
    EXPECT_GT(largestSize(playedWhileStreaming(LHigher, 800)), 0.3f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(view->paused());
    std::vector<float> whilePaused = playedWhileStreaming(LHigher, 1200);
    ASSERT_GT(whilePaused.size(), samplesOf(0.8));
    EXPECT_EQ(largestSize(whilePaused), 0.0f);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(view->paused());
    EXPECT_GT(largestSize(playedWhileStreaming(LHigher, 800)), 0.3f) << "beeping again";

    std::size_t stopped = recording.count();
    ASSERT_TRUE(waitFor(
        [&] { return view->toleranceMark->text() == QString::fromUtf8(NoDataText); }, 5000));
    QTest::qWait(1500);
    std::vector<float> played = recording.samples(stopped, recording.count());
    std::vector<Burst> bursts = beepsIn(played, SinkRate);
    ASSERT_GE(bursts.size(), 2u);
    // The first of the two low beeps may sound over the end of the last beep.
    const Burst& second = bursts.back();
    EXPECT_NEAR(zeroCrossingFrequency(part(played, second), SinkRate), ToneGenerator::StopHz, 3);
    std::size_t first = second.start - samplesOf(ToneGenerator::StopGapSeconds);
    std::size_t edge = samplesOf(ToneGenerator::EdgeSeconds);
    std::span<const float> firstHeld = std::span(played).subspan(
        first + edge, samplesOf(ToneGenerator::StopBeepSeconds) - 2 * edge);
    EXPECT_NEAR(amplitudeAt(firstHeld, SinkRate, ToneGenerator::StopHz), ToneGenerator::BeepLevel,
                0.1 * ToneGenerator::BeepLevel);
    std::size_t end = second.end + edge;
    ASSERT_GT(played.size(), end + samplesOf(0.8));
    EXPECT_EQ(largestSize(std::span(played).subspan(end)), 0.0f) << "then silence";
}

// R lets the damping start afresh: no reading is shown for a moment, but none has stopped.
TEST_F(BalanceSoundTest, ResetPausesTheBeepsWithoutTheDoubleBeep) {
    BalanceWindow* view = openLoud(false);  // damping at its default
    pressZ();
    stream(LHigher.left, LHigher.right, 1500);
    ASSERT_TRUE(showsDigits(view, "3.00 kPa"));
    std::size_t from = recording.count();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    stream(LHigher.left, LHigher.right, 2000);
    std::vector<float> played = recording.samples(from, recording.count());
    std::vector<Burst> beeps = whole(beepsIn(played, SinkRate), played.size());
    ASSERT_GE(beeps.size(), 2u);
    expectPitch(played, beeps, LeftHigherHz);
}

TEST_F(BalanceSoundTest, ZTogglesTheBoxWhateverHasTheFocus) {
    BalanceWindow* view = openLoud();
    std::vector<QWidget*> controls = viewInputs(view);
    for (QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        control->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == control; }));
        QString before = controlState(control);
        for (bool on : {true, false}) {
            pressZ();
            EXPECT_EQ(view->controls->soundBox->isChecked(), on);
            EXPECT_TRUE(view->controls->soundBox->isEnabled());
        }
        EXPECT_EQ(controlState(control), before) << "the control took no Z";
        EXPECT_EQ(QApplication::focusWidget(), control);
    }
    QTest::mouseClick(view->controls->soundBox, Qt::LeftButton);
    EXPECT_TRUE(view->controls->soundBox->isChecked()) << "and a click";
    EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 800)), 0.3f);
}

TEST_F(BalanceSoundTest, OnAndTheVolumeAtTheNextStartAsLeft) {
    BalanceWindow* view = openByKey();
    EXPECT_FALSE(view->controls->soundBox->isChecked());
    EXPECT_EQ(view->controls->volume->value(), 50) << "moderate";
    QTest::mouseClick(view->controls->soundBox, Qt::LeftButton);
    view->controls->volume->setFocus();
    QTest::keyClick(view->controls->volume, Qt::Key_Home);
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(view->controls->volume, Qt::Key_PageUp);
    }
    ASSERT_EQ(view->controls->volume->value(), 30);
    struct Case {
        const char* name;
        bool on;
        double level;  // of the beeps
    } cases[] = {
        {"on", true, ToneGenerator::BeepLevel * 0.3 * 0.3},
        {"off", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(view->controls->soundBox->isChecked(), c.on);
        form.reset();  // the program ends with the view open
        startWindow();
        view = openUndamped();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->controls->soundBox->isChecked(), c.on);
        EXPECT_EQ(view->controls->volume->value(), 30);
        EXPECT_NEAR(largestSize(playedWhileStreaming(PHigher, 1500)), c.level, 0.003);
        ASSERT_TRUE(activate(view));
        pressZ();
    }
}

TEST_F(BalanceSoundTest, NothingSoundsWhileMinimisedOrClosed) {
    BalanceWindow* view = openLoud();
    pressZ();
    EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 800)), 0.3f);
    view->showMinimized();
    ASSERT_TRUE(waitFor([&] { return !view->repainting(); }));
    EXPECT_EQ(largestSize(playedWhileStreaming(PHigher, 1000)), 0.0f);
    view->showNormal();
    ASSERT_TRUE(waitFor([&] { return view->repainting(); }));
    EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 800)), 0.3f);
    QPointer<BalanceWindow> closed = view;
    view->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    EXPECT_EQ(largestSize(playedWhileStreaming(PHigher, 1000)), 0.0f);
}

// After Space twice and after the view is shown again from minimised, the tone and the beeps
// come back rising from nothing: the first samples of each sound after the silence stay far below
// its level.
TEST_F(BalanceSoundTest, TheSoundComesBackWithoutAClick) {
    BalanceWindow* view = openLoud();
    pressZ();
    auto pressSpace = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); };
    struct Case {
        const char* name;
        Pressures pressures;
        std::function<void()> stop;
        std::function<void()> goOn;
    } cases[] = {
        {"the tone after Space", WithinBand, pressSpace, pressSpace},
        {"beeps after Space", LHigher, pressSpace, pressSpace},
        {"the tone after being minimised", WithinBand, [&] { view->showMinimized(); },
         [&] {
             view->showNormal();
             ASSERT_TRUE(activate(view));
         }},
    };
    for (const auto& c : cases) {
        stream(c.pressures.left, c.pressures.right, 600);
        std::size_t from = recording.count();
        c.stop();
        ASSERT_TRUE(waitFor([&] { return !view->repainting() || view->paused(); })) << c.name;
        stream(c.pressures.left, c.pressures.right, 600);
        std::size_t back = recording.count() - from;
        c.goOn();
        ASSERT_TRUE(waitFor([&] { return view->repainting() && !view->paused(); })) << c.name;
        stream(c.pressures.left, c.pressures.right, 800);
        std::vector<float> played = recording.samples(from, recording.count());
        std::vector<std::size_t> starts = onsets(played, samplesOf(0.05));
        ASSERT_FALSE(starts.empty()) << c.name;
        EXPECT_GE(starts.back(), back) << c.name << ": heard again";
        EXPECT_EQ(clicksAt(played, starts, SinkRate), std::vector<std::size_t>{}) << c.name;
    }
}

TEST_F(BalanceSoundTest, AServerThatGoesAwayDisablesTheBoxAndSaysWhy) {
    BalanceWindow* view = openLoud();
    pressZ();
    stream(PHigher.left, PHigher.right, 500);
    ASSERT_EQ(kill(server.pid(), SIGKILL), 0);
    for (int i = 0; i < 100 && view->controls->soundBox->isEnabled(); ++i) {
        stream(PHigher.left, PHigher.right, 100);
    }
    EXPECT_FALSE(view->controls->soundBox->isEnabled());
    EXPECT_FALSE(view->controls->soundBox->isChecked());
    EXPECT_EQ(view->controls->soundBox->toolTip().toStdString(),
              std::string(NoSoundOutputText) + ": " + pa_strerror(PA_ERR_CONNECTIONTERMINATED));
    EXPECT_TRUE(loadBalanceSoundOn()) << "the choice stays as it was made";
    EXPECT_TRUE(showsDigits(view, "-3.00 kPa")) << "the view goes on";
}

// A sound server that stops answering holds none of the view's calls: the opening's probe, the
// start by Z, the stop, the close wait for it on the sound's writer alone. The writer here waits as
// long as the server is stopped; so every call that returns returned while it was.
TEST_F(BalanceSoundTest, AServerThatStopsAnsweringHoldsNeitherTheViewNorItsKeys) {
    ScopedSoundPatience patient(std::chrono::hours(1));
    server.pause();
    BalanceWindow* view = openLoud();  // its probe waits for the server
    for (int press = 0; press < 3; ++press) {
        pressZ();  // on, off, on: the open waits for the server
    }
    ASSERT_TRUE(view->controls->soundBox->isChecked());
    stream(PHigher.left, PHigher.right, 300);
    EXPECT_TRUE(showsDigits(view, "-3.00 kPa")) << "the view goes on";
    EXPECT_TRUE(view->controls->soundBox->isEnabled())
        << view->controls->soundBox->toolTip().toStdString();
    server.resume();
    EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 1500)), 0.3f) << "then the sound comes";

    server.pause();
    pressZ();  // the fading out waits for the server
    QPointer<BalanceWindow> closed = view;
    view->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));
    server.resume();
}

// A server that does not answer in time is told so, in the language set, and the sound is back
// with the next opening of the view once the server answers again.
TEST_F(BalanceSoundTest, AServerThatDoesNotAnswerInTimeIsToldInTheToolTip) {
    ScopedSoundPatience brief(std::chrono::seconds(1));  // a busy machine's server answers sooner
    struct Case {
        const char* language;
        const char* told;
    } cases[] = {
        {"cs", "Zvukový výstup není k dispozici: zvukový systém neodpověděl včas"},
        {"en", "No sound output available: the sound system did not answer in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        form.reset();
        InLanguage language(c.language);
        startWindow();
        saveBalanceSoundOn(true);
        BalanceWindow* view = openLoud();
        ASSERT_TRUE(view->controls->soundBox->isChecked());
        EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 800)), 0.3f);
        server.pause();
        for (int i = 0; i < 100 && view->controls->soundBox->isEnabled(); ++i) {
            stream(PHigher.left, PHigher.right, 100);  // beeps to write
        }
        EXPECT_FALSE(view->controls->soundBox->isEnabled());
        EXPECT_FALSE(view->controls->soundBox->isChecked());
        EXPECT_EQ(view->controls->soundBox->toolTip(), QString::fromUtf8(c.told));
        server.resume();
    }
    form.reset();
    startWindow();
    BalanceWindow* view = openUndamped();
    ASSERT_TRUE(view->controls->soundBox->isChecked()) << "as it was chosen";
    EXPECT_GT(largestSize(playedWhileStreaming(PHigher, 800)), 0.3f);
}

// Where the chime begins in the samples: its first note standing out, after half a second without
// it.
std::vector<std::size_t> chimeOnsets(std::span<const float> played) {
    std::vector<std::size_t> onsets;
    const std::size_t window = samplesOf(0.04);
    std::optional<std::size_t> lastHeard;
    for (std::size_t at = 0; at + window <= played.size(); at += window) {
        double level = amplitudeAt(played.subspan(at, window), SinkRate, ToneGenerator::ChimeHz[0]);
        if (level > ToneGenerator::ChimeLevel / 2) {
            if (!lastHeard || at - *lastHeard > samplesOf(0.5)) {
                onsets.push_back(at);
            }
            lastHeard = at;
        }
    }
    return onsets;
}

// The settled mark comes on, and a moment of the intake's turbulence (0.1 s of 200 Pa more) puts
// it out for about as long as noise does now and then: that is one settling, and one chime.
TEST_F(BalanceSoundTest, OneChimeASettlingThroughAShortDropOutOfTheMark) {
    BalanceWindow* view = openLoud(false);  // damping and settling time at their defaults
    pressZ();
    ASSERT_TRUE(view->controls->soundBox->isChecked());
    // The mark as the texts show it, looked at more often than they are drawn: a still bar is not
    // painted again.
    int marksShown = 0;
    bool markShown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        bool shown = !view->settledMark->text().isEmpty();
        marksShown += shown && !markShown;
        markShown = shown;
    });
    look.start(5);
    std::size_t from = recording.count();
    stream(WithinBand.left, WithinBand.right, 3500);
    ASSERT_EQ(marksShown, 1);
    stream(WithinBand.left + 200, WithinBand.right, 100);
    stream(WithinBand.left, WithinBand.right, 1500);
    std::vector<float> played = recording.samples(from, recording.count());
    ASSERT_EQ(marksShown, 2) << "the mark, and again after its drop-out";
    EXPECT_EQ(chimeOnsets(played).size(), 1u);
}

// As on a machine without a sound server: PulseAudio's clients pointed at a socket that is not.
class BalanceWithoutSoundTest : public ::testing::Test, public BalanceViewFixture {
protected:
    TempDir pulseDir;
    ScopedEnvironment noServer{
        pulseClientVariables("unix:" + (pulseDir / "none").string(), pulseDir.path())};
};

TEST_F(BalanceWithoutSoundTest, TheBoxIsDisabledAndSaysWhyAndNothingElseChanges) {
    saveBalanceSoundOn(true);  // as when it was on at the last close
    BalanceWindow* view = openUndamped();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return !view->controls->soundBox->isEnabled(); }));
    EXPECT_FALSE(view->controls->soundBox->isChecked());
    EXPECT_EQ(view->controls->soundBox->toolTip().toStdString(),
              std::string(NoSoundOutputText) + ": " + pa_strerror(PA_ERR_CONNECTIONREFUSED));
    ASSERT_TRUE(activate(view));
    pressZ();
    EXPECT_FALSE(view->controls->soundBox->isChecked());
    EXPECT_TRUE(view->controls->volume->isEnabled());
    EXPECT_EQ(view->controls->keysLine->text(), QString::fromUtf8(BalanceKeysText));
    stream(WithinBand.left, WithinBand.right, 300);
    EXPECT_TRUE(showsDigits(view, "0.20 kPa"));
    EXPECT_TRUE(loadBalanceSoundOn()) << "the choice is kept for a machine with sound";
}

}  // namespace
