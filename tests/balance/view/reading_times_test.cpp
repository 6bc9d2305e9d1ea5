// The times the balance view gives its readings while the user-interface thread is held busy:
// the sentences that waited are shown together, but each keeps the time it came at.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "balance/model/balance_model.h"
#include "balance/view/balance_window.h"
#include "tests/balance/view/balance_view_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/instrument_sim.h"
#include "tools/record_replay.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds Stall{200};  // of the UI thread, once a second
constexpr double PlayedSeconds = 8;              // steady readings: the first turn is at 10 s
constexpr double StepSlackMs = 5;                // a busy machine's delay of the receive worker
constexpr double DampedSlackShare = 0.1;         // of the tolerance: what such delays move

struct KeptSession {
    const char* file;
    bool settled;  // at the end, as the readings at their own times give it
    bool unsteady;
};

void PrintTo(const KeptSession& session, std::ostream* out) {
    *out << session.file;
}

class ReadingTimesTest : public ::testing::TestWithParam<KeptSession>, public BalanceViewFixture {};

std::vector<sim::ReplayLine> firstSeconds(const char* file) {
    sim::Recording recording =
        sim::readRecording(readFileBytes(std::filesystem::path(QUOVERA_SESSION_DIR) / file));
    std::vector<sim::ReplayLine> lines;
    double time = 0;
    for (const sim::ReplayLine& line : recording.lines) {
        time += lines.empty() ? 0 : line.stepMs / 1000.0;
        if (time > PlayedSeconds) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

double seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// A kept session played at its own pace while the UI thread stalls for 200 ms every second:
// the view's readings step as the sentences were sent, and its marks are the ones the same
// readings give at the times they were sent.
TEST_P(ReadingTimesTest, ReadingsShownTogetherAfterAStallKeepTheirOwnTimes) {
    const std::vector<sim::ReplayLine> lines = firstSeconds(GetParam().file);
    BalanceWindow* view = openByKey();  // damping and settling time at their defaults
    ASSERT_NE(view, nullptr);
    QTimer stall;
    stall.setInterval(1000);
    QObject::connect(&stall, &QTimer::timeout, [] { std::this_thread::sleep_for(Stall); });
    stall.start();
    std::vector<Clock::time_point> sentAt(lines.size());
    std::thread line([&] {
        Clock::time_point due = Clock::now();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            due += std::chrono::milliseconds(i == 0 ? 0 : lines[i].stepMs);
            std::this_thread::sleep_until(due);  // the instrument's own pace
            instrument->sendRaw(sim::formatSentence(lines[i].reading) + "\r\n");
            sentAt[i] = Clock::now();
        }
    });
    EXPECT_TRUE(waitFor([&] { return view->model().readings() >= lines.size(); }, 30000));
    line.join();
    stall.stop();
    ASSERT_EQ(view->model().readings(), lines.size());

    BalanceModel sentTimes(view->model().settings());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const sim::Reading& reading = lines[i].reading;
        sentTimes.addReading(seconds(sentAt[i] - sentAt[0]), reading.pressureLeft,
                             reading.pressureRight, reading.rpm);
    }
    // The history holds the readings from the damping's start on: the newest are the last sent.
    const SampleHistory& history = view->model().history();
    ASSERT_GT(history.size(), lines.size() / 2);
    const std::size_t first = lines.size() - history.size();
    std::vector<double> differencesMs;
    for (std::size_t j = 1; j < history.size(); ++j) {
        const double step = history.at(j).time - history.at(j - 1).time;
        const double sentStep = seconds(sentAt[first + j] - sentAt[first + j - 1]);
        differencesMs.push_back(std::abs(step - sentStep) * 1000);
    }
    std::sort(differencesMs.begin(), differencesMs.end());
    const auto off = std::count_if(differencesMs.begin(), differencesMs.end(),
                                   [](double difference) { return difference > StepSlackMs; });
    std::printf("steps more than %.0f ms off the sentences' own: %td of %zu, the largest %.1f ms\n",
                StepSlackMs, off, differencesMs.size(), differencesMs.back());
    EXPECT_LE(off, static_cast<std::ptrdiff_t>(differencesMs.size() / 50));
    EXPECT_LT(differencesMs.back(), Stall.count() / 2.0);

    // The damping weighs each reading by its time since the one before: the same readings at the
    // same times give the same damped difference.
    const SampleHistory& sentHistory = sentTimes.history();
    // Both end on the last reading; the damping may have started a reading apart.
    const std::size_t compared = std::min(sentHistory.size(), history.size());
    double mostApartPa = 0;
    for (std::size_t k = 1; k <= compared; ++k) {
        const double shownPa = history.at(history.size() - k).difference();
        const double sentPa = sentHistory.at(sentHistory.size() - k).difference();
        mostApartPa = std::max(mostApartPa, std::abs(shownPa - sentPa));
    }
    std::printf("the damped difference at most %.1f Pa from the one at the sentences' times\n",
                mostApartPa);
    EXPECT_LT(mostApartPa, DampedSlackShare * view->model().settings().tolerancePascals);
    const BalanceFrame& shown = view->model().frame();
    EXPECT_EQ(sentTimes.frame().settled, GetParam().settled);
    EXPECT_EQ(sentTimes.frame().unsteady, GetParam().unsteady);
    EXPECT_EQ(shown.settled, sentTimes.frame().settled);
    EXPECT_EQ(shown.unsteady, sentTimes.frame().unsteady);
}

INSTANTIATE_TEST_SUITE_P(KeptSessions, ReadingTimesTest,
                         ::testing::Values(KeptSession{"session-noise335.txt", true, false},
                                           KeptSession{"session-noise1000.txt", false, true}),
                         [](const ::testing::TestParamInfo<KeptSession>& info) {
                             return info.param.settled ? std::string("Settled")
                                                       : std::string("Unsteady");
                         });

}  // namespace
