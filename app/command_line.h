#pragma once
// The program's command line: its own options --balance, --version and --help, and the few
// options of Qt's own that are handed on to Qt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
    // Set when the program ends at once, without a window: 0 after --version or --help, 2 after
    // a command line it does not understand.
    std::optional<int> exitStatus;
    std::string output;  // for stdout
    std::string error;   // for stderr
    bool balance = false;
    // Qt's own options with their values, in their order, to be handed to QApplication.
    std::vector<std::string> toolkitArguments;
    // -platform or -display was given: the display is chosen, DISPLAY is not needed.
    bool displayChosen = false;
};

// What the arguments (those after the program's name) ask for. The version is the program's,
// e.g. "1.0". An error wins over --help, and --help over --version.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments,
                             std::string_view version);
