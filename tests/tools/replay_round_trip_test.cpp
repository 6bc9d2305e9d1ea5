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

#include "link/number_format.h"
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
    ~ReplayRoundTrip() override { NumberFormat = systemNumberFormat(); }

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

    // Replays the recording into a new one.
    std::string recordReplayOf(const std::string& file) {
        sim::Recording recording = sim::readRecording(file);
        EXPECT_TRUE(recording.isRecordFile);
        EXPECT_TRUE(recording.problems.empty()) << recording.problems[0].text;
        EXPECT_GE(recording.lines.size(), 3u) << file;
        if (recording.lines.empty()) {
            return "";
        }
        sim::Reading last = recording.lines.back().reading;
        form->Ed_pozn->clear();
        startRecording();
        instrument->startReplay(
            {recording.lines, 1, false, [this](uint64_t) { replayEnded = true; }});
        EXPECT_TRUE(waitFor([&] { return replayEnded && showing(last); }, 60000));
        replayEnded = false;
        return stopRecording("replayed.txt");
    }

    // Columns 2 to 7 equal line for line, and column 1 advancing by the same steps.
    static void expectSameValuesAtSameSteps(const std::string& before, const std::string& after) {
        std::vector<DataLine> original = dataLines(before);
        std::vector<DataLine> replayed = dataLines(after);
        ASSERT_EQ(replayed.size(), original.size());
        int64_t worst = 0;
        int64_t spanDifference = 0;
        for (std::size_t i = 0; i < original.size(); ++i) {
            EXPECT_EQ(replayed[i].values, original[i].values) << "line " << i + 3;
            if (i > 0) {
                int64_t stepBefore = original[i].elapsedMs - original[i - 1].elapsedMs;
                int64_t stepAfter = replayed[i].elapsedMs - replayed[i - 1].elapsedMs;
                worst = std::max(worst, std::abs(stepAfter - stepBefore));
                spanDifference =
                    static_cast<int64_t>(replayed[i].elapsedMs - replayed[0].elapsedMs) -
                    static_cast<int64_t>(original[i].elapsedMs - original[0].elapsedMs);
            }
        }
        std::cout << "replay round trip: " << original.size() << " lines, steps differ by at most "
                  << worst << " ms, the span by " << spanDifference << " ms" << std::endl;
        EXPECT_LE(worst, StepBoundMs);
        EXPECT_LE(std::abs(spanDifference), StepBoundMs);
    }

    bool showing(const sim::Reading& reading) const {
        return form->St_tlak_l->text() == QString("%1 Pa").arg(reading.pressureLeft) &&
               form->St_tlak_r->text() == QString("%1 Pa").arg(reading.pressureRight) &&
               form->St_otacky->text() == QString("%1 rpm").arg(reading.rpm);
    }

    std::atomic<bool> replayEnded{false};  // outlives the simulator, whose thread sets it
    std::unique_ptr<sim::InstrumentSim> instrument;
};

TEST_F(ReplayRoundTrip, RecordingAReplayGivesTheSameValuesAtTheSameSteps) {
    form->Ed_pozn->setText("Příliš žluťoučký kůň");
    startRecording();
    instrument->setRate(20);
    ASSERT_TRUE(waitFor([this] { return instrument->sentencesSent() >= LiveSentences; }, 60000));
    instrument->setRate(0);
    std::string live = stopRecording("live.txt");
    std::string replayed = recordReplayOf(live);
    EXPECT_EQ(replayed.substr(0, replayed.find("\r\n")), "#");
    expectSameValuesAtSameSteps(live, replayed);
}

TEST_F(ReplayRoundTrip, ValuesWithAThousandsSeparatorComeBackTheSame) {
    NumberFormat.thousandsSeparator = "\u00A0";  // a no-break space, 0xA0 in the file
    sim::Replay source;
    for (const sim::Reading& reading :
         {sim::Reading{1000, 1250, 1234, 123, 850},
          sim::Reading{-99999, 999999, -1234, 12.6, 99999}, sim::Reading{0, 0, 25.3, 999, -9999}}) {
        source.lines.push_back({50, reading});
    }
    startRecording();
    instrument->startReplay(source);
    ASSERT_TRUE(waitFor([&] { return showing(source.lines.back().reading); }));
    std::string first = stopRecording("first.txt");
    ASSERT_NE(first.find("\t1\xA0"
                         "234.0\t123.0\r\n"),
              std::string::npos)
        << first;
    ASSERT_NE(first.find("\t-1\xA0"
                         "234.0\t12.6\r\n"),
              std::string::npos)
        << first;
    expectSameValuesAtSameSteps(first, recordReplayOf(first));
}

}  // namespace
