// What a screen reader receives of the balance view: the real view on an X display of its own
// (xcb), with accessibility on, and a listener on an AT-SPI bus of the test's own. (Orca itself
// hears the program in balance_speech_orca_test.cpp.)
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/balance_entry.h"
#include "balance/model/balance_text.h"
#include "balance/view/balance_window.h"
#include "balance/view/spoken_state.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/bus_test_main.h"
#include "tests/support/window_fixture.h"
#include "tools/instrument_sim.h"

namespace {

AtspiListener* Listener = nullptr;

constexpr int PatienceMs = 30000;  // a bound against a hang only

bool isNotification(const AtspiEvent& e) {
    return e.type == "object:state-changed:showing" && e.detail1 == 1 && e.role == "notification";
}

std::string described(const std::vector<AtspiEvent>& events) {
    std::string text;
    for (const AtspiEvent& e : events) {
        text += e.type + " " + std::to_string(e.detail1) + " " + e.role + " '" + e.name + "' '" +
                e.description + "' '" + e.shownText + "'\n";
    }
    return text;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The state's words of a sentence said: what comes before the difference's digits.
std::string stateWords(const std::string& sentence) {
    return sentence.substr(0, sentence.find_first_of("0123456789"));
}

// The balance view opened from the main window, with an instrument on COM2 that sends what the
// test gives it; every event the listener receives is kept.
class SpeechOfTheView : public ::testing::Test, public WindowFixture {
protected:
    SpeechOfTheView() {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
    }

    void SetUp() override {
        startWindow();
        form->activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == form.get(); }));
        view = openBalanceWindow(form.get(), true);
        view->controls->damping->setValue(0);
        view->controls->settleTime->setValue(MostSettleSeconds);  // no settled mark comes
        view->activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == view; }));
        ASSERT_TRUE(waitFor([this] { return view->bar->hasFocus(); }));
    }

    ~SpeechOfTheView() override { form.reset(); }

    // Takes what has come until now.
    void take() {
        while (std::optional<AtspiEvent> event = Listener->next(std::chrono::milliseconds(0))) {
            events.push_back(*event);
        }
    }

    // Streams a reading at about 50 a second, the event loop running, until an event matches.
    bool streamUntil(int left, int right, const std::function<bool(const AtspiEvent&)>& wanted) {
        std::size_t from = events.size();
        return waitFor(
            [&] {
                instrument->sendRaw(sim::formatSentence({left, right, 25.3, 12.6, 850}) + "\r\n");
                QTest::qWait(20);
                take();
                return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                                   wanted);
            },
            PatienceMs);
    }

    bool until(const std::function<bool(const AtspiEvent&)>& wanted) {
        std::size_t from = events.size();
        return waitFor(
            [&] {
                take();
                return std::any_of(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(),
                                   wanted);
            },
            PatienceMs);
    }

    // The notifications said among the events from first to before end.
    std::vector<std::string> notifications(std::size_t first, std::size_t end) const {
        std::vector<std::string> said;
        for (std::size_t i = first; i < end; ++i) {
            if (isNotification(events[i])) {
                said.push_back(events[i].name);
            }
        }
        return said;
    }

    static std::function<bool(const AtspiEvent&)> notificationStartingWith(std::string start) {
        return
            [start](const AtspiEvent& e) { return isNotification(e) && e.name.starts_with(start); };
    }

    // A session: the state changes, the difference changes within a state, the keys, the Tab
    // cycle and a list's choice. Each step waits for what it makes said.
    void playSession() {
        ASSERT_TRUE(streamUntil(52000, 51800, notificationStartingWith(WithinToleranceText)))
            << described(events);
        ASSERT_TRUE(streamUntil(53000, 51500, notificationStartingWith(OutOfToleranceText)))
            << described(events);
        outSaidAt = events.size();
        for (int left : {53100, 53300, 53200, 53400}) {  // out all the time
            for (int i = 0; i < 10; ++i) {
                instrument->sendRaw(sim::formatSentence({left, 51500, 25.3, 12.6, 850}) + "\r\n");
                QTest::qWait(20);
            }
        }
        ASSERT_TRUE(streamUntil(52000, 52000, notificationStartingWith(WithinToleranceText)));
        backWithinAt = events.size();
        for (auto [key, said] :
             std::initializer_list<std::pair<Qt::Key, const char*>>{{Qt::Key_R, ResetDoneText},
                                                                    {Qt::Key_Space, PausedSaidText},
                                                                    {Qt::Key_Space, ResumedText},
                                                                    {Qt::Key_F11, FullScreenText},
                                                                    {Qt::Key_F11, WindowedText}}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            ASSERT_TRUE(until(notificationStartingWith(said))) << said << "\n" << described(events);
        }
        // The readings go on while the focus leaves the bar and comes back, so that the state
        // stays within the band.
        QTest::keyClick(view->bar, Qt::Key_Tab);
        ASSERT_TRUE(streamUntil(52000, 52000, [](const AtspiEvent& e) {
            return e.type == "focus:" && e.name != "sloupec vyvážení";
        }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_TRUE(streamUntil(52000, 52000, [](const AtspiEvent& e) {
            return e.type == "focus:" && e.name == "sloupec vyvážení";
        })) << described(events);
        barRefocused = std::find_if(events.rbegin(), events.rend(),
                                    [](const AtspiEvent& e) {
                                        return e.type == "focus:" && e.name == "sloupec vyvážení";
                                    })
                           .base() -
                       events.begin() - 1;
        view->controls->span->setFocus();
        ASSERT_TRUE(until([](const AtspiEvent& e) {
            return e.type == "focus:" && e.role == "combo box";
        })) << described(events);
        QTest::keyClick(view->controls->span, Qt::Key_Down);
        ASSERT_TRUE(until(notificationStartingWith("60 s"))) << described(events);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
    BalanceWindow* view = nullptr;
    std::vector<AtspiEvent> events;
    std::size_t outSaidAt = 0;
    std::size_t backWithinAt = 0;
    std::ptrdiff_t barRefocused = 0;
};

// On the bus: the focused bar reads its name and the state as its description and text; each
// change of state is a notification with the state in words, a change of the difference alone is
// none; the keys are told in words; the bar comes back by Shift+Tab; a list reads its choice,
// and its new choice is told.
TEST_F(SpeechOfTheView, TheBusCarriesTheStateTheKeysAndTheChoices) {
    playSession();
    if (HasFatalFailure()) {
        return;
    }
    std::vector<std::string> states;
    for (const std::string& said : notifications(0, events.size())) {
        if (said.find(" kPa, ") != std::string::npos) {
            states.push_back(said);
        }
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        EXPECT_NE(stateWords(states[i]), stateWords(states[i - 1]))
            << "a change of the difference alone was said:\n"
            << joined(states);
    }
    std::vector<std::string> whileOut = notifications(outSaidAt - 1, backWithinAt);
    ASSERT_EQ(whileOut.size(), 2u) << "the readings out of the band were said:\n"
                                   << joined(whileOut) << described(events);
    EXPECT_EQ(whileOut.front(), std::string(OutOfToleranceText) + ", 1.50 kPa, výš L");
    EXPECT_EQ(whileOut.back(), std::string(WithinToleranceText) + ", 0.00 kPa, vyrovnáno");
    const AtspiEvent& refocused = events[static_cast<std::size_t>(barRefocused)];
    EXPECT_EQ(refocused.role, "filler");
    const std::string within = std::string(WithinToleranceText) + ", 0.00 kPa, vyrovnáno";
    EXPECT_EQ(refocused.description, within);
    EXPECT_EQ(refocused.shownText, within);
    auto combo = std::find_if(events.begin(), events.end(), [](const AtspiEvent& e) {
        return e.type == "focus:" && e.role == "combo box";
    });
    ASSERT_NE(combo, events.end());
    EXPECT_EQ(combo->name, "30 s");
    EXPECT_EQ(combo->description, "30 s");
}

}  // namespace

int main(int argc, char** argv) {
    return runTestsOnAnAccessibilityBus(
        argc, argv,
        {"object:state-changed:showing", "focus:", "object:property-change:accessible-description"},
        Listener);
}
