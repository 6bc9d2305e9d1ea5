#pragma once
// The main of a test of what assistive tools receive: an X display of its own, the accessibility
// bus (AccessibilityBus) and a listener on it come first, as the toolkit connects to the bus when
// the application starts and sends only the events that a listener has asked for by then; then
// the application, on that display (xcb) with accessibility on, and the tests.
#include <string>
#include <vector>

#include "tests/support/accessibility_bus.h"

// The listener is set for the tests while they run.
int runTestsOnAnAccessibilityBus(int argc, char** argv, const std::vector<std::string>& eventTypes,
                                 AtspiListener*& listener);
