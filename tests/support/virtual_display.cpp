#include "tests/support/virtual_display.h"

#include <sys/wait.h>

#include <stdexcept>
#include <thread>

namespace {

// Whether a client can open the display: the number is told before every client gets in.
bool takesClients(const std::string& display) {
    ChildProcess probe({programOnPath("xdotool"), "getdisplaygeometry"},
                       environmentWith({"DISPLAY=" + display}));
    std::optional<int> status = probe.waitForExit(std::chrono::seconds(30));
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    std::string xvfb = programOnPath("Xvfb");
    if (xvfb.empty()) {
        throw std::runtime_error("Xvfb is missing: run scripts/setup");
    }
    // -noreset: a server that resets when its last client leaves drops a client that connects
    // meanwhile, as the program does right after the probe below has left.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", screen, "-nolisten",
                                 "tcp", "-noreset"},
        environmentWith({}));
    std::optional<std::string> number = server_->readLine(std::chrono::seconds(60));
    if (!number || number->empty()) {
        throw std::runtime_error("Xvfb gave no display number");
    }
    name_ = ":" + *number;
    if (programOnPath("xdotool").empty()) {
        throw std::runtime_error("xdotool is missing: run scripts/setup");
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!takesClients(name_)) {
        if (std::chrono::steady_clock::now() > until) {
            throw std::runtime_error("the display " + name_ + " takes no clients");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
