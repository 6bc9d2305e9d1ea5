#pragma once
// The lines between a Windows test under wine and the instrument simulator on the Linux side
// (tests/support/sim_host.cpp). Each request of the test is one line, a word and its
// arguments, answered by "ok" (and a value) or "error" and the reason. Bytes travel as
// hexadecimal digits, so that a line holds every byte value.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tools/instrument_sim.h"

namespace simhost {

// How long the simulator waits for the test's answer to a command it forwards.
inline constexpr std::chrono::seconds AnswerWait{10};

std::string toHex(std::string_view bytes);
// Throws std::invalid_argument unless the text is pairs of hexadecimal digits.
std::string fromHex(std::string_view hex);

// Texts as one word of their digits, separated by commas; an empty text is kept. listFrom
// throws std::invalid_argument on a word listText does not write; it gives one item at least.
std::string listText(const std::vector<std::string>& items);
std::vector<std::string> listFrom(std::string_view text);

// The options as one word ("rate=10;silent=0;...;fixed=-") and back; a double keeps its exact
// value. optionsFrom throws std::invalid_argument on a word optionsText does not write.
std::string optionsText(const sim::Options& options);
sim::Options optionsFrom(std::string_view text);

// Gathers the bytes of a connection into lines.
class LineBuffer {
public:
    // Adds bytes and gives back every line they complete, in order, without its LF.
    std::vector<std::string> feed(std::string_view bytes);

private:
    std::string pending_;
};

}  // namespace simhost
