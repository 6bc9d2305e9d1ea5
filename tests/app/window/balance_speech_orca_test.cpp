// What the Orca screen reader says of the balance view, as its user hears it: the real program
// with its view open, on an X display and an AT-SPI bus of the test's own, an instrument on COM2,
// the keys typed on the display (xdotool), and Orca with a speech server of the test's own that
// hands over each utterance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "balance/model/balance_text.h"
#include "balance/view/spoken_state.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/child_process.h"
#include "tests/support/orca_screen_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tools/instrument_sim.h"

namespace {

constexpr auto Patience = std::chrono::seconds(40);  // a bound against a hang only

class OrcaHearsTheView : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OrcaScreenReader::installed()) {
            GTEST_SKIP() << "orca is not installed: run scripts/setup";
        }
        xdotool = programOnPath("xdotool");
        ASSERT_FALSE(xdotool.empty()) << "xdotool is missing: run scripts/setup";
        std::filesystem::create_directories(root.path() / "config");
        std::filesystem::create_directories(root.path() / "work");
        display = std::make_unique<VirtualDisplay>();
        bus = std::make_unique<AccessibilityBus>(display->name());
        orca = std::make_unique<OrcaScreenReader>(*bus, display->name());
        sim::Options quiet;
        quiet.rate = 0;  // only the sentences the test sends
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(root.path() / "config", "COM2");
        const std::string work = (root.path() / "work").string();
        program = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "cd \"$0\" && exec \"$1\" --balance", work,
                                     QUOVERA_PROGRAM},
            environmentWith({"DISPLAY=" + display->name(), "QT_QPA_PLATFORM=xcb",
                             "DBUS_SESSION_BUS_ADDRESS=" + bus->sessionAddress(),
                             "XDG_RUNTIME_DIR=" + bus->runtimeDirectory().string(),
                             "XDG_CONFIG_HOME=" + (root.path() / "config").string(),
                             "QT_ACCESSIBILITY=1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"},
                            {"AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "PULSE_SERVER"}));
    }

    // Sends the reading at about 50 a second until Orca says something that holds the text.
    bool streamUntilSaid(int left, int right, const std::string& part) {
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (std::chrono::steady_clock::now() < until) {
            instrument->sendRaw(sim::formatSentence({left, right, 25.3, 12.6, 850}) + "\r\n");
            if (heardWithin(std::chrono::milliseconds(20), part)) {
                return true;
            }
        }
        return false;
    }

    // Waits, the readings going on, until Orca says something that holds the text.
    bool typeUntilSaid(const std::string& key, int left, int right, const std::string& part) {
        std::system(("DISPLAY=" + display->name() + " " + xdotool + " key " + key).c_str());
        return streamUntilSaid(left, right, part);
    }

    bool heardWithin(std::chrono::milliseconds timeout, const std::string& part) {
        while (std::optional<std::string> line = orca->next(timeout)) {
            heard.push_back(*line);
            if (line->find(part) != std::string::npos) {
                return true;
            }
            timeout = std::chrono::milliseconds(0);
        }
        return false;
    }

    std::string transcript() const {
        std::string text;
        for (const std::string& line : heard) {
            text += line + "\n";
        }
        return text;
    }

    TempDir root;
    std::string xdotool;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<AccessibilityBus> bus;
    std::unique_ptr<OrcaScreenReader> orca;
    std::unique_ptr<sim::InstrumentSim> instrument;
    std::unique_ptr<ChildProcess> program;
    std::vector<std::string> heard;
};

// Orca reads the bar with the state, says each change of state and what each key did, reads a
// list by its caption and choice, and says its new choice; Space on a focused button presses it.
TEST_F(OrcaHearsTheView, TheStateTheKeysAndTheChoices) {
    const std::string within = WithinToleranceText;
    const std::string out = OutOfToleranceText;
    struct Step {
        const char* key;  // typed first, if any
        int left;
        int right;
        std::string said;
    } steps[] = {
        {nullptr, 52000, 51800, "sloupec vyvážení"},
        {nullptr, 52000, 51800, "notification " + within + ", "},
        {nullptr, 53500, 51500, "notification " + out + ", "},
        {nullptr, 53500, 51500, ", výš L"},
        {nullptr, 52000, 52000, "notification " + within + ", "},
        {"r", 52000, 52000, ResetDoneText},
        {"space", 52000, 52000, PausedSaidText},
        {"space", 52000, 52000, ResumedText},
        {"Tab", 52000, 52000, "tlumení"},
        {"Tab", 52000, 52000, "graf combo box"},
        {nullptr, 52000, 52000, "30 s"},
        {"Down", 52000, 52000, "notification 60 s"},
        {"shift+Tab", 52000, 52000, "tlumení"},
        {"shift+Tab", 52000, 52000, "sloupec vyvážení"},
        {nullptr, 52000, 52000, within + ", "},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.said);
        bool said = step.key != nullptr ? typeUntilSaid(step.key, step.left, step.right, step.said)
                                        : streamUntilSaid(step.left, step.right, step.said);
        ASSERT_TRUE(said) << "Orca said:\n" << transcript();
    }
}

}  // namespace
