/*
 * Turns the argument list into a CommandLine in one pass from left to right, then settles the
 * early exits. The loop fills the result and two flags; a bad argument returns through badUsage
 * with status 2, so nothing after it is read. Help and version are looked at once the whole list
 * has been accepted, and exitWith then builds a fresh result without the options gathered so far.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::string_view Usage = "usage: quovera [--balance] [--version] [--help]\n";

constexpr std::string_view Help =
    "\n"
    "Shows the live values of the engine-balancing instrument on its serial port, sends\n"
    "it its commands, records the readings and plots a recording with gnuplot.\n"
    "It keeps its settings file QVconfig.txt and its recordings in the directory it is\n"
    "started in; started from the applications menu, that is ~/Quovera.\n"
    "\n"
    "  --balance   open the balance view as well\n"
    "  --version   print the version and exit\n"
    "  --help      print this text and exit\n"
    "\n"
    "Qt's options -platform, -platformtheme, -style, -stylesheet, -session, -display,\n"
    "-geometry, -qwindowgeometry, -qwindowtitle (each with a value) and -reverse are\n"
    "handed on to Qt. More in quovera(1).\n";

// Qt's own options that the program hands on; all but -reverse take a value.
constexpr std::array<std::string_view, 9> ToolkitOptionsWithValue = {
    "-platform", "-platformtheme", "-style",           "-stylesheet",  "-session",
    "-display",  "-geometry",      "-qwindowgeometry", "-qwindowtitle"};
constexpr std::string_view ToolkitFlag = "-reverse";

bool isOneOf(std::string_view option, const auto& options) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

// Qt takes its options with one dash or two.
std::string_view singleDash(std::string_view argument) {
    // Used for matching only: "--style" is compared as "-style", while the argument is stored as
    // it was typed.
    return argument.starts_with("--") ? argument.substr(1) : argument;
}

CommandLine exitWith(int status, std::string output, std::string error) {
    CommandLine ended;
    ended.exitStatus = status;
    ended.output = std::move(output);
    ended.error = std::move(error);
    return ended;
}

CommandLine badUsage(const std::string& problem) {
    return exitWith(
        2, "",
        "quovera: " + problem + "\n" + std::string(Usage) + "(quovera --help lists the options)\n");
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments,
                             std::string_view version) {
    CommandLine parsed;
    bool help = false;
    bool printVersion = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::string_view toolkitOption = singleDash(argument);
        if (argument == "--balance") {
            parsed.balance = true;
        } else if (argument == "--version") {
            printVersion = true;
        } else if (argument == "--help") {
            help = true;
        } else if (isOneOf(toolkitOption, ToolkitOptionsWithValue)) {
            // The option is the last argument here, so reading arguments[++i] below would run past
            // the end.
            if (i + 1 == arguments.size()) {
                return badUsage(std::string(argument) + " needs a value");
            }
            parsed.toolkitArguments.emplace_back(argument);
            // The next argument is taken as the value whatever it looks like: "-style --help"
            // hands "--help" to Qt and asks for no help text.
            parsed.toolkitArguments.emplace_back(arguments[++i]);
            // Or-ing with the old value keeps the flag set when a later option, such as -style, is
            // not about the display.
            parsed.displayChosen =
                parsed.displayChosen || toolkitOption == "-platform" || toolkitOption == "-display";
        } else if (toolkitOption == ToolkitFlag) {
            parsed.toolkitArguments.emplace_back(argument);
        } else if (argument.starts_with("-")) {
            return badUsage("unknown option: " + std::string(argument));
        } else {
            // An empty argument ends here too, since it does not start with a dash.
            return badUsage("unexpected argument: " + std::string(argument));
        }
    }
    // Tested after the loop, so "--help --nonsense" still ends with status 2.
    if (help) {
        return exitWith(0, std::string(Usage) + std::string(Help), "");
    }
    if (printVersion) {
        return exitWith(0, "quovera " + std::string(version) + "\n", "");
    }
    return parsed;
}
