// The record file's lines: a data line always has seven tab-separated fields and ends with its
// one CR LF; its fields read back as the values written; the note line is one line beginning
// with "#", whatever the note holds; the elapsed time counts across the tick count's wrap.
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "link/readout_text.h"
#include "recording/record_line.h"

namespace {

// None of these holds a tab, CR or LF, so a grouped number can neither add a field nor break the
// line.
constexpr const char* Separators[] = {"", ",", " ", "'", "\xC2\xA0", "\xE2\x80\xAF"};

std::vector<std::string> fields(const std::string& line) {
    // Starting with one empty field makes n tabs give n + 1 fields, empty ones included, so seven
    // fields mean exactly six tabs.
    std::vector<std::string> result(1);
    for (char c : line) {
        if (c == '\t') {
            result.emplace_back();
        } else {
            result.back() += c;
        }
    }
    return result;
}

// Exactly one line break, CR LF, at the end.
bool isOneLine(const std::string& line) {
    // The first CR or LF must be the final pair. Testing the ending first keeps size() - 2 from
    // wrapping on a line shorter than two characters.
    return line.ends_with("\r\n") && line.find_first_of("\r\n") == line.size() - 2;
}

double finite(FuzzInput& input) {
    const double value = input.take<double>();
    // NaN and the infinities become 0, so the run goes on with the other values.
    return std::isfinite(value) ? value : 0;
}

// Each value is taken in its own statement, because C++ leaves the order of evaluating call
// arguments open and the same bytes must always give the same values.
void checkDataLine(FuzzInput& input) {
    const uint32_t elapsed = input.take<uint32_t>();
    const int32_t left = input.take<int32_t>();
    const int32_t right = input.take<int32_t>();
    const int32_t rpm = input.take<int32_t>();
    const double temperature = finite(input);
    const double voltage = finite(input);
    const NumberFormatSettings format{Separators[input.choice(std::size(Separators))]};

    const std::string line = recordLine(elapsed, left, right, rpm, temperature, voltage, format);
    require(isOneLine(line), "a data line ends with its one CR LF");
    const std::vector<std::string> columns = fields(line.substr(0, line.size() - 2));
    require(columns.size() == 7, "seven fields");
    // Subtracting as unsigned wraps where signed overflow would be undefined: 2147483647 less -1
    // gives -2147483648.
    const int32_t difference =
        static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
    require(columns[0] == std::to_string(elapsed), "elapsed milliseconds, unsigned");
    require(integerFromText(columns[1]) == left, "left pressure reads back");
    require(integerFromText(columns[2]) == right, "right pressure reads back");
    require(integerFromText(columns[3]) == difference, "the 32-bit difference reads back");
    require(integerFromText(columns[4]) == rpm, "engine speed reads back");
    // Both sides use the same text function and format, so this checks the column's place and
    // separator, not the rounding.
    require(columns[5] == temperatureText(temperature, format), "the temperature read-out's text");
    require(columns[6] == voltageText(voltage, format), "the voltage read-out's text");
}

void checkNoteLine(FuzzInput& input) {
    const std::string note = input.rest();
    const std::string line = noteLine(note);
    require(line.starts_with('#') && isOneLine(line), "the note line is one line after \"#\"");
    // The 3 are "#", CR and LF. A line break inside the note must therefore become exactly one
    // other byte: "a\nb" gives six bytes.
    require(line.size() == note.size() + 3, "every byte of the note has its place");
}

void checkElapsed(FuzzInput& input) {
    const uint32_t start = input.take<uint32_t>();
    const uint32_t later = input.take<uint32_t>();
    // Here later is the time passed, not a tick count: from 4294967290, 10 ms lead to tick 4, and
    // the result must be 10.
    require(static_cast<uint32_t>(start + elapsedSince(start, start + later)) == start + later &&
                elapsedSince(start, start + later) == later,
            "elapsed time counts across the wrap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    checkElapsed(input);
    checkDataLine(input);
    // The note takes all remaining input, so it comes last.
    checkNoteLine(input);
    return 0;
}
