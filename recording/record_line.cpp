/*
 * Builds the record file's lines as strings and computes their difference and elapsed-time values;
 * it keeps no state and writes nothing itself.
 */
#include "recording/record_line.h"

#include "link/readout_text.h"

namespace {

constexpr std::string_view LineEnd = "\r\n";

}  // namespace

// Computed unsigned, without the overflow of signed arithmetic.
int32_t wrappedDifference(int32_t left, int32_t right) {
    // 2147483647 - (-1) gives 0x80000000, which is -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
}

std::string noteLine(std::string_view noteWindows1250) {
    std::string line = "#";
    for (char c : noteWindows1250) {
        // Replaced byte by byte, so a CR LF pair becomes two spaces.
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    line += LineEnd;
    return line;
}

std::string headerLine() {
    std::string line(RecordHeader);
    line += LineEnd;
    return line;
}

std::string recordLine(uint32_t elapsedMs, int32_t pressureLeft, int32_t pressureRight, int32_t rpm,
                       double temperature, double voltage, const NumberFormatSettings& format) {
    std::string line = std::to_string(elapsedMs);
    // The order must match the titles in RecordHeader.
    for (int32_t value :
         {pressureLeft, pressureRight, wrappedDifference(pressureLeft, pressureRight), rpm}) {
        line += '\t';
        line += std::to_string(value);
    }
    line += '\t';
    line += temperatureText(temperature, format);
    line += '\t';
    line += voltageText(voltage, format);
    line += LineEnd;
    return line;
}

uint32_t elapsedSince(uint32_t startTick, uint32_t nowTick) {
    // A start at 4294967290 and a now of 5 give 11; a span of 2^32 ms counts as 0.
    return nowTick - startTick;
}
