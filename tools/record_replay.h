#pragma once
// Reading a record file back into the readings to replay: the note line, the header line and
// one data line of seven tab-separated columns per reading, as the recorder writes them (CR LF;
// LF-only files are read too). Pure logic on the file's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim.h"

namespace sim {

// The values of one data line.
struct RecordedReading {
    uint32_t elapsedMs = 0;  // column 1
    Reading reading;         // columns 2, 3, 5, 6 and 7
};

// One data line read: the values, or nothing when the line cannot be played; a problem is said
// either way (a line played despite it, such as a wrong difference column, keeps its values).
struct ParsedRecordLine {
    std::optional<RecordedReading> values;
    std::string problem;  // empty when there is none
};

// Reads one data line, without its line end. Integers are plain decimal as the recorder writes
// them; temperature and voltage may hold the thousands separator of the recording's locale
// (any bytes between groups of three digits). Column 4 must be left minus right pressure: a line
// where it is not is played from columns 2 and 3, with a problem. A value too wide for its
// field of the sentence makes the line unplayable.
ParsedRecordLine parseRecordLine(std::string_view line);

// Temperature or voltage as the recorder writes them (NumberText): "-" for a negative value,
// the integer part with the recording locale's thousands separator (any bytes, the same between
// all groups of three), "." and the decimals; or the scientific form, such as "1.235E4".
std::optional<double> recordedDecimal(std::string_view text);

struct RecordProblem {
    std::size_t lineNumber = 0;  // 1 for the note line
    std::string text;
};

// What a record file gives to replay.
struct Recording {
    bool isRecordFile = false;  // a note line beginning with "#", then the header line
    std::string note;           // the note line after its "#", Windows-1250 bytes
    std::vector<ReplayLine> lines;
    std::vector<RecordProblem> problems;
};

// Reads a whole record file. Each line's step is the difference of column 1 from the line
// played before it, modulo 2^32: a drop from near 2^32 to near 0 is the tick count's wrap. Any
// other drop begins a stretch, another recording joined to the file; it is told as a problem of
// its line. The first line's step and each stretch's are the mean step of the file (at least
// 1 ms), so that a looped replay goes on at the recording's pace.
Recording readRecording(std::string_view bytes);

// The parts of the text between the separators: one more than there are separators.
std::vector<std::string_view> splitAt(std::string_view text, char separator);

// The first of the reading's values (in record column order) that is too wide for its field of
// the sentence, with the field's columns (first and last, from 1); nothing when all fit.
struct TooWide {
    std::size_t recordColumn = 0;
    std::string_view title;  // of the record column
    int firstColumn = 0;
    int lastColumn = 0;
};
std::optional<TooWide> firstTooWide(const Reading& reading);

}  // namespace sim
