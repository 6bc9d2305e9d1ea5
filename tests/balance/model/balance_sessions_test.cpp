// The settled mark in balancing sessions as the session generator makes them: seven turns of a
// screw with intake noise, pulsation, hunting and a throttle blip, through the pure model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "balance/model/balance_model.h"
#include "tests/balance/model/session_marks.h"
#include "tools/session.h"

#ifndef _WIN32
#include "tests/support/temp_dir.h"
#include "tools/record_replay.h"
#endif

namespace {

// The aims of the mark: on in at least 90 % of the frames from 3 s after a turn until the next
// one, never from 0.7 s after a turn began until its end, out within outSeconds of its start.
// Noise alone puts the mark out now and then, which once in a while costs a stretch a few frames
// too many: short_ counts the stretches below 90 %.
void expectAimsMet(const std::vector<StretchMarks>& stretches, double outSeconds,
                   const std::string& what, int& short_) {
    for (const StretchMarks& stretch : stretches) {
        std::string where = what + ", " + describe(stretch);
        short_ += stretch.settledShare < 0.9;
        EXPECT_GE(stretch.settledShare, 0.85) << where;
        EXPECT_FALSE(stretch.shownDuring) << where;
        if (stretch.onAtBegin) {
            ASSERT_TRUE(stretch.outAfter.has_value()) << where;
            EXPECT_LE(*stretch.outAfter, outSeconds + 1e-6) << where;
        }
    }
}

std::vector<TimedReading> linesOf(const session::Session& session) {
    std::vector<TimedReading> readings;
    for (const session::Line& line : session.lines) {
        readings.push_back({line.elapsedMs / 1000.0, line.left, line.right, line.rpm});
    }
    return readings;
}

TEST(SettledMarkInSessions, GeneratedSessionsAtEveryNoiseLevel) {
    // The stronger the noise, the later a turn stands out of it: from 240 Pa on, the smaller
    // turns (300 and 450 Pa) take longer than half a second to be told from the noise.
    struct Case {
        double noise;
        double outSeconds;
    } cases[] = {{150, 0.5}, {200, 0.5}, {240, 0.6}, {280, 0.7}, {335, 0.9}};
    int stretches = 0;
    int short_ = 0;
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            session::Session generated = session::generate(c.noise, seed);
            std::vector<StretchMarks> marks =
                marksThroughModel(linesOf(generated), generated.events, BalanceSettings{});
            expectAimsMet(marks, c.outSeconds,
                          "noise " + std::to_string(c.noise) + " seed " + std::to_string(seed),
                          short_);
            stretches += static_cast<int>(marks.size());
        }
    }
    EXPECT_LE(short_, stretches / 50) << "of " << stretches << " stretches";
}

#ifndef _WIN32
std::vector<StretchMarks> keptSessionMarks(const char* name) {
    std::string bytes = readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / name);
    sim::Recording recording = sim::readRecording(bytes);
    EXPECT_TRUE(recording.isRecordFile) << name;
    EXPECT_TRUE(recording.problems.empty()) << name;
    std::optional<std::vector<session::Event>> events = session::eventsInNote(recording.note);
    EXPECT_TRUE(events.has_value()) << name;
    EXPECT_EQ(events.value_or(std::vector<session::Event>{}).size(), 8u) << name;
    std::vector<StretchMarks> stretches = marksThroughModel(
        replayed(recording), events.value_or(std::vector<session::Event>{}), BalanceSettings{});
    std::printf("%s:\n", name);
    for (const StretchMarks& stretch : stretches) {
        std::printf("  %s\n", describe(stretch).c_str());
    }
    return stretches;
}

// The kept sessions, as record files, replayed through the model: quick turns at two noise
// levels, slow turns with the screwdriver's turbulence, and quick turns with one that creeps.
TEST(SettledMarkInSessions, KeptSessionFiles) {
    for (const char* name : {"session-noise150.txt", "session-noise335.txt", "session-slow240.txt",
                             "session-creep240.txt"}) {
        std::vector<StretchMarks> stretches = keptSessionMarks(name);
        int short_ = 0;
        expectAimsMet(stretches, 0.7, name, short_);
        EXPECT_EQ(short_, 0) << name;
    }
}

// 1000 Pa of noise with a tolerance of 500 Pa: the view says the mark cannot be told, and never
// shows it while a turn, the creep or the blip moves the difference.
TEST(SettledMarkInSessions, KeptNoisySessionIsUnsteady) {
    const char* name = "session-noise1000.txt";
    for (const StretchMarks& stretch : keptSessionMarks(name)) {
        std::string where = std::string(name) + ", " + describe(stretch);
        EXPECT_GE(stretch.unsteadyShare, 0.9) << where;
        EXPECT_FALSE(stretch.settledInIt) << where;
    }
}
#endif

}  // namespace
