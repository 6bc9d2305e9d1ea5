#pragma once
// The accessibility side of a desktop session, the test's own: a D-Bus session bus, the AT-SPI
// bus that at-spi-bus-launcher starts on it (with at-spi2-registryd), and a listener on that bus
// that sees what an assistive tool such as a screen reader sees.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

class AccessibilityBus {
public:
    // The display is given to the launcher, which tells the X server where the bus is, as it
    // does in a desktop session.
    explicit AccessibilityBus(const std::string& display);
    // DBUS_SESSION_BUS_ADDRESS for the programs of this session.
    const std::string& sessionAddress() const { return address_; }
    // XDG_RUNTIME_DIR of this session, where the AT-SPI bus has its socket.
    const std::filesystem::path& runtimeDirectory() const { return runtime_.path(); }

private:
    TempDir runtime_;
    std::unique_ptr<ChildProcess> sessionBus_;
    std::unique_ptr<ChildProcess> launcher_;
    std::string address_;
};

// One event as an assistive tool receives it: its AT-SPI type ("object:text-changed:insert"),
// its first detail, the text it carries (empty when it carries none), the role and name of the
// object it is about and of that object's parent, and the object's description and text (as read
// when the event came).
struct AtspiEvent {
    std::string type;
    int detail1 = 0;
    std::string text;
    std::string role;
    std::string name;
    std::string parentRole;
    std::string parentName;
    std::string description;
    std::string shownText;
};

// A listener on the AT-SPI bus (tests/support/atspi_listener.py, with pyatspi), registered for the
// given event types before it returns, so that an application started afterwards sends them.
class AtspiListener {
public:
    AtspiListener(const AccessibilityBus& bus, const std::string& display,
                  const std::vector<std::string>& eventTypes);
    // The next event received; nothing when none comes within the timeout.
    std::optional<AtspiEvent> next(std::chrono::milliseconds timeout);

private:
    std::unique_ptr<ChildProcess> listener_;
};
