#pragma once
// The Orca screen reader on a test's own accessibility bus, as a user of it runs it, with a
// speech server of the test's own (tests/support/orca/speech_log_factory.py) that speaks nothing
// and hands over each utterance: what the user would hear. Its settings, home and runtime
// folders are the test's own, and it leaves any other Orca alone (tests/support/orca/run_orca.py).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/accessibility_bus.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

class OrcaScreenReader {
public:
    // Whether Debian's orca is installed.
    static bool installed();
    // Returns once Orca has said that it runs.
    OrcaScreenReader(const AccessibilityBus& bus, const std::string& display);
    // The next utterance ("speak" lines; a key Orca echoes is "key <name>"); nothing when none
    // comes within the timeout.
    std::optional<std::string> next(std::chrono::milliseconds timeout);

private:
    TempDir home_;
    std::unique_ptr<ChildProcess> orca_;
};
