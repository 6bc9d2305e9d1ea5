#pragma once
// The program's command line: its own options --balance, --report, --language, --version and
// --help, and the few options of Qt's own that are handed on to Qt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files of --report: the job file read, and the PDF written.
struct ReportFiles {
    std::string job;
    std::string output;
    bool operator==(const ReportFiles&) const = default;
};

struct CommandLine {
    // Set when the program ends at once, without a window: 0 after --version or --help, 2 after
    // a command line it does not understand.
    std::optional<int> exitStatus;
    std::string output;  // for stdout
    std::string error;   // for stderr
    bool balance = false;
    // Set by --report: the program writes the job's report and ends, without a window.
    std::optional<ReportFiles> report;
    std::optional<std::string> language;  // given by --language, one of the languages
    // Qt's own options with their values, in their order, to be handed to QApplication.
    std::vector<std::string> toolkitArguments;
    // -platform or -display was given: the display is chosen, DISPLAY is not needed.
    bool displayChosen = false;
};

// The texts the command line prints, "%1" standing for the argument a text names.
struct CommandLineTexts {
    std::string usage;
    std::string help;
    std::string unknownOption;
    std::string unexpectedArgument;
    std::string needsValue;
    std::string unknownLanguage;
    std::string listedByHelp;
    std::string needsTwoFiles;
};

// The texts as the program writes them, in Czech; a translation has the same ones in its
// context "CommandLine".
CommandLineTexts czechCommandLineTexts();
// Each of the texts, to be changed in place (translated).
std::vector<std::string*> eachText(CommandLineTexts& texts);

// What the arguments (those after the program's name) ask for, told in the texts given. The
// version is the program's, e.g. "1.0"; --language names one of the languages
// (app/core/language.h). An error wins over --help, and --help over --version.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments,
                             std::string_view version, const std::vector<std::string>& languages,
                             const CommandLineTexts& texts = czechCommandLineTexts());
