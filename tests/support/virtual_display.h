#pragma once
// A virtual X display of the test's own (Xvfb), its number chosen by the server (-displayfd), so
// that no fixed display number is taken and nothing of the machine's own is used.
#include <memory>
#include <string>

#include "tests/support/child_process.h"

class VirtualDisplay {
public:
    // The screen as Xvfb takes it, WIDTHxHEIGHTxDEPTH.
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24");
    // ":N"
    const std::string& name() const { return name_; }
    pid_t serverPid() const { return server_->pid(); }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};
