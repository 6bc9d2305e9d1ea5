/*
 * Checks how parseCommandLine turns the arguments, given without the program's name, and a version
 * text into a CommandLine. An empty exitStatus means that the program goes on to its window, 0
 * that it printed its version or help, and 2 that it refused the arguments. One table covers
 * accepted and refused arguments; two further tests cover the printed output, which the table
 * expects to be empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

// Each refusal in the table is one line with the reason, followed by this text.
const std::string UnknownTail =
    "usage: quovera [--balance] [--version] [--help]\n(quovera --help lists the options)\n";

struct ParseCase {
    const char* name;
    std::vector<std::string_view> arguments;
    // An empty value differs from 0: with 0 the program would end successfully without opening a
    // window.
    std::optional<int> exitStatus;
    std::string error;
    bool balance;
    // The options meant for Qt with their values, in the order given; the program's own --balance
    // is not among them.
    std::vector<std::string> toolkitArguments;
    // True in the rows with a platform or display option, false for other Qt options such as
    // -session or -reverse.
    bool displayChosen;
};

TEST(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
    // Two rules show only in combinations. For --help --nonsense the status is 2 and nothing is
    // printed, so the help must wait until all arguments are checked. For -qwindowtitle --help the
    // second word is used up as the title, so no help is asked for.
    const ParseCase cases[] = {
        {"no arguments opens the window", {}, std::nullopt, "", false, {}, false},
        {"balance view as well", {"--balance"}, std::nullopt, "", true, {}, false},
        {"unknown option",
         {"--colour"},
         2,
         "quovera: unknown option: --colour\n" + UnknownTail,
         false,
         {},
         false},
        {"single-dash letter",
         {"-v"},
         2,
         "quovera: unknown option: -v\n" + UnknownTail,
         false,
         {},
         false},
        {"a file name is not taken",
         {"QVzaznam.txt"},
         2,
         "quovera: unexpected argument: QVzaznam.txt\n" + UnknownTail,
         false,
         {},
         false},
        {"option with a value glued on",
         {"--balance=yes"},
         2,
         "quovera: unknown option: --balance=yes\n" + UnknownTail,
         false,
         {},
         false},
        {"an error wins over --help",
         {"--help", "--nonsense"},
         2,
         "quovera: unknown option: --nonsense\n" + UnknownTail,
         false,
         {},
         false},
        {"an error wins over --version",
         {"--version", "extra"},
         2,
         "quovera: unexpected argument: extra\n" + UnknownTail,
         false,
         {},
         false},
        {"Qt option without its value",
         {"-platform"},
         2,
         "quovera: -platform needs a value\n" + UnknownTail,
         false,
         {},
         false},
        {"platform handed to Qt",
         {"-platform", "offscreen"},
         std::nullopt,
         "",
         false,
         {"-platform", "offscreen"},
         true},
        {"Qt options with two dashes too",
         {"--platform", "xcb", "--style", "fusion"},
         std::nullopt,
         "",
         false,
         {"--platform", "xcb", "--style", "fusion"},
         true},
        {"display handed to Qt",
         {"-display", ":7"},
         std::nullopt,
         "",
         false,
         {"-display", ":7"},
         true},
        {"session restore by the desktop",
         {"-session", "10d2f1_1", "--balance"},
         std::nullopt,
         "",
         true,
         {"-session", "10d2f1_1"},
         false},
        {"a value that looks like an option is a value",
         {"-qwindowtitle", "--help"},
         std::nullopt,
         "",
         false,
         {"-qwindowtitle", "--help"},
         false},
        {"right to left", {"-reverse"}, std::nullopt, "", false, {"-reverse"}, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = parseCommandLine(c.arguments, "9.8");
        EXPECT_EQ(parsed.exitStatus, c.exitStatus);
        EXPECT_EQ(parsed.output, "");
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.balance, c.balance);
        EXPECT_EQ(parsed.toolkitArguments, c.toolkitArguments);
        EXPECT_EQ(parsed.displayChosen, c.displayChosen);
    }
}

TEST(ParseCommandLine, VersionPrintsTheVersionGiven) {
    // Two different versions, so that a version fixed in the parser could not pass.
    for (std::string_view version : {"1.0", "2.13.7"}) {
        const CommandLine parsed = parseCommandLine({"--version"}, version);
        EXPECT_EQ(parsed.exitStatus, 0);
        EXPECT_EQ(parsed.output, "quovera " + std::string(version) + "\n");
        EXPECT_EQ(parsed.error, "");
    }
}

TEST(ParseCommandLine, HelpListsEveryOptionAndWinsOverVersion) {
    // The help is asked for last, after --version, and still replaces the version line.
    const CommandLine parsed = parseCommandLine({"--version", "--balance", "--help"}, "1.0");
    EXPECT_EQ(parsed.exitStatus, 0);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.output.starts_with("usage: quovera [--balance] [--version] [--help]\n"));
    // The line break and two spaces tie these names to the start of a line in the option list;
    // --balance alone would already be found in the usage line.
    for (const char* option : {"\n  --balance ", "\n  --version ", "\n  --help ", "-platform",
                               "QVconfig.txt", "~/Quovera"}) {
        EXPECT_NE(parsed.output.find(option), std::string::npos) << option;
    }
}

}  // namespace
