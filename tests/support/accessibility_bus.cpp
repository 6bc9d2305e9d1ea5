/*
 * Gives a test its own session bus with the accessibility service on it, and a process that
 * reports accessibility events as lines of text. AccessibilityBus starts dbus-daemon, reads the
 * bus's address from its output and only then starts the launcher, which needs that address. An
 * AtspiListener takes the address from a finished AccessibilityBus, and next() turns a line it
 * prints into an AtspiEvent. A start that fails or takes too long throws std::runtime_error.
 */
#include "tests/support/accessibility_bus.h"

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// Limits each wait by itself, not the whole start: the address and then the name may take up to
// this long one after the other.
constexpr auto Patience = std::chrono::seconds(30);
constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";

std::string required(const std::string& program) {
    std::string path = program.front() == '/' ? program : programOnPath(program);
    if (path.empty() || access(path.c_str(), X_OK) != 0) {
        throw std::runtime_error(program + " is missing: run scripts/setup");
    }
    return path;
}

// Whether a name is owned on the session bus; asking does not start the name's service.
bool nameHasOwner(const std::string& sessionAddress, const std::string& name) {
    // No answer in time counts as not owned, so the caller's loop simply asks again with a new
    // dbus-send.
    ChildProcess ask(
        {required("dbus-send"), "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
        environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + sessionAddress}));
    std::optional<std::string> answer = ask.readLine(Patience);
    return answer && answer->find("true") != std::string::npos;
}

}  // namespace

AccessibilityBus::AccessibilityBus(const std::string& display) {
    std::filesystem::permissions(runtime_.path(), std::filesystem::perms::owner_all);
    // --nofork keeps the daemon in the process started here, so this ChildProcess holds the daemon
    // itself and not a parent that has exited.
    sessionBus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{required("dbus-daemon"), "--session", "--nofork",
                                 "--print-address=1"},
        environmentWith({}));
    std::optional<std::string> address = sessionBus_->readLine(Patience);
    if (!address || address->empty()) {
        throw std::runtime_error("dbus-daemon gave no address");
    }
    address_ = *address;
    launcher_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{required(BusLauncher), "--launch-immediately", "--a11y=1"},
        environmentWith({"DBUS_SESSION_BUS_ADDRESS=" + address_, "DISPLAY=" + display,
                         "XDG_RUNTIME_DIR=" + runtime_.path().string()}));
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!nameHasOwner(address_, "org.a11y.Bus")) {
        if (std::chrono::steady_clock::now() > until) {
            throw std::runtime_error("at-spi-bus-launcher did not take org.a11y.Bus");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

AtspiListener::AtspiListener(const AccessibilityBus& bus, const std::string& display,
                             const std::vector<std::string>& eventTypes) {
    // Debian's own Python, for which python3-pyatspi is installed (not one found first on PATH).
    std::vector<std::string> argv{required("/usr/bin/python3"), QUOVERA_ATSPI_LISTENER};
    argv.insert(argv.end(), eventTypes.begin(), eventTypes.end());
    listener_ = std::make_unique<ChildProcess>(
        argv, environmentWith(
                  {"DBUS_SESSION_BUS_ADDRESS=" + bus.sessionAddress(), "DISPLAY=" + display}));
    std::optional<std::string> ready = listener_->readLine(Patience);
    // An empty optional is unequal to any string, so silence and a wrong line both end here.
    if (ready != "ready") {
        throw std::runtime_error("the AT-SPI listener did not start: run scripts/setup");
    }
}

std::optional<AtspiEvent> AtspiListener::next(std::chrono::milliseconds timeout) {
    std::optional<std::string> line = listener_->readLine(timeout);
    if (!line) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    std::stringstream split(*line);
    for (std::string field; std::getline(split, field, '\t');) {
        fields.push_back(field);
    }
    // std::getline yields no field after a final tab, so a line whose last field is empty comes
    // out short; padding to nine keeps fields[8] in range.
    fields.resize(9);
    return AtspiEvent{fields[0], std::atoi(fields[1].c_str()),
                      fields[2], fields[3],
                      fields[4], fields[5],
                      fields[6], fields[7],
                      fields[8]};
}
