#pragma once
// The one table of the texts the program writes into its message log (and into an error box),
// as it writes them, in Czech, "%1" and "%2" standing for what a line names. The code that writes
// a line keeps writing these bytes; the window shows each line in the language set, through the
// table's context "Log" of the translation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LogText {
    std::string_view pattern;            // as in the table
    std::vector<std::string> arguments;  // what fills its places
};

// Every text of the table.
const std::vector<std::string_view>& logTexts();

// The table's text that gives the line, with what fills its places: of the texts that give it,
// the one with the most text of its own (a text without places when the line is one), the first
// in the table of those that have as much; nothing for a line the table does not have.
std::optional<LogText> logTextOf(std::string_view line);
