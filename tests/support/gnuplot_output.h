#pragma once
// What the real gnuplot prints, less what the offscreen platform always makes it print.
#include <sstream>
#include <string>

// The qt terminal under the offscreen platform warns about two window operations that the
// platform does not have; these lines say nothing about the script.
inline std::string withoutOffscreenWarnings(const std::string& errors) {
    std::istringstream lines(errors);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line != "This plugin does not support propagateSizeHints()" &&
            line != "This plugin does not support raise()") {
            kept += line + "\n";
        }
    }
    return kept;
}
