// A recording replayed by the simulator and recorded again by the real window gives the same
// file: the same values line for line, and column 1 advancing by the same steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/window_fixture.h"
#include "tools/record_replay.h"

namespace {

namespace fs = std::filesystem;

// Generous: the steps differ by the scheduling of the two runs on a loaded machine.
constexpr int64_t StepBoundMs = 250;
constexpr int LiveSentences = 60;

struct DataLine {
    uint32_t elapsedMs;
    std::string values;  // columns 2 to 7 with their tabs
};

std::vector<DataLine> dataLines(const std::string& file) {
    std::vector<DataLine> lines;
    std::size_t at = 0;
    for (int skip = 0; skip < 2; ++skip) {
        at = file.find("\r\n", at) + 2;
    }
    for (std::size_t end = file.find("\r\n", at); end != std::string::npos;
         at = end + 2, end = file.find("\r\n", at)) {
        std::string line = file.substr(at, end - at);
        std::size_t tab = line.find('\t');
        lines.push_back({static_cast<uint32_t>(std::stoul(line.substr(0, tab))), line.substr(tab)});
    }
    return lines;
}

class ReplayRoundTrip : public ::testing::Test, public WindowFixture {
protected:
    ReplayRoundTrip() {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
        startWindow();
    }

    void startRecording() {
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        ASSERT_TRUE(form->Tl_zastavit_zaznam->isEnabled()) << logLines().join("\n").toStdString();
    }

    // Stops once the watchdog has blanked the read-outs: a second after the last sentence,
    // every sentence has been recorded. Gives the file, moved out of the way of the next one.
    std::string stopRecording(const std::string& keepAs) {
        EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->text() == "- "; }));
        QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
        fs::rename(workDir / "QVzaznam.txt", workDir / keepAs);
        return readFileBytes(workDir / keepAs);
    }

    bool showing(const sim::Reading& reading) const {
        return form->St_tlak_l->text() == QString("%1 Pa").arg(reading.pressureLeft) &&
               form->St_tlak_r->text() == QString("%1 Pa").arg(reading.pressureRight) &&
               form->St_otacky->text() == QString("%1 rpm").arg(reading.rpm);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
};

TEST_F(ReplayRoundTrip, RecordingAReplayGivesTheSameValuesAtTheSameSteps) {
    form->Ed_pozn->setText("Příliš žluťoučký kůň");
    startRecording();
    instrument->setRate(20);
    ASSERT_TRUE(waitFor([this] { return instrument->sentencesSent() >= LiveSentences; }, 60000));
    instrument->setRate(0);
    std::string live = stopRecording("live.txt");

    sim::Recording recording = sim::readRecording(live);
    ASSERT_TRUE(recording.isRecordFile);
    ASSERT_TRUE(recording.problems.empty()) << recording.problems[0].text;
    ASSERT_GE(recording.lines.size(), 10u) << live;
    sim::Reading last = recording.lines.back().reading;

    form->Ed_pozn->clear();
    startRecording();
    std::atomic<bool> ended{false};
    instrument->startReplay({recording.lines, 1, false, [&ended](uint64_t) { ended = true; }});
    ASSERT_TRUE(waitFor([&] { return ended && showing(last); }, 60000));
    std::string replayed = stopRecording("replayed.txt");

    std::vector<DataLine> before = dataLines(live);
    std::vector<DataLine> after = dataLines(replayed);
    ASSERT_EQ(after.size(), before.size());
    int64_t worst = 0;
    int64_t spanDifference = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].values, before[i].values) << "line " << i + 3;
        if (i > 0) {
            int64_t stepBefore = before[i].elapsedMs - before[i - 1].elapsedMs;
            int64_t stepAfter = after[i].elapsedMs - after[i - 1].elapsedMs;
            worst = std::max(worst, std::abs(stepAfter - stepBefore));
            spanDifference = static_cast<int64_t>(after[i].elapsedMs - after[0].elapsedMs) -
                             static_cast<int64_t>(before[i].elapsedMs - before[0].elapsedMs);
        }
    }
    std::cout << "replay round trip: " << before.size() << " lines, steps differ by at most "
              << worst << " ms, the span by " << spanDifference << " ms" << std::endl;
    EXPECT_LE(worst, StepBoundMs);
    EXPECT_LE(std::abs(spanDifference), StepBoundMs);
    EXPECT_EQ(replayed.substr(0, replayed.find("\r\n")), "#");
}

}  // namespace
