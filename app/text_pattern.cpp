/*
 * Fills the numbered places of a pattern and, the other way round, recovers the arguments from a
 * finished text. Recovery splits the pattern into literals and places, anchors the first literal
 * at the start of the text and searches for the others with backtracking; the last one must end
 * the text. The pieces found are views into the caller's text until argumentsIn() copies them.
 */
#include "app/text_pattern.h"

namespace {

// A pattern as literal pieces and places: piece 0, place 0, piece 1, place 1, ..., last piece.
struct Pieces {
    std::vector<std::string_view> literals;
    std::vector<int> places;  // the argument number of each place, from 1
};

// A place has one digit: %10 is place 1 followed by the character 0, while %0 and a final % are
// literal text.
bool isPlaceAt(std::string_view pattern, std::size_t i) {
    return pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
           pattern[i + 1] <= '9';
}

Pieces piecesOf(std::string_view pattern) {
    Pieces pieces;
    std::size_t literalStart = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (isPlaceAt(pattern, i)) {
            pieces.literals.push_back(pattern.substr(literalStart, i - literalStart));
            pieces.places.push_back(pattern[i + 1] - '0');
            literalStart = i + 2;
            ++i;
        }
    }
    // Pushed even when empty, so that there is one literal more than places and matchFrom() can
    // read literals[place + 1].
    pieces.literals.push_back(pattern.substr(literalStart));
    return pieces;
}

// Matches the pieces from place `place` on against the text from `at`, where the literal before
// that place has matched already; fills `found` (by place) on success.
bool matchFrom(const Pieces& pieces, std::size_t place, std::string_view text, std::size_t at,
               std::vector<std::string_view>& found) {
    const std::string_view next = pieces.literals[place + 1];
    const bool lastPlace = place + 1 == pieces.places.size();
    // A match that leaves the rest unmatched is dropped for the next one. With "%1 b" and "a b b",
    // the literal " b" at 1 ends at 3, not at the text's end 5; the one at 3 does, so the place
    // takes "a b".
    for (std::size_t end = text.find(next, at); end != std::string_view::npos;
         end = text.find(next, end + 1)) {
        found[place] = text.substr(at, end - at);
        if (lastPlace ? end + next.size() == text.size()
                      : matchFrom(pieces, place + 1, text, end + next.size(), found)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string fillIn(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (isPlaceAt(pattern, i) &&
            static_cast<std::size_t>(pattern[i + 1] - '0') <= arguments.size()) {
            // The inserted argument is not scanned again, so a "%2" inside it stays as it is.
            text += arguments[pattern[i + 1] - '1'];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::optional<std::vector<std::string>> argumentsIn(std::string_view pattern,
                                                    std::string_view text) {
    const Pieces pieces = piecesOf(pattern);
    if (pieces.places.empty()) {
        // std::in_place makes an empty list, a match without arguments, as distinct from no match.
        return pattern == text ? std::optional<std::vector<std::string>>(std::in_place)
                               : std::nullopt;
    }
    if (!text.starts_with(pieces.literals.front())) {
        return std::nullopt;
    }
    std::vector<std::string_view> found(pieces.places.size());
    if (!matchFrom(pieces, 0, text, pieces.literals.front().size(), found)) {
        return std::nullopt;
    }
    std::vector<std::string> arguments(pieces.places.size());
    for (std::size_t place = 0; place < found.size(); ++place) {
        const auto number = static_cast<std::size_t>(pieces.places[place]);
        if (number > arguments.size()) {
            return std::nullopt;  // places must be numbered 1 to n
        }
        // Text order becomes number order: "%2 of %1" with "3 of 7" gives "7", then "3".
        arguments[number - 1] = std::string(found[place]);
    }
    return arguments;
}

std::size_t literalLength(std::string_view pattern) {
    const Pieces pieces = piecesOf(pattern);
    std::size_t length = 0;
    for (std::string_view literal : pieces.literals) {
        length += literal.size();
    }
    return length;
}
