#include "tests/support/virtual_display.h"

#include <stdexcept>

VirtualDisplay::VirtualDisplay() {
    std::string xvfb = programOnPath("Xvfb");
    if (xvfb.empty()) {
        throw std::runtime_error("Xvfb is missing: run scripts/setup");
    }
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"},
        environmentWith({}));
    std::optional<std::string> number = server_->readLine(std::chrono::seconds(60));
    if (!number || number->empty()) {
        throw std::runtime_error("Xvfb gave no display number");
    }
    name_ = ":" + *number;
}
