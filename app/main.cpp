// Program entry: the command line, the toolkit, the one window, the event loop; or the report of
// a job file, without a window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command_line.h"
#include "app/core/language.h"
#include "app/report_command.h"
#include "app/shutdown_signals.h"
#include "app/translation.h"
#include "app/window/TForm1.h"
#include "app/window/balance_entry.h"

namespace {

const char* const NoDisplayText = QT_TRANSLATE_NOOP(
    "CommandLine",
    "quovera: nenalezen žádný displej (DISPLAY ani WAYLAND_DISPLAY nejsou nastaveny).\n"
    "Spusťte program v pracovní ploše, nebo ve virtuálním displeji: xvfb-run build/quovera\n");

// Without a display Qt would abort with a message few people understand.
bool displayAvailable() {
#ifdef Q_OS_LINUX
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// The program's name and Qt's own options, as QApplication wants them: it keeps argc and argv.
std::vector<char*> toolkitArgv(char* programName, std::vector<std::string>& toolkitArguments) {
    std::vector<char*> argv{programName};
    for (std::string& argument : toolkitArguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

int main(int argc, char** argv) {
    // The command line is read once for its --language, then again to be told in the language.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const std::vector<std::string> languages = programLanguages();
    const std::string language =
        chooseLanguage(systemUiLanguages(), languages,
                       parseCommandLine(arguments, QUOVERA_VERSION, languages).language);
    setLanguage(language);
    CommandLine commandLine =
        parseCommandLine(arguments, QUOVERA_VERSION, languages, commandLineTexts());
    if (commandLine.exitStatus) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.error.c_str(), stderr);
        return *commandLine.exitStatus;
    }
    if (commandLine.report && !commandLine.displayChosen && !displayAvailable()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");  // the report is drawn, never shown
    }
    if (!commandLine.displayChosen && !displayAvailable()) {
        std::fputs(translated("CommandLine", NoDisplayText).toUtf8().constData(), stderr);
        return 1;
    }
    std::vector<char*> qtArgv = toolkitArgv(argv[0], commandLine.toolkitArguments);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    QApplication application(qtArgc, qtArgv.data());
    setLanguage(language);  // now for tr() as well
    if (commandLine.report) {
        return writeReportFromCommandLine(*commandLine.report);
    }
    QGuiApplication::setDesktopFileName("quovera");
    TForm1 window;
    closeOnTerminationSignals(window);
    window.show();
    openBalanceViewAtStart(window, commandLine.balance);
    return application.exec();
}
