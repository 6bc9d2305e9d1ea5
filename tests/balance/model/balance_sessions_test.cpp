// The settled mark in balancing sessions as the session generator makes them: seven turns of a
// screw with intake noise, pulsation, hunting and a throttle blip, through the pure model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "balance/model/balance_model.h"
#include "balance/sound/sound_cue.h"
#include "tests/balance/model/session_marks.h"
#include "tools/session.h"

#ifndef _WIN32
#include "tests/support/temp_dir.h"
#include "tools/record_replay.h"
#endif

namespace {

// The aims of the mark: on in at least 90 % of the frames from 3 s after a turn until the next
// one; out within outSeconds of a turn's start and never on from 0.7 s after it until its end.
// A slow turn, eased in, or a creep brings too little in its first 0.7 s to be told from the
// noise: such a turn may instead show the mark only until it has brought mostDone Pa.
// Noise alone puts the mark out now and then, which once in a while costs a stretch a few frames
// too many: short_ counts the stretches below 90 %.
constexpr double SlowTurnSeconds = 1;

struct Aims {
    double outSeconds;
    double mostDone = 0;
};

void expectAimsMet(const std::vector<StretchMarks>& stretches, Aims aims, const std::string& what,
                   int& short_) {
    for (const StretchMarks& stretch : stretches) {
        std::string where = what + ", " + describe(stretch);
        short_ += stretch.settledShare < 0.9;
        EXPECT_GE(stretch.settledShare, 0.85) << where;
        bool slowly = aims.mostDone > 0 && stretch.event.kind != session::Event::Blip &&
                      stretch.event.end - stretch.event.begin > SlowTurnSeconds;
        if (slowly) {
            EXPECT_LE(stretch.doneWhenLastOn, aims.mostDone) << where;
        } else {
            EXPECT_FALSE(stretch.shownDuring) << where;
        }
        if (stretch.onAtBegin && !slowly) {
            ASSERT_TRUE(stretch.outAfter.has_value()) << where;
            EXPECT_LE(*stretch.outAfter, aims.outSeconds + 1e-6) << where;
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

// Each pace: its turns as long as it says, the note naming them as they are, the difference
// brought from 3 kPa into the tolerance, and the creep at 250 Pa/s.
TEST(SessionGenerator, EachPaceTurnsAsItSaysAndTheNoteNamesIt) {
    struct Case {
        session::Pace pace;
        double shortest;
        double longest;
        bool creeps;
    } cases[] = {
        {session::Pace::Quick, 0.5, 0.9, false},
        {session::Pace::Slow, 0.3, 3.0, false},
        {session::Pace::Creeping, 0.3, 3.0, true},
    };
    for (const auto& c : cases) {
        std::string name(session::paceName(c.pace));
        EXPECT_EQ(session::paceNamed(name), c.pace);
        session::Session generated = session::generate(240, 1, c.pace);
        std::string file = session::recordFile(generated);
        std::string note = file.substr(1, file.find("\r\n") - 1);
        std::optional<std::vector<session::Event>> named = session::eventsInNote(note);
        ASSERT_TRUE(named.has_value()) << name;
        ASSERT_EQ(named->size(), generated.events.size()) << name;
        for (std::size_t i = 0; i < named->size(); ++i) {  // to the note's hundredths
            EXPECT_EQ((*named)[i].kind, generated.events[i].kind) << name << " " << i;
            EXPECT_NEAR((*named)[i].begin, generated.events[i].begin, 0.005) << name << " " << i;
            EXPECT_NEAR((*named)[i].end, generated.events[i].end, 0.005) << name << " " << i;
            EXPECT_EQ((*named)[i].change, generated.events[i].change) << name << " " << i;
        }
        double shortest = 100;
        double longest = 0;
        double difference = 3000;
        bool creeps = false;
        for (const session::Event& event : generated.events) {
            if (event.kind == session::Event::Blip) {
                continue;
            }
            double seconds = event.end - event.begin;
            shortest = std::min(shortest, seconds);
            longest = std::max(longest, seconds);
            difference += event.change;
            if (event.kind == session::Event::Creep) {
                creeps = true;
                EXPECT_NEAR(std::abs(event.change) / seconds, 250, 1e-9) << name;
                EXPECT_NEAR(session::doneAt(event, event.begin + seconds / 4), 0.25, 1e-9) << name;
            }
        }
        EXPECT_NEAR(shortest, c.shortest, 1e-9) << name;
        EXPECT_NEAR(longest, c.longest, 1e-9) << name;
        EXPECT_EQ(creeps, c.creeps) << name;
        EXPECT_LE(std::abs(difference), 250) << name << ": brought within half the tolerance";
        EXPECT_EQ(generated.lines.size(),
                  static_cast<std::size_t>(generated.seconds * session::SentencesPerSecond));
    }
    EXPECT_FALSE(session::paceNamed("fast").has_value());
}

TEST(SettledMarkInSessions, GeneratedSessionsAtEveryNoiseLevel) {
    // The stronger the noise, the later a turn stands out of it: from 240 Pa on, the smaller
    // turns (300 and 450 Pa) take longer than half a second to be told from the noise, and a slow
    // turn (with the screwdriver's turbulence) or a creep has brought more before it is told.
    struct Case {
        session::Pace pace;
        double noise;
        Aims aims;
    } cases[] = {
        {session::Pace::Quick, 150, {0.5}},         {session::Pace::Quick, 200, {0.5}},
        {session::Pace::Quick, 240, {0.6}},         {session::Pace::Quick, 280, {0.7}},
        {session::Pace::Quick, 335, {0.9}},         {session::Pace::Slow, 150, {0.7, 400}},
        {session::Pace::Slow, 240, {0.7, 450}},     {session::Pace::Slow, 335, {0.9, 600}},
        {session::Pace::Creeping, 150, {0.5, 350}}, {session::Pace::Creeping, 240, {0.6, 450}},
        {session::Pace::Creeping, 335, {0.9, 500}},
    };
    int stretches = 0;
    int short_ = 0;
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 10; ++seed) {
            session::Session generated = session::generate(c.noise, seed, c.pace);
            std::vector<StretchMarks> marks =
                marksThroughModel(linesOf(generated), generated.events, BalanceSettings{});
            expectAimsMet(marks, c.aims,
                          std::string(session::paceName(c.pace)) + ", noise " +
                              std::to_string(c.noise) + " seed " + std::to_string(seed),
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
    struct Case {
        const char* name;
        Aims aims;
    } cases[] = {
        {"session-noise150.txt", {0.5}},
        {"session-noise335.txt", {0.9}},
        {"session-slow240.txt", {0.7, 300}},
        {"session-creep240.txt", {0.6, 300}},
    };
    for (const auto& c : cases) {
        std::vector<StretchMarks> stretches = keptSessionMarks(c.name);
        int short_ = 0;
        expectAimsMet(stretches, c.aims, c.name, short_);
        EXPECT_EQ(short_, 0) << c.name;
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

// The chimes in each stretch of a session: from its start to the first event, and from each
// event's begin to the next one's.
std::vector<int> chimesPerStretch(const std::vector<double>& chimes,
                                  const std::vector<session::Event>& events) {
    std::vector<int> counts(events.size() + 1, 0);
    for (double time : chimes) {
        auto after =
            std::count_if(events.begin(), events.end(),
                          [time](const session::Event& event) { return event.begin <= time; });
        ++counts[static_cast<std::size_t>(after)];
    }
    return counts;
}

// The kept session with 300 Pa of noise, in each unit: from 48 s to 63 s (the blip aside) the
// difference sits on the band's edge, 500 Pa. The digits never tell otherwise than the state; a
// state that the difference did not leave far behind held half a second (a frame less, as frames
// fall); the tone between the beeps lasts longer than a beat of them; the chime sounds once a
// settling. And in the other kept sessions, the chime once a settling too.
TEST(ToleranceAtTheBandsEdge, KeptSessions) {
    const char* edge = "session-edge300.txt";
    for (const char* name : {edge, "session-noise150.txt", "session-noise335.txt",
                             "session-slow240.txt", "session-creep240.txt"}) {
        sim::Recording recording =
            sim::readRecording(readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / name));
        std::optional<std::vector<session::Event>> events = session::eventsInNote(recording.note);
        ASSERT_TRUE(events.has_value()) << name;
        for (PressureUnit unit : PressureUnits) {
            BalanceSettings settings;
            settings.unit = unit;
            EdgeFigures figures = edgeFiguresThroughModel(
                replayed(recording), settings,
                [](const BalanceFrame& frame) { return frame.settledSpell; });
            std::string where = std::string(name) + " in " + std::string(unitName(unit));
            std::printf("%s: %s\n", where.c_str(), describeEdge(figures).c_str());
            std::vector<int> chimes = chimesPerStretch(figures.chimes, *events);
            for (std::size_t i = 0; i < chimes.size(); ++i) {
                EXPECT_LE(chimes[i], 1) << where << ", stretch " << i;
            }
            if (name != edge) {
                continue;
            }
            EXPECT_EQ(figures.contradictions, 0) << where;
            EXPECT_GE(figures.shortestNearState,
                      ToleranceState::JudgeSeconds - 1 / MarkFramesPerSecond)
                << where;
            EXPECT_GT(figures.shortestTone, 1 / MostBeepsPerSecond) << where;
        }
    }
}
#endif

}  // namespace
