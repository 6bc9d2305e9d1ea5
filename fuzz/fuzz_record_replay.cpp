// The replay's reader of record files. Whatever the bytes: a record file exactly when a note
// line and then the header begin it; a file that is none plays nothing and says why once; every
// data line is played or told as skipped, the problems in the order of their lines; a played
// reading fits the sentence. A file the recorder writes, in any thousands separator, plays every
// line with the values written and the steps of its column 1: the difference from the line
// before, across the wrap past 2^32, and the mean step where a joined recording begins.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "link/conversions.h"
#include "link/readout_text.h"
#include "recording/record_line.h"
#include "tools/instrument_sim.h"
#include "tools/record_replay.h"

namespace {

constexpr const char* Separators[] = {"", ",", " ", "'", "\xC2\xA0", "\xE2\x80\xAF"};
constexpr uint32_t Hour = 3'600'000;
constexpr std::size_t MostLines = 12;

// The file's lines as the reader takes them: split at LF, a CR before it dropped, no line after
// a final LF.
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string line(bytes.substr(0, end));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return lines;
}

bool isStepBack(const sim::RecordProblem& problem) {
    return problem.text.find(" steps back from ") != std::string::npos;
}

void checkAnyBytes(std::string_view bytes) {
    const sim::Recording recording = sim::readRecording(bytes);
    const std::vector<std::string> lines = linesOf(bytes);
    const bool recordFile =
        lines.size() >= 2 && lines[0].starts_with('#') && lines[1] == RecordHeader;
    require(recording.isRecordFile == recordFile,
            "a record file begins with a note and the header");
    require(std::is_sorted(recording.problems.begin(), recording.problems.end(),
                           [](const sim::RecordProblem& a, const sim::RecordProblem& b) {
                               return a.lineNumber < b.lineNumber;
                           }),
            "the problems in the order of their lines");
    if (!recordFile) {
        require(recording.lines.empty() && recording.problems.size() == 1 &&
                    recording.problems[0].lineNumber <= 2,
                "a file that is none plays nothing and says so once, at line 1 or 2");
        return;
    }
    std::size_t skipped = 0;
    for (const sim::RecordProblem& problem : recording.problems) {
        require(problem.lineNumber >= 3 && problem.lineNumber <= lines.size(),
                "a problem is told at a data line");
        skipped += problem.text.ends_with("; line skipped");
    }
    require(recording.lines.size() + skipped == lines.size() - 2,
            "every data line is played or told as skipped");
    const std::size_t width = sim::formatSentence(sim::Reading{}).size();
    for (const sim::ReplayLine& line : recording.lines) {
        require(sim::formatSentence(line.reading).size() == width,
                "a played reading fits the sentence");
    }
    require(recording.lines.empty() || recording.lines[0].stepMs >= 1,
            "the first line's step is at least 1 ms");
}

// A value of [lowest, highest] from the fuzzer's bytes.
int32_t within(FuzzInput& input, int32_t lowest, int32_t highest) {
    const uint32_t span = static_cast<uint32_t>(highest - lowest) + 1;
    return lowest + static_cast<int32_t>(input.take<uint32_t>() % span);
}

struct Written {
    uint32_t elapsed;
    sim::Reading reading;
};

// Column 1 goes on from the line before by a small step either way, or jumps anywhere.
uint32_t nextElapsed(FuzzInput& input, uint32_t previous) {
    if (input.choice(4) == 0) {
        return input.take<uint32_t>();
    }
    return previous + static_cast<uint32_t>(static_cast<int32_t>(input.take<int16_t>()));
}

struct Steps {
    std::vector<uint32_t> steps;
    std::size_t stepsBack = 0;
};

// The steps worked out apart: a drop is the wrap only from the last hour before 2^32 into the
// first hour after 0; any other drop, and the first line, take the mean of the other steps.
Steps expectedSteps(const std::vector<Written>& written) {
    std::vector<bool> starts;
    Steps result;
    uint64_t sum = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const uint32_t now = written[i].elapsed;
        const uint32_t before = i > 0 ? written[i - 1].elapsed : 0;
        const bool wrap = before >= 4'294'967'296ull - Hour && now < Hour;
        starts.push_back(i == 0 || (now < before && !wrap));
        result.stepsBack += i > 0 && starts.back();
        result.steps.push_back(starts.back() ? 0 : now - before);
        sum += result.steps.back();
    }
    const std::size_t count = written.size() - result.stepsBack - 1;
    const uint64_t mean =
        std::max<uint64_t>(count > 0 ? (sum + count / 2) / count : written.back().elapsed, 1);
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (starts[i]) {
            result.steps[i] = static_cast<uint32_t>(mean);
        }
    }
    return result;
}

// The decimal a recorded text stands for, read without its thousands separator.
double recordedValue(std::string (*text)(double, const NumberFormatSettings&), double value) {
    return *decimalFromText(text(value, NumberFormatSettings{""}));
}

void checkRecorderFile(FuzzInput& input) {
    const NumberFormatSettings format{Separators[input.choice(std::size(Separators))]};
    std::vector<Written> written(1 + input.choice(MostLines));
    uint32_t elapsed = input.take<uint32_t>();
    for (Written& line : written) {
        line.elapsed = elapsed;
        line.reading = sim::Reading{within(input, -99999, 999999), within(input, -99999, 999999),
                                    within(input, -999, 9999) / 10.0,
                                    within(input, -99, 999) / 10.0, within(input, -9999, 99999)};
        elapsed = nextElapsed(input, elapsed);
    }
    std::string bytes = noteLine(input.text(40)) + headerLine();
    for (const Written& line : written) {
        const sim::Reading& r = line.reading;
        bytes += recordLine(line.elapsed, r.pressureLeft, r.pressureRight, r.rpm, r.temperature,
                            r.voltage, format);
    }

    const sim::Recording recording = sim::readRecording(bytes);
    require(recording.isRecordFile, "the recorder's file is a record file");
    require(recording.lines.size() == written.size(), "every line the recorder wrote is played");
    const Steps expected = expectedSteps(written);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const sim::Reading& played = recording.lines[i].reading;
        const sim::Reading& wrote = written[i].reading;
        require(played.pressureLeft == wrote.pressureLeft &&
                    played.pressureRight == wrote.pressureRight && played.rpm == wrote.rpm,
                "the integers read back");
        require(played.temperature == recordedValue(temperatureText, wrote.temperature) &&
                    played.voltage == recordedValue(voltageText, wrote.voltage),
                "temperature and voltage read back as written, whatever the separator");
        require(recording.lines[i].stepMs == expected.steps[i], "the steps of column 1");
    }
    require(recording.problems.size() == expected.stepsBack &&
                std::all_of(recording.problems.begin(), recording.problems.end(), isStepBack),
            "the only problems are the steps back, each told once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    checkRecorderFile(input);
    checkAnyBytes(textOf(data, size));
    return 0;
}
