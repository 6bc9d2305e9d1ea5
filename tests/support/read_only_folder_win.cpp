/*
 * Has the simulator host mount a read-only folder over a temporary one, and turns a
 * std::runtime_error on the way into the failure text.
 */
#include "tests/support/sim_host_client_win.h"  // winsock2.h, before windows.h

#include "tests/support/read_only_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "tests/support/sim_host_protocol.h"

// The mount is the simulator host's, undone when its connection ends.
struct ReadOnlyFolder::Mount {
    // Declared before the connection and so destroyed after it: the connection is closed before
    // the folder is removed.
    TempDir folder;
    SimHostConnection host;
};

ReadOnlyFolder::ReadOnlyFolder() {
    try {
        mount_ = std::make_unique<Mount>();
        path_ = mount_->folder.path();
        mount_->host.request("mount-read-only " + simhost::toHex(linuxPathOf(path_)));
    } catch (const std::runtime_error& error) {
        failure_ = error.what();
    }
}

ReadOnlyFolder::~ReadOnlyFolder() = default;

bool ReadOnlyFolder::mustBeThere() {
    const char* ci = std::getenv("CI");
    // Unset, empty and "false" mean no; another value, even "0", means yes.
    return ci != nullptr && *ci != '\0' && std::string_view(ci) != "false";
}
