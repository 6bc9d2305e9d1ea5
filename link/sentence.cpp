/*
 * Accepts a line by a cheap test of length and tag, then converts fixed columns of it into a
 * reading.
 */
#include "link/sentence.h"

#include "link/conversions.h"

namespace {

// Characters first to last (1-based, inclusive) of the line.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    // Columns 8 to 13 become substr(7, 6).
    return line.substr(first - 1, last - first + 1);
}

bool hasTagAt2(std::string_view line) {
    return line.substr(1, SentenceTag.size()) == SentenceTag;
}

}  // namespace

bool isTelemetrySentence(std::string_view line) {
    return line.size() > 50 && line[0] == '$' && hasTagAt2(line);
}

bool showsInstrument(std::string_view line) {
    return line.size() > 5 && hasTagAt2(line);
}

std::optional<Reading> decodeSentence(std::string_view sentence) {
    // The sentence must have passed isTelemetrySentence: its minimum of 51 characters fills the
    // last column used, while a line shorter than 46 would make substr throw.
    auto pressureLeft = integerFromText(columns(sentence, 8, 13));
    auto pressureRight = integerFromText(columns(sentence, 22, 27));
    auto rpm = integerFromText(columns(sentence, 47, 51));
    auto temperature = decimalFromText(columns(sentence, 36, 40));
    auto voltage = decimalFromText(columns(sentence, 42, 45));
    if (!pressureLeft || !pressureRight || !rpm || !temperature || !voltage) {
        return std::nullopt;
    }
    return Reading{*pressureLeft, *pressureRight, *rpm, *temperature, *voltage};
}
