/*
 * Reads the argument list once, from left to right, into a CommandLine and decides afterwards
 * whether the program should end at once. A bad argument does not stop the loop: refuse keeps the
 * first problem and reading goes on, so a later --language still counts. After the loop a problem
 * outranks help, and help outranks version; these endings go through exitWith with a result that
 * carries only the language. The wording comes from the caller, which can change it in place
 * through eachText.
 */
#include "app/core/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text_pattern.h"
#include "common/translatable.h"

namespace {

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
    // The shortened form serves comparison only; Qt receives the argument as typed. The program's
    // own options are compared unshortened, so "-balance" is an unknown option.
    return argument.starts_with("--") ? argument.substr(1) : argument;
}

// Takes the result by value, so what the caller has already put in it, here the language, survives
// beside the three fields set below.
CommandLine exitWith(CommandLine ended, int status, std::string output, std::string error) {
    ended.exitStatus = status;
    ended.output = std::move(output);
    ended.error = std::move(error);
    return ended;
}

// The refusal of a command line: the problem, then how the command line goes.
std::string usageError(const CommandLineTexts& texts, const std::string& problem) {
    // Only the problem gets a line feed here; the usage and the closing hint bring their own.
    return "quovera: " + problem + "\n" + texts.usage + texts.listedByHelp;
}

}  // namespace

// The pointers lead into the caller's object and hold only as long as it lives. A new field of
// CommandLineTexts has to be added here as well, or a caller going through the list will miss it.
std::vector<std::string*> eachText(CommandLineTexts& texts) {
    return {&texts.usage,         &texts.help,
            &texts.unknownOption, &texts.unexpectedArgument,
            &texts.needsValue,    &texts.unknownLanguage,
            &texts.listedByHelp,  &texts.needsTwoFiles};
}

CommandLineTexts czechCommandLineTexts() {
    // The values are matched to the fields of CommandLineTexts by position. All of them are
    // strings, so two swapped entries would still compile and print the wrong text.
    return {
        QUOVERA_TRANSLATABLE(
            "CommandLine",
            "použití: quovera [--balance] [--language cs|en] [--version] [--help]\n"
            "         quovera --report ZAKÁZKA.json PROTOKOL.pdf [--language cs|en]\n"),
        QUOVERA_TRANSLATABLE(
            "CommandLine",
            "\n"
            "Ukazuje živé hodnoty přístroje pro vyvažování motoru na jeho sériovém portu,\n"
            "posílá mu jeho příkazy, zaznamenává naměřené hodnoty a kreslí záznam programem\n"
            "gnuplot. Soubor nastavení QVconfig.txt a záznamy má v adresáři, ve kterém byl\n"
            "spuštěn; spuštěn z nabídky aplikací je to ~/Quovera.\n"
            "\n"
            "  --balance          otevře také okno vyvážení\n"
            "  --report ZAKÁZKA PROTOKOL\n"
            "                     zapíše protokol zakázky ze souboru zakázky do souboru PDF\n"
            "                     a skončí; okno neotevře a displej nepotřebuje\n"
            "  --language cs|en   mluví česky, nebo anglicky; bez ní anglicky, když je\n"
            "                     angličtina první z jazyků uživatele, jinak česky\n"
            "  --version          vypíše verzi a skončí\n"
            "  --help             vypíše tento text a skončí\n"
            "\n"
            "Volby Qt -platform, -platformtheme, -style, -stylesheet, -session, -display,\n"
            "-geometry, -qwindowgeometry, -qwindowtitle (každá s hodnotou) a -reverse\n"
            "dostane Qt. Více v quovera(1).\n"),
        QUOVERA_TRANSLATABLE("CommandLine", "neznámá volba: %1"),
        QUOVERA_TRANSLATABLE("CommandLine", "nečekaný argument: %1"),
        QUOVERA_TRANSLATABLE("CommandLine", "%1 potřebuje hodnotu"),
        QUOVERA_TRANSLATABLE("CommandLine", "--language: jazyk %1 program neumí"),
        QUOVERA_TRANSLATABLE("CommandLine", "(quovera --help vypíše volby)\n"),
        QUOVERA_TRANSLATABLE("CommandLine", "%1 potřebuje dva soubory: zakázku a protokol"),
    };
}

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments,
                             std::string_view version, const std::vector<std::string>& languages,
                             const CommandLineTexts& texts) {
    CommandLine parsed;
    bool help = false;
    bool printVersion = false;
    std::optional<std::string> problem;  // the first one; the rest is read for --language
    auto refuse = [&problem](const std::string& pattern, std::string_view argument) {
        // Later problems are dropped, because they may only follow from the first: after "--report
        // a.json" has been refused, "a.json" is read again as an unexpected argument.
        if (!problem) {
            problem = fillIn(pattern, {std::string(argument)});
        }
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const std::string_view toolkitOption = singleDash(argument);
        const bool valueFollows = i + 1 < arguments.size();
        if (argument == "--balance") {
            // Both files must exist in the list before they are read. With "--report a.json"
            // alone, i is 0 and the size 2, so 0 + 2 >= 2 refuses it.
            parsed.balance = true;
        } else if (argument == "--report" && i + 2 >= arguments.size()) {
            refuse(texts.needsTwoFiles, argument);
        } else if (argument == "--report") {
            parsed.report =
                ReportFiles{std::string(arguments[i + 1]), std::string(arguments[i + 2])};
            // Skips the two file names; the loop's own ++i then moves past --report, so the three
            // arguments count as one option.
            i += 2;
        } else if (argument == "--language" && !valueFollows) {
            refuse(texts.needsValue, argument);
        } else if (argument == "--language") {
            // The value is consumed even when the language is unknown, which keeps it from being
            // refused again as an unexpected argument.
            const std::string language(arguments[++i]);
            if (isOneOf(language, languages)) {
                // When --language is given more than once, the last known language wins.
                parsed.language = language;
            } else {
                refuse(texts.unknownLanguage, language);
            }
        } else if (argument == "--version") {
            printVersion = true;
        } else if (argument == "--help") {
            help = true;
        } else if (isOneOf(toolkitOption, ToolkitOptionsWithValue) && !valueFollows) {
            refuse(texts.needsValue, argument);
        } else if (isOneOf(toolkitOption, ToolkitOptionsWithValue)) {
            parsed.toolkitArguments.emplace_back(argument);
            // The value directly follows its option in the list, and is taken even if it begins
            // with a dash.
            parsed.toolkitArguments.emplace_back(arguments[++i]);
            parsed.displayChosen =
                parsed.displayChosen || toolkitOption == "-platform" || toolkitOption == "-display";
        } else if (toolkitOption == ToolkitFlag) {
            parsed.toolkitArguments.emplace_back(argument);
        } else if (argument.starts_with("-")) {
            refuse(texts.unknownOption, argument);
        } else {
            refuse(texts.unexpectedArgument, argument);
        }
    }
    // Starts from an empty result so that a report, the balance flag or Qt options read before do
    // not leak into an ending that opens no window.
    CommandLine ended;
    ended.language = parsed.language;  // the refusal and the help are told in it
    if (problem) {
        return exitWith(std::move(ended), 2, "", usageError(texts, *problem));
    }
    if (help) {
        return exitWith(std::move(ended), 0, texts.usage + texts.help, "");
    }
    if (printVersion) {
        return exitWith(std::move(ended), 0, "quovera " + std::string(version) + "\n", "");
    }
    return parsed;
}
