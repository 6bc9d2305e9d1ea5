/*
 * Builds the display, the accessibility bus and the listener as locals, points the environment at
 * them, and only then constructs QApplication and runs the tests. The locals are destroyed in
 * reverse order, so the application goes before the listener, the bus and the display it depends
 * on.
 */
#include "tests/support/bus_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/support/virtual_display.h"

int runTestsOnAnAccessibilityBus(int argc, char** argv, const std::vector<std::string>& eventTypes,
                                 AtspiListener*& listener) {
    ::testing::InitGoogleTest(&argc, argv);
    // A listing runs no test, so it works where no display or bus can be started.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    try {
        VirtualDisplay display;
        AccessibilityBus bus(display.name());
        AtspiListener listening(bus, display.name(), eventTypes);
        listener = &listening;
        setenv("DISPLAY", display.name().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.sessionAddress().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", bus.runtimeDirectory().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QT_ACCESSIBILITY", "1", 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        unsetenv("AT_SPI_BUS_ADDRESS");
        unsetenv("WAYLAND_DISPLAY");
        QApplication application(argc, argv);
        int status = RUN_ALL_TESTS();
        // Cleared while the local it points to is still alive.
        listener = nullptr;
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
