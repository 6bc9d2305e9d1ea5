#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "recording/tick.h"
#include "tests/support/sentences.h"
#include "tests/support/window_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr int Sentences = 216;  // three seconds at the line's 72 a second
constexpr std::chrono::nanoseconds Period{1'000'000'000 / 72};
constexpr int FirstLeft = 100;  // below 1000: no thousands separator in the read-out
constexpr std::chrono::milliseconds Stall{200};  // of the UI thread, once a second

struct RecordedLine {
    uint32_t elapsedMs;
    int left;
};

std::vector<RecordedLine> dataLines(const std::string& file) {
    std::vector<RecordedLine> lines;
    std::istringstream in(file);
    std::string line;
    std::getline(in, line);  // the note
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream columns(line);
        RecordedLine recorded{};
        columns >> recorded.elapsedMs >> recorded.left;
        lines.push_back(recorded);
    }
    return lines;
}

class RecordTimingTest : public ::testing::Test, public WindowFixture {};

// The instrument sends at a fixed rate from a thread of its own while the UI thread is held for
// 200 ms every second: the record's first column must step as the sentences were sent.
TEST_F(RecordTimingTest, ColumnOneStepsAsTheSentencesCameWhileTheUiThreadStalls) {
    sim::Options quiet;
    quiet.rate = 0;
    sim::InstrumentSim instrument(quiet);
    instrument.linkAs(config.path(), "COM2");
    startWindow();
    QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
    ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled());

    QTimer stall;
    stall.setInterval(1000);
    QObject::connect(&stall, &QTimer::timeout, [] { std::this_thread::sleep_for(Stall); });
    stall.start();
    std::vector<uint32_t> sentAt(Sentences);
    std::thread line([&] {
        auto due = std::chrono::steady_clock::now();
        for (int i = 0; i < Sentences; ++i) {
            std::this_thread::sleep_until(due);  // the instrument's own pace
            instrument.sendRaw(sentenceWithLeft(FirstLeft + i));
            sentAt[static_cast<std::size_t>(i)] = TickCount();
            due += Period;
        }
    });
    const QString last = QString("%1 Pa").arg(FirstLeft + Sentences - 1);
    EXPECT_TRUE(waitFor([&] { return form->St_tlak_l->text() == last; }, 20000));
    line.join();
    stall.stop();
    QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);

    std::vector<RecordedLine> recorded = dataLines(readFileBytes(workDir / "QVzaznam.txt"));
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(Sentences)) << "no line lost or doubled";
    // How far each step is off the sentences' own. A held UI thread would shift most steps by up to
    // a whole stall; the scheduler of a busy machine delays the worker by a few ms now and then,
    // so the steps are judged by their median and their worst.
    std::vector<int> differences;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].left, FirstLeft + static_cast<int>(i)) << "line " << i;
        if (i > 0) {
            const int step = static_cast<int>(recorded[i].elapsedMs - recorded[i - 1].elapsedMs);
            const int sentStep = static_cast<int>(sentAt[i] - sentAt[i - 1]);
            differences.push_back(std::abs(step - sentStep));
        }
    }
    const auto off = std::count_if(differences.begin(), differences.end(),
                                   [](int difference) { return difference > 2; });
    std::sort(differences.begin(), differences.end());
    const int median = differences[differences.size() / 2];
    const int worst = differences.back();
    std::cout << "steps more than 2 ms off the sentences' own: " << off << " of "
              << differences.size() << "; the median difference " << median << " ms, the largest "
              << worst << " ms\n";
    EXPECT_LE(median, 2);
    EXPECT_LT(worst, Stall.count() / 2);
}

}  // namespace
