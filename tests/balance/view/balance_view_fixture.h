#pragma once
// The main window with an instrument on COM2 that sends what the test gives it, and the balance
// view opened from it as a user opens it.
#include <memory>
#include <string>
#include <vector>

#include "balance/view/balance_window.h"
#include "tests/support/window_fixture.h"
#include "tools/instrument_sim.h"

class BalanceViewFixture : public WindowFixture {
public:
    BalanceViewFixture();
    // The view goes with the main window; a test that opened one sees it closed here.
    ~BalanceViewFixture();

    static std::string sentence(int left, int right, int rpm = 850, double temperature = 25.3);
    // Streams the readings at about 50 a second for the span, the event loop running.
    void stream(int left, int right, int milliseconds, int rpm = 850, double temperature = 25.3);
    // Makes the window the active one, so that it gets the keys.
    static bool activate(QWidget* window);
    BalanceWindow* openByKey();
    // Opens the view by F2 and sets the damping off, so that each reading shows as it is.
    BalanceWindow* openUndamped();
    // Waits until the view's digits show the text (the view paints on its own timer).
    static bool showsDigits(BalanceWindow* view, const char* text);

    std::unique_ptr<sim::InstrumentSim> instrument;
};

// The view's inputs: the bar (which takes the focus at a click), then the controls in their tab
// order.
std::vector<QWidget*> viewInputs(BalanceWindow* view);

// What a control shows and holds, to tell that a key went past it.
QString controlState(QWidget* control);
