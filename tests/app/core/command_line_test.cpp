/*
 * Checks parseCommandLine with the program's languages and, optionally, its message texts passed
 * in. The large table leaves the texts out and so expects the Czech defaults, while a later test
 * hands in short texts to show how a message is put together. An empty exitStatus lets the program
 * go on, 0 follows a printed version or help, and 2 a refusal. The chosen language and the two
 * report files come back in the result, where they are compared along with the options for Qt.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command_line.h"

namespace {

// The Czech usage and the hint at --help, which follow the reason in each refusal of the table.
const std::string UnknownTail =
    "použití: quovera [--balance] [--language cs|en] [--version] [--help]\n"
    "         quovera --report ZAKÁZKA.json PROTOKOL.pdf [--language cs|en]\n"
    "(quovera --help vypíše volby)\n";
// --language accepts just the codes of the list passed in: de is refused with this one and
// accepted in the last test, where the list has it.
const std::vector<std::string> Languages = {"cs", "en"};

struct ParseCase {
    const char* name;
    // The views point at string literals, which live as long as the program, so copying a row is
    // harmless.
    std::vector<std::string_view> arguments;
    std::optional<int> exitStatus;
    std::string error;
    bool balance;
    std::vector<std::string> toolkitArguments;
    bool displayChosen;
    // The defaults let rows that concern neither a language nor a report end at displayChosen;
    // they also assert that neither was set.
    std::optional<std::string> language = std::nullopt;
    std::optional<ReportFiles> report = std::nullopt;
};

TEST(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
    // Rows with --report show that it takes the next two arguments as they stand: in --report
    // --balance -x.pdf the first file is named --balance, so balance stays false and -x.pdf is no
    // unknown option. With fewer than two arguments left it is refused. In --verbose --language en
    // the reading goes on after the unknown option, so the refusal still carries en. A language
    // code must match exactly: en_GB is refused although en is known.
    const ParseCase cases[] = {
        {"no arguments opens the window", {}, std::nullopt, "", false, {}, false},
        {"balance view as well", {"--balance"}, std::nullopt, "", true, {}, false},
        {"unknown option",
         {"--colour"},
         2,
         "quovera: neznámá volba: --colour\n" + UnknownTail,
         false,
         {},
         false},
        {"single-dash letter",
         {"-v"},
         2,
         "quovera: neznámá volba: -v\n" + UnknownTail,
         false,
         {},
         false},
        {"a file name is not taken",
         {"QVzaznam.txt"},
         2,
         "quovera: nečekaný argument: QVzaznam.txt\n" + UnknownTail,
         false,
         {},
         false},
        {"option with a value glued on",
         {"--balance=yes"},
         2,
         "quovera: neznámá volba: --balance=yes\n" + UnknownTail,
         false,
         {},
         false},
        {"an error wins over --help",
         {"--help", "--nonsense"},
         2,
         "quovera: neznámá volba: --nonsense\n" + UnknownTail,
         false,
         {},
         false},
        {"an error wins over --version",
         {"--version", "extra"},
         2,
         "quovera: nečekaný argument: extra\n" + UnknownTail,
         false,
         {},
         false},
        {"Qt option without its value",
         {"-platform"},
         2,
         "quovera: -platform potřebuje hodnotu\n" + UnknownTail,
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
        {"English asked for", {"--language", "en"}, std::nullopt, "", false, {}, false, "en"},
        {"Czech asked for",
         {"--language", "cs", "--balance"},
         std::nullopt,
         "",
         true,
         {},
         false,
         "cs"},
        {"the last language given wins",
         {"--language", "cs", "--language", "en"},
         std::nullopt,
         "",
         false,
         {},
         false,
         "en"},
        {"a language without a translation",
         {"--language", "de"},
         2,
         "quovera: --language: jazyk de program neumí\n" + UnknownTail,
         false,
         {},
         false},
        {"a language as a locale is no language code",
         {"--language", "en_GB"},
         2,
         "quovera: --language: jazyk en_GB program neumí\n" + UnknownTail,
         false,
         {},
         false},
        {"a refusal keeps the language given after the problem, to be told in it",
         {"--verbose", "--language", "en"},
         2,
         "quovera: neznámá volba: --verbose\n" + UnknownTail,
         false,
         {},
         false,
         "en"},
        {"--language without its value",
         {"--language"},
         2,
         "quovera: --language potřebuje hodnotu\n" + UnknownTail,
         false,
         {},
         false},
        {"the report of a job file into a PDF",
         {"--report", "zakazka.json", "protokol.pdf"},
         std::nullopt,
         "",
         false,
         {},
         false,
         std::nullopt,
         ReportFiles{"zakazka.json", "protokol.pdf"}},
        {"the report in English, its files taken as they are",
         {"--language", "en", "--report", "--balance", "-x.pdf"},
         std::nullopt,
         "",
         false,
         {},
         false,
         "en",
         ReportFiles{"--balance", "-x.pdf"}},
        {"--report with one file",
         {"--report", "zakazka.json"},
         2,
         "quovera: --report potřebuje dva soubory: zakázku a protokol\n" + UnknownTail,
         false,
         {},
         false},
        {"--report with none",
         {"--report"},
         2,
         "quovera: --report potřebuje dva soubory: zakázku a protokol\n" + UnknownTail,
         false,
         {},
         false},
    };
    for (const ParseCase& c : cases) {
        // Adds the row's name to a failure message; the EXPECT checks carry on after a failure, so
        // one run shows every field that differs.
        SCOPED_TRACE(c.name);
        // No row asks for the version, so 9.8 must not show up anywhere in the results.
        const CommandLine parsed = parseCommandLine(c.arguments, "9.8", Languages);
        EXPECT_EQ(parsed.exitStatus, c.exitStatus);
        EXPECT_EQ(parsed.output, "");
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.balance, c.balance);
        EXPECT_EQ(parsed.toolkitArguments, c.toolkitArguments);
        EXPECT_EQ(parsed.displayChosen, c.displayChosen);
        // Compared for refused arguments too, since the caller needs the language to word the
        // refusal.
        EXPECT_EQ(parsed.language, c.language);
        // An empty optional means that no report was asked for; a filled one is compared by both
        // of its file names.
        EXPECT_EQ(parsed.report, c.report);
    }
}

TEST(ParseCommandLine, VersionPrintsTheVersionGiven) {
    for (std::string_view version : {"1.0", "2.13.7"}) {
        // The line starts with the program's name and ends with a line break, whichever language
        // is in use.
        const CommandLine parsed = parseCommandLine({"--version"}, version, Languages);
        EXPECT_EQ(parsed.exitStatus, 0);
        EXPECT_EQ(parsed.output, "quovera " + std::string(version) + "\n");
        EXPECT_EQ(parsed.error, "");
    }
}

TEST(ParseCommandLine, HelpListsEveryOptionAndWinsOverVersion) {
    // Neither the earlier --version nor --balance keeps the help from being printed, and the
    // version line must not come before the usage.
    const CommandLine parsed =
        parseCommandLine({"--version", "--balance", "--help"}, "1.0", Languages);
    EXPECT_EQ(parsed.exitStatus, 0);
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.output.starts_with(
        "použití: quovera [--balance] [--language cs|en] [--version] [--help]\n"));
    // The leading line break and spaces look for each option at the start of its own line in the
    // list, because the usage line names the same options. The last three are looked for anywhere
    // in the text.
    for (const char* option :
         {"\n  --balance ", "\n  --report ZAKÁZKA PROTOKOL\n", "\n  --language cs|en ",
          "\n  --version ", "\n  --help ", "-platform", "QVconfig.txt", "~/Quovera"}) {
        EXPECT_NE(parsed.output.find(option), std::string::npos) << option;
    }
}

// The texts handed in are the ones printed, each argument in its place.
TEST(ParseCommandLine, TellsInTheTextsGiven) {
    // The texts are matched to their fields by position, so their order here matters: usage, help,
    // unknown option, unexpected argument, missing value, unknown language, hint, missing report
    // files. In the output the hint comes after the usage, although it stands seventh here.
    CommandLineTexts texts{
        "usage: q\n",       "help\n",         "unknown option: %1", "unexpected argument: %1",
        "%1 needs a value", "no language %1", "(see --help)\n",     "%1 needs two files"};
    // For -x the text "unknown option: %1" becomes "unknown option: -x"; the parser itself puts
    // "quovera: " before it and a line break after it, then adds the usage and the hint. Help is
    // the usage followed by the help text, without that prefix. For a report lacking a file, %1
    // stands for the option --report, not for the file that was given.
    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        std::string output;
        std::string error;
    } cases[] = {
        {"help", {"--help"}, "usage: q\nhelp\n", ""},
        {"unknown option", {"-x"}, "", "quovera: unknown option: -x\nusage: q\n(see --help)\n"},
        {"unexpected argument",
         {"a"},
         "",
         "quovera: unexpected argument: a\nusage: q\n(see --help)\n"},
        {"missing value",
         {"-style"},
         "",
         "quovera: -style needs a value\nusage: q\n(see --help)\n"},
        {"unknown language",
         {"--language", "fr"},
         "",
         "quovera: no language fr\nusage: q\n(see --help)\n"},
        {"report without its files",
         {"--report", "a"},
         "",
         "quovera: --report needs two files\nusage: q\n(see --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = parseCommandLine(c.arguments, "1.0", Languages, texts);
        // One of the two is empty in each row: help goes to output, a refusal to error.
        EXPECT_EQ(parsed.output, c.output);
        EXPECT_EQ(parsed.error, c.error);
    }
}

// A language of a translation added later is taken by --language as English is.
TEST(ParseCommandLine, TakesEachLanguageOfTheProgram) {
    // The same arguments are refused in the table above; only the longer list makes the
    // difference, so the parser needs no change for a new language.
    const CommandLine parsed = parseCommandLine({"--language", "de"}, "1.0", {"cs", "en", "de"});
    EXPECT_EQ(parsed.exitStatus, std::nullopt);
    EXPECT_EQ(parsed.language, "de");
}

}  // namespace
