#pragma once
// A record file for gnuplot as the recorder writes it: a note line, a header line, then lines of
// seven tab-separated columns (milliseconds, four integers, temperature, voltage), CR LF after
// each. Every plotted column varies: gnuplot warns about an empty y range otherwise.
#include <string>

inline std::string plottableRecordFile(int lines) {
    const char* const voltages[] = {"12.6", "12.7", "12.5"};
    std::string bytes = "# zkouska\r\n# cas\tL\tP\tdif\tot\tteplota\tnapeti\r\n";
    for (int i = 0; i < lines; ++i) {
        const int left = 1000 + 3 * (i % 50);
        const int right = 990 + 2 * i;
        bytes += std::to_string(120 * i) + "\t" + std::to_string(left) + "\t" +
                 std::to_string(right) + "\t" + std::to_string(left - right) + "\t" +
                 std::to_string(800 + 25 * i) + "\t23.5\t" + voltages[i % 3] + "\r\n";
    }
    return bytes;
}
