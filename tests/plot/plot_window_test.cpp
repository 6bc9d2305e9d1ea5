// The plot of the three-panel layout as a user sees it on a laptop screen: the real gnuplot,
// started as the program starts it, draws into a virtual X display of 1366x768 (Xvfb) whose
// window manager keeps windows inside the screen, as a desktop's does. Each window is grabbed
// and its panels counted by their frames.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plot/gnuplot_launch.h"
#include "plot/plot_script.h"
#include "tests/support/child_process.h"
#include "tests/support/plottable_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

const char Gnuplot[] = "/usr/bin/gnuplot";
constexpr int ScreenHeight = 768;

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto until = Clock::now() + patience;
    while (!condition()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string outputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            output.append(chunk, got);
        }
        pclose(pipe);
    }
    return output;
}

// A grey image, one byte a pixel, row after row.
struct Grey {
    int width = 0;
    int height = 0;
    std::string pixels;
};

// A binary PGM ("P5") with one byte a pixel, as ImageMagick writes it.
std::optional<Grey> parsePgm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    Grey image;
    if (!(in >> magic >> image.width >> image.height >> maximum) || magic != "P5" ||
        maximum > 255) {
        return std::nullopt;
    }
    in.get();
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    if (!in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()))) {
        return std::nullopt;
    }
    return image;
}

// The horizontal lines of the plots' frames: runs of rows each holding at least 300 dark pixels
// in a row. Tics, key samples and the curves are shorter; every whole panel has two, its
// frame's top and bottom.
int frameLines(const Grey& image) {
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height; ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < image.width; ++x) {
            const auto value = static_cast<unsigned char>(
                image.pixels[static_cast<std::size_t>(y) * image.width + x]);
            run = value < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const bool dark = longest >= 300;
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    return lines;
}

TEST(FrameLines, CountsTheTopAndBottomOfEachFrame) {
    Grey image{400, 6, std::string(400 * 6, '\xff')};
    for (int y : {1, 2, 4}) {
        std::fill_n(image.pixels.begin() + y * 400 + 50, 320, '\0');
    }
    std::fill_n(image.pixels.begin() + 5 * 400, 299, '\0');  // one pixel too short
    EXPECT_EQ(frameLines(image), 2);
}

struct Geometry {
    int y = 0;
    int height = 0;
};

class PlotWindowOnALaptopScreen : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xdotool", "import"}) {
            ASSERT_FALSE(programOnPath(tool).empty()) << tool << " is missing: run scripts/setup";
        }
        ASSERT_TRUE(fs::exists(Gnuplot)) << Gnuplot << " is missing: install gnuplot-qt";
        display = std::make_unique<VirtualDisplay>("1366x" + std::to_string(ScreenHeight) + "x24");
        windowManager =
            std::make_unique<ChildProcess>(std::vector<std::string>{WINDOW_MANAGER_PROGRAM},
                                           environmentWith({"DISPLAY=" + display->name()}));
        keepEnvironment({"DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME",
                         "TMPDIR", "DBUS_SESSION_BUS_ADDRESS"});
        // gnuplot's window on this display; its runtime, settings and socket in the test's
        // directory (the window's process is killed, so it leaves its socket behind); no session
        // bus to start.
        fs::create_directory(root / "runtime");
        fs::permissions(root / "runtime", fs::perms::owner_all);
        setenv("DISPLAY", display->name().c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("TMPDIR", root.path().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
    }

    void TearDown() override {
        closePlotWindows();
        windowManager.reset();
        for (const auto& [name, value] : savedEnvironment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    void keepEnvironment(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const char* value = std::getenv(name.c_str());
            savedEnvironment.emplace_back(name,
                                          value ? std::optional<std::string>(value) : std::nullopt);
        }
    }

    std::string xdotool(const std::string& arguments) const {
        return outputOf("xdotool " + arguments + " 2>/dev/null");
    }

    std::vector<std::string> plotWindows() const {
        std::istringstream ids(xdotool("search --onlyvisible --class gnuplot_qt"));
        std::vector<std::string> windows;
        for (std::string id; ids >> id;) {
            windows.push_back(id);
        }
        return windows;
    }

    std::optional<Geometry> geometryOf(const std::string& window) const {
        std::istringstream lines(xdotool("getwindowgeometry --shell " + window));
        Geometry geometry;
        int found = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Y=", 0) == 0) {
                geometry.y = std::stoi(line.substr(2));
                ++found;
            } else if (line.rfind("HEIGHT=", 0) == 0) {
                geometry.height = std::stoi(line.substr(7));
                ++found;
            }
        }
        return found == 2 ? std::optional<Geometry>(geometry) : std::nullopt;
    }

    int framesShown(const std::string& window) const {
        const auto image = parsePgm(outputOf("import -window " + window + " -depth 8 pgm:-"));
        return image ? frameLines(*image) : 0;
    }

    // gnuplot has ended at once; what is left of a plot is its window's own process.
    void closePlotWindows() {
        for (const std::string& window : plotWindows()) {
            const std::string pid = xdotool("getwindowpid " + window);
            if (!pid.empty()) {
                kill(std::stoi(pid), SIGTERM);
            }
        }
        waitUntil([this] { return plotWindows().empty(); }, std::chrono::seconds(20));
    }

    TempDir root;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<ChildProcess> windowManager;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

TEST_F(PlotWindowOnALaptopScreen, TheThreePanelLayoutShowsEveryPanelWholeInTenOfTenTries) {
    const fs::path record = root / "QVzaznam.txt";
    writeFileBytes(record, plottableRecordFile(400));
    const auto script = plotScript(record.string(), 0, PathConvention::Posix);
    ASSERT_TRUE(script);
    writeFileBytes(root / PlotScriptName, *script);

    for (int attempt = 1; attempt <= 10; ++attempt) {
        ASSERT_EQ(startGnuplot(nullptr, Gnuplot, root.path().string()), std::nullopt);
        std::string window;
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto windows = plotWindows();
                if (!windows.empty()) {
                    window = windows.back();
                }
                return !windows.empty();
            },
            std::chrono::seconds(30)))
            << "no plot window in try " << attempt;
        int frames = 0;
        waitUntil([&] { return (frames = framesShown(window)) >= 6; }, std::chrono::seconds(20));
        const auto geometry = geometryOf(window);
        ASSERT_TRUE(geometry);
        EXPECT_LE(geometry->y + geometry->height, ScreenHeight) << "try " << attempt;
        ASSERT_EQ(frames, 6) << "the frames of three panels, try " << attempt;
        closePlotWindows();
    }
}

}  // namespace
