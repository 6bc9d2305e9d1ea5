#include "tools/record_replay.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "link/conversions.h"
#include "recording/record_line.h"
#include "tools/whole_number.h"

namespace sim {

namespace {

constexpr std::size_t ColumnCount = 7;
constexpr std::size_t ShownBytes = 24;

// The title of record column `column` (from 1), taken from the header line.
std::string_view columnTitle(std::size_t column) {
    std::string_view rest = RecordHeader;
    for (std::size_t i = 1; i < column; ++i) {
        rest.remove_prefix(rest.find('\t') + 1);
    }
    return rest.substr(0, rest.find('\t'));
}

// A field's text as a message shows it: quoted, cut short, control bytes as "?".
std::string shown(std::string_view text) {
    std::string quoted = "\"";
    for (char byte : text.substr(0, ShownBytes)) {
        quoted += static_cast<unsigned char>(byte) < 0x20 ? '?' : byte;
    }
    return quoted + (text.size() > ShownBytes ? "...\"" : "\"");
}

std::string columnName(std::size_t column) {
    return "column " + std::to_string(column) + " (" + std::string(columnTitle(column)) + ")";
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - at;
}

// The integer part without its thousands separator: "1 234 567" gives "1234567". The
// separator is whatever stands between the first group and the next three digits, and it must
// be the same between all groups.
std::optional<std::string> ungrouped(std::string_view integerPart) {
    std::size_t first = digitsAt(integerPart, 0);
    if (first == integerPart.size()) {
        return std::string(integerPart);
    }
    if (first == 0 || first > 3) {
        return std::nullopt;
    }
    std::size_t separatorEnd = first;
    while (separatorEnd < integerPart.size() && !isDigit(integerPart[separatorEnd])) {
        ++separatorEnd;
    }
    std::string_view separator = integerPart.substr(first, separatorEnd - first);
    std::string digits(integerPart.substr(0, first));
    std::size_t at = first;
    while (at < integerPart.size()) {
        if (integerPart.substr(at, separator.size()) != separator ||
            digitsAt(integerPart, at + separator.size()) != 3) {
            return std::nullopt;
        }
        at += separator.size();
        digits += integerPart.substr(at, 3);
        at += 3;
    }
    return digits;
}

}  // namespace

std::optional<double> recordedDecimal(std::string_view text) {
    if (text.find_first_of("Ee") != std::string_view::npos) {
        return decimalFromText(text);
    }
    std::string_view sign = text.starts_with('-') ? "-" : "";
    std::string_view unsigned_ = text.substr(sign.size());
    std::size_t point = unsigned_.rfind('.');
    std::string_view decimals = point == std::string_view::npos ? "" : unsigned_.substr(point);
    std::optional<std::string> integerPart = ungrouped(unsigned_.substr(0, point));
    if (!integerPart || integerPart->empty()) {
        return std::nullopt;
    }
    return decimalFromText(std::string(sign) + *integerPart + std::string(decimals));
}

namespace {

// A field of the sentence: its record column and its columns in the sentence.
struct SentenceField {
    std::size_t recordColumn;
    int firstColumn;
    int lastColumn;
    void (*copy)(const Reading& from, Reading& to);
};

constexpr std::array<SentenceField, 5> SentenceFields = {{
    {2, 8, 13, [](const Reading& from, Reading& to) { to.pressureLeft = from.pressureLeft; }},
    {3, 22, 27, [](const Reading& from, Reading& to) { to.pressureRight = from.pressureRight; }},
    {5, 47, 51, [](const Reading& from, Reading& to) { to.rpm = from.rpm; }},
    {6, 36, 40, [](const Reading& from, Reading& to) { to.temperature = from.temperature; }},
    {7, 42, 45, [](const Reading& from, Reading& to) { to.voltage = from.voltage; }},
}};

// The lines without their LF, and without a CR before it; no line after a final line end.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return lines;
}

// A drop of column 1 is the tick count's wrap past 2^32 only from within this much of 2^32 to
// within this much of 0; any other drop begins another recording joined to the file.
constexpr uint32_t WrapMargin = 3'600'000;  // an hour

bool isWrap(uint32_t previous, uint32_t next) {
    return previous > std::numeric_limits<uint32_t>::max() - WrapMargin && next < WrapMargin;
}

// A data line that can be played, with its line number and column 1.
struct PlayableLine {
    std::size_t lineNumber;
    uint32_t elapsedMs;
    Reading reading;
};

// The mean step within the stretches (a stretch's first line has no step of its own), or, when
// no stretch has two lines, the last line's column 1 (from the start of its recording); at least
// 1 ms, so that a loop never floods the line.
uint32_t meanStep(const std::vector<ReplayLine>& lines, std::size_t stretches,
                  uint32_t lastElapsed) {
    uint64_t span = 0;
    for (const ReplayLine& line : lines) {
        span += line.stepMs;  // 0 for the first line of a stretch
    }
    const std::size_t steps = lines.size() - stretches;
    uint64_t mean = steps > 0 ? (span + steps / 2) / steps : lastElapsed;
    return static_cast<uint32_t>(std::max<uint64_t>(mean, 1));
}

std::string stepBackText(uint32_t from, uint32_t to, uint32_t meanStepMs) {
    return columnName(1) + " steps back from " + std::to_string(from) + " to " +
           std::to_string(to) + ": another recording begins here, played after the file's mean " +
           "step of " + std::to_string(meanStepMs) + " ms";
}

// The lines with their steps: each the difference of column 1 from the line before, modulo
// 2^32. The first line and each line after a step back that is no wrap begin a stretch: their
// step is the file's mean step, and each step back is told as a problem of its line.
std::vector<ReplayLine> withSteps(const std::vector<PlayableLine>& playable,
                                  std::vector<RecordProblem>& problems) {
    std::vector<ReplayLine> lines;
    std::vector<std::size_t> stretchStarts;
    for (std::size_t i = 0; i < playable.size(); ++i) {
        uint32_t elapsed = playable[i].elapsedMs;
        uint32_t previous = i > 0 ? playable[i - 1].elapsedMs : 0;
        bool startsStretch = i == 0 || (elapsed < previous && !isWrap(previous, elapsed));
        if (startsStretch) {
            stretchStarts.push_back(i);
        }
        lines.push_back({startsStretch ? 0 : elapsed - previous, playable[i].reading});
    }
    if (lines.empty()) {
        return lines;
    }
    uint32_t mean = meanStep(lines, stretchStarts.size(), playable.back().elapsedMs);
    for (std::size_t start : stretchStarts) {
        lines[start].stepMs = mean;
        if (start > 0) {
            problems.push_back(
                {playable[start].lineNumber,
                 stepBackText(playable[start - 1].elapsedMs, playable[start].elapsedMs, mean)});
        }
    }
    return lines;
}

ParsedRecordLine unplayable(std::string problem) {
    return ParsedRecordLine{std::nullopt, std::move(problem)};
}

}  // namespace

std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::optional<TooWide> firstTooWide(const Reading& reading) {
    const std::size_t width = formatSentence(Reading{}).size();
    for (const SentenceField& field : SentenceFields) {
        Reading alone;
        field.copy(reading, alone);
        // The simulator widens the line for a value wider than its field.
        if (formatSentence(alone).size() != width) {
            return TooWide{field.recordColumn, columnTitle(field.recordColumn), field.firstColumn,
                           field.lastColumn};
        }
    }
    return std::nullopt;
}

ParsedRecordLine parseRecordLine(std::string_view line) {
    if (line.empty()) {
        return unplayable("an empty line");
    }
    std::vector<std::string_view> fields = splitAt(line, '\t');
    if (fields.size() != ColumnCount) {
        return unplayable(std::to_string(ColumnCount) + " tab-separated columns wanted, found " +
                          std::to_string(fields.size()));
    }
    // Integers as the recorder writes them: an optional "-" and digits, nothing else.
    std::optional<uint32_t> elapsed = wholeNumber<uint32_t>(fields[0]);
    if (!elapsed) {
        return unplayable(columnName(1) + " is not a count of milliseconds: " + shown(fields[0]));
    }
    std::array<int32_t, 4> integers{};
    for (std::size_t i = 0; i < integers.size(); ++i) {
        std::optional<int32_t> value = wholeNumber<int32_t>(fields[i + 1]);
        if (!value) {
            return unplayable(columnName(i + 2) +
                              " is not a whole number: " + shown(fields[i + 1]));
        }
        integers[i] = *value;
    }
    std::array<double, 2> decimals{};
    for (std::size_t i = 0; i < decimals.size(); ++i) {
        std::optional<double> value = recordedDecimal(fields[i + 5]);
        if (!value) {
            return unplayable(columnName(i + 6) + " is not a number: " + shown(fields[i + 5]));
        }
        decimals[i] = *value;
    }
    auto [left, right, recordedDifference, rpm] = integers;
    Reading reading{left, right, decimals[0], decimals[1], rpm};
    if (std::optional<TooWide> tooWide = firstTooWide(reading)) {
        return unplayable(columnName(tooWide->recordColumn) + " " +
                          shown(fields[tooWide->recordColumn - 1]) + " does not fit columns " +
                          std::to_string(tooWide->firstColumn) + "-" +
                          std::to_string(tooWide->lastColumn) + " of the sentence");
    }
    ParsedRecordLine parsed{RecordedReading{*elapsed, reading}, ""};
    if (recordedDifference != wrappedDifference(left, right)) {
        parsed.problem = columnName(4) + " is " + std::to_string(recordedDifference) +
                         ", but column 2 minus column 3 is " +
                         std::to_string(wrappedDifference(left, right)) +
                         "; played from columns 2 and 3";
    }
    return parsed;
}

Recording readRecording(std::string_view bytes) {
    std::vector<std::string_view> lines = splitLines(bytes);
    Recording recording;
    // A note may read as the header too: the line after it decides.
    const bool headerSecond = lines.size() >= 2 && lines[1] == RecordHeader;
    if (!lines.empty() && lines[0] == RecordHeader && !headerSecond) {
        recording.problems.push_back({1, "not a record file: no note line before the header"});
        return recording;
    }
    if (lines.empty() || !lines[0].starts_with('#')) {
        recording.problems.push_back(
            {1, "not a record file: the first line is not a note beginning with \"#\""});
        return recording;
    }
    if (!headerSecond) {
        recording.problems.push_back(
            {2,
             "not a record file: the second line is not the header \"#cas[ms]<tab>tlak "
             "L[Pa]<tab>...\""});
        return recording;
    }
    recording.isRecordFile = true;
    recording.note = lines[0].substr(1);
    std::vector<PlayableLine> playable;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        ParsedRecordLine parsed = parseRecordLine(lines[i]);
        if (!parsed.problem.empty()) {
            recording.problems.push_back(
                {i + 1, parsed.problem + (parsed.values ? "" : "; line skipped")});
        }
        if (parsed.values) {
            playable.push_back({i + 1, parsed.values->elapsedMs, parsed.values->reading});
        }
    }
    recording.lines = withSteps(playable, recording.problems);
    std::stable_sort(
        recording.problems.begin(), recording.problems.end(),
        [](const RecordProblem& a, const RecordProblem& b) { return a.lineNumber < b.lineNumber; });
    return recording;
}

}  // namespace sim
