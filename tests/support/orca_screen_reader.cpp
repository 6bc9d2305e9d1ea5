/*
 * Starts Orca through run_orca.py in a temporary home and reads what it says from the child's
 * standard output. The settings are copied before the start, and the constructor then waits in
 * next() for a first utterance. next() also serves the tests, turning the tagged lines into
 * utterances and skipping the others.
 */
#include "tests/support/orca_screen_reader.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr const char* Orca = "/usr/bin/orca";
constexpr auto Patience = std::chrono::seconds(60);

}  // namespace

bool OrcaScreenReader::installed() {
    return access(Orca, X_OK) == 0;
}

OrcaScreenReader::OrcaScreenReader(const AccessibilityBus& bus, const std::string& display) {
    namespace fs = std::filesystem;
    const fs::path prefs = home_.path() / "orca";
    fs::create_directories(prefs);
    fs::copy_file(fs::path(QUOVERA_ORCA_SUPPORT) / "user-settings.conf",
                  prefs / "user-settings.conf");
    const std::string home = home_.path().string();
    // Debian's own Python, for which Orca and pyatspi are installed; GSettings in memory, so that
    // nothing is written to a settings database.
    std::vector<std::string> argv{"/usr/bin/python3", QUOVERA_ORCA_SUPPORT "/run_orca.py", "-u",
                                  prefs.string()};
    if (const char* debugFile = std::getenv("QUOVERA_ORCA_DEBUG_FILE")) {
        argv.push_back(std::string("--debug-file=") + debugFile);  // Orca's own log, to look into
    }
    // AT_SPI_BUS_ADDRESS is removed because it would name an accessibility bus directly, ahead of
    // the one belonging to this session.
    orca_ = std::make_unique<ChildProcess>(
        argv,
        environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress(), "DISPLAY=" + display,
                         "XDG_RUNTIME_DIR=" + bus.runtimeDirectory().string(), "HOME=" + home,
                         "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
                         "XDG_CACHE_HOME=" + home + "/cache", "GSETTINGS_BACKEND=memory",
                         "PYTHONPATH=" QUOVERA_ORCA_SUPPORT, "LANG=C.UTF-8"},
                        {"QUOVERA_ORCA_SPEECH", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"}));
    // This consumes the first utterance as the sign that Orca runs, so a test's own next() begins
    // with the one after it.
    if (!next(Patience)) {
        throw std::runtime_error("Orca did not start: run scripts/setup");
    }
}

std::optional<std::string> OrcaScreenReader::next(std::chrono::milliseconds timeout) {
    // One deadline covers the whole call, so skipped lines do not lengthen the wait.
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // Once the deadline has passed this asks with 0 rather than a negative time, which still
        // takes a line that is already there.
        std::optional<std::string> line = orca_->readLine(std::max(left, {}));
        if (!line) {
            return std::nullopt;
        }
        // The word and its tab are six characters, so "speak", a tab and "hello" give "hello".
        if (line->starts_with("speak\t")) {
            return line->substr(6);
        }
        // The tab becomes a space: "key", a tab and "Return" give "key Return".
        if (line->starts_with("key\t")) {
            return "key " + line->substr(4);
        }
    }
}
