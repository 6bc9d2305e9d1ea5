// The settings text: the file's bytes are accepted exactly when line 1 begins with "COM" and a
// port number 1 to 256 without a leading zero; the port name is "COM" and that number, the gnuplot
// path line 2's text, read here apart; what is read is written back to bytes that read the same;
// settings written read back unchanged.
#include <algorithm>
#include <string>

#include "app/core/settings_text.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::string_view LineEnds("\r\n\x1A", 3);

struct Lines {
    std::string_view first;
    std::string_view second;
};

// A line's text ends at CR, LF or 0x1A; the line itself ends after the next LF.
Lines firstTwoLines(std::string_view bytes) {
    const std::size_t firstEnd = std::min(bytes.find_first_of(LineEnds), bytes.size());
    const std::size_t lineFeed = bytes.find('\n', firstEnd);
    const std::string_view rest =
        lineFeed == std::string_view::npos ? std::string_view{} : bytes.substr(lineFeed + 1);
    return {bytes.substr(0, firstEnd),
            rest.substr(0, std::min(rest.find_first_of(LineEnds), rest.size()))};
}

bool sameSettings(const Settings& a, const Settings& b) {
    return a.portName == b.portName && a.gnuplotPath == b.gnuplotPath;
}

void checkRead(std::string_view bytes) {
    const std::optional<Settings> read = parseSettings(bytes);
    const Lines lines = firstTwoLines(bytes);
    const std::string_view afterPrefix =
        lines.first.starts_with("COM") ? lines.first.substr(3) : std::string_view{};
    const std::string_view digits = afterPrefix.substr(
        0, std::min(afterPrefix.find_first_not_of("0123456789"), afterPrefix.size()));
    const bool usable = lines.first.starts_with("COM") && !digits.empty() && digits[0] != '0' &&
                        digits.size() <= 3 && std::stoi(std::string(digits)) <= 256;
    require(read.has_value() == usable, "usable exactly when line 1 is COM and a port 1 to 256");
    if (!read) {
        return;
    }
    require(read->portName == "COM" + std::string(digits),
            "the port name is COM and line 1's number");
    require(read->gnuplotPath == lines.second, "the gnuplot path is line 2's text");
    const std::string written = formatSettings(*read);
    const std::optional<Settings> again = parseSettings(written);
    require(again && sameSettings(*again, *read), "what is read is written back the same");
}

void checkWritten(FuzzInput& input) {
    const std::string port = "COM" + std::to_string(1 + input.choice(256));
    std::string path = input.rest();
    // A path read from the file never holds a line end; the window has no other source of one.
    for (char& c : path) {
        if (LineEnds.find(c) != std::string_view::npos) {
            c = ' ';
        }
    }
    const Settings settings{port, path};
    const std::string bytes = formatSettings(settings);
    require(bytes == port + "\r\n" + path + "\r\n", "two lines, each ended by CR LF");
    const std::optional<Settings> read = parseSettings(bytes);
    require(read && sameSettings(*read, settings), "settings written read back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkRead(textOf(data, size));
    FuzzInput input(data, size);
    checkWritten(input);
    return 0;
}
