// What a screen reader receives of the program's announcements: the real window on an X display
// of its own (xcb), with accessibility on, and a listener on an AT-SPI bus of the test's own, as
// an assistive tool listens. The events are the ones the toolkit's AT-SPI bridge sends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "app/window/balance_entry.h"
#include "app/window/confirmation_panels.h"
#include "balance/model/balance_model.h"
#include "balance/model/balance_text.h"
#include "balance/view/balance_window.h"
#include "tests/support/accessibility_bus.h"
#include "tests/support/bus_test_main.h"
#include "tests/support/window_fixture.h"
#include "tools/instrument_sim.h"

namespace {

AtspiListener* Listener = nullptr;

// Everything the listener has received until now.
std::vector<AtspiEvent> receivedEvents() {
    std::vector<AtspiEvent> events;
    while (std::optional<AtspiEvent> event = Listener->next(std::chrono::milliseconds(0))) {
        events.push_back(*event);
    }
    return events;
}

std::string described(const std::vector<AtspiEvent>& events) {
    std::string text;
    for (const AtspiEvent& e : events) {
        text += e.type + " " + std::to_string(e.detail1) + " '" + e.text + "' " + e.role + " '" +
                e.name + "' in " + e.parentRole + " '" + e.parentName + "'\n";
    }
    return text;
}

// The main window on the bus, with an instrument on COM2 that sends what the test gives it.
class AnnouncementsOnTheBus : public ::testing::Test, public WindowFixture {
protected:
    AnnouncementsOnTheBus() {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
    }

    void SetUp() override {
        startWindow();
        form->activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == form.get(); }));
        receivedEvents();
    }

    ~AnnouncementsOnTheBus() override { form.reset(); }

    static std::string sentence(int left, int right) {
        return sim::formatSentence({left, right, 25.3, 12.6, 850}) + "\r\n";
    }

    // Streams the readings at about 50 a second, the event loop running, until an event matches;
    // the events up to it. Those that came after it in the same batch are kept for the next call,
    // so a mark that follows at once is not lost.
    // A bound against a hang only: the settled mark takes the damping's start and the settling
    // time of sentences, which a machine busy with the rest of the suite delivers slowly.
    static constexpr int StreamPatienceMs = 30000;

    std::vector<AtspiEvent> streamUntil(int left, int right,
                                        const std::function<bool(const AtspiEvent&)>& wanted) {
        std::vector<AtspiEvent> events;
        auto take = [&](const std::vector<AtspiEvent>& received) {
            auto hit = std::find_if(received.begin(), received.end(), wanted);
            if (hit == received.end()) {
                events.insert(events.end(), received.begin(), received.end());
                return false;
            }
            events.insert(events.end(), received.begin(), hit + 1);
            pending_.assign(hit + 1, received.end());
            return true;
        };
        if (take(std::exchange(pending_, {}))) {
            return events;
        }
        waitFor(
            [&] {
                instrument->sendRaw(sentence(left, right));
                QTest::qWait(20);
                return take(receivedEvents());
            },
            StreamPatienceMs);
        return events;
    }

    std::vector<AtspiEvent> pending_;

    // The averaging window the instrument reports when asked.
    void reportWindow(int window) {
        char reply[16];
        std::snprintf(reply, sizeof reply, "pn=%03d\r\n", window);
        std::string answer = reply;
        instrument->setResponder([answer](const std::string& command) {
            return command == "$P?" ? answer : std::string("ok\r\n");
        });
    }

    // Clicks "Spustit záznam" and gathers events while the panel asks, from inside the start's
    // wait, until one matches (or for a bound); then answers with the button.
    std::vector<AtspiEvent> whileAsked(QWidget* panel, QPushButton* answer,
                                       const std::function<bool(const AtspiEvent&)>& wanted) {
        std::vector<AtspiEvent> events;
        int shownFor = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            std::vector<AtspiEvent> received = receivedEvents();
            events.insert(events.end(), received.begin(), received.end());
            bool seen = std::any_of(events.begin(), events.end(), wanted);
            if (panel->isVisible() && (seen || ++shownFor * 20 > 15000)) {
                poll.stop();
                QTest::mouseClick(answer, Qt::LeftButton);
            }
        });
        poll.start(20);
        QTest::mouseClick(form->Tl_spustit_zaznam, Qt::LeftButton);
        return events;
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
};

// The marks change with the readings: each change reaches the bus as the replacement of the
// mark's text, and the values, which change many times a second, are not announced.
TEST_F(AnnouncementsOnTheBus, TheToleranceStateAndTheSettledMarkAreSaidWhenTheyChange) {
    QTest::keyClick(form.get(), Qt::Key_F2);
    BalanceWindow* view = openedBalanceWindow();
    ASSERT_NE(view, nullptr);
    view->controls->damping->setValue(0);
    view->controls->settleTime->setValue(LeastSettleSeconds);
    ASSERT_TRUE(waitFor([&] { return !view->toleranceMark->text().isEmpty(); }));
    const std::string withoutReading = view->toleranceMark->text().toStdString();
    ASSERT_TRUE(waitFor([&] {
        std::vector<AtspiEvent> received = receivedEvents();
        return std::any_of(received.begin(), received.end(), [&](const AtspiEvent& e) {
            return e.name == "tolerance" && e.text == withoutReading;
        });
    })) << "the state without a reading never reached the bus";
    struct Step {
        const char* name;
        int left;
        int right;
        const char* mark;  // the accessible name of the mark that changes
        std::string removed;
        std::string inserted;
    } steps[] = {
        {"a first reading within the band", 52000, 51800, "tolerance", withoutReading,
         WithinToleranceText},
        {"out of the band", 53000, 51500, "tolerance", WithinToleranceText, OutOfToleranceText},
        {"back within it", 52000, 52000, "tolerance", OutOfToleranceText, WithinToleranceText},
    };
    std::vector<AtspiEvent> all;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<AtspiEvent> events =
            streamUntil(step.left, step.right, [&](const AtspiEvent& e) {
                return e.type == "object:text-changed:insert" && e.name == step.mark &&
                       e.text == step.inserted;
            });
        std::vector<std::string> changes;
        for (const AtspiEvent& e : events) {
            bool textChange = e.type.rfind("object:text-changed", 0) == 0;
            if (textChange && e.role == "label" && e.name == step.mark) {
                changes.push_back(e.type + " " + e.text);
            }
        }
        std::vector<std::string> expected;
        if (!step.removed.empty()) {
            expected.push_back("object:text-changed:delete " + step.removed);
        }
        expected.push_back("object:text-changed:insert " + step.inserted);
        EXPECT_EQ(changes, expected) << described(events);
        all.insert(all.end(), events.begin(), events.end());
    }
    // The settled mark follows the drift, not the band: it may come and go during the steps above
    // on a slow machine. What is said of it is each change in turn, and at a steady reading it is
    // shown at last.
    auto settledChanges = [&] {
        std::vector<std::string> changes;
        for (const AtspiEvent& e : all) {
            if (e.type.rfind("object:text-changed", 0) == 0 && e.role == "label" &&
                e.name == "ustálení") {
                changes.push_back(e.type + " " + e.text);
            }
        }
        return changes;
    };
    const std::string settledShown = "object:text-changed:insert " + std::string(SettledText);
    if (settledChanges().empty() || settledChanges().back() != settledShown) {
        std::vector<AtspiEvent> events = streamUntil(52000, 52000, [&](const AtspiEvent& e) {
            return e.type == "object:text-changed:insert" && e.name == "ustálení" &&
                   e.text == SettledText;
        });
        all.insert(all.end(), events.begin(), events.end());
    }
    std::vector<std::string> changes = settledChanges();
    ASSERT_FALSE(changes.empty()) << "the settled mark never reached the bus";
    EXPECT_EQ(changes.back(), settledShown);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i], i % 2 == 0 ? settledShown
                                         : "object:text-changed:delete " + std::string(SettledText))
            << "change " << i;
    }
    for (const AtspiEvent& e : all) {
        if (e.type.rfind("object:text-changed", 0) == 0) {
            EXPECT_NE(e.name, "rozdíl L - P") << e.text;
            EXPECT_NE(e.name, "rozdíl v procentech průměru") << e.text;
        }
    }
}

// A question of the recording start shows as an alert named by its question, and the focus goes
// to its "ANO" inside it: what a screen reader reads a question from.
TEST_F(AnnouncementsOnTheBus, AQuestionShowsAsAnAlertAndTakesTheFocus) {
    struct Case {
        const char* name;
        int averagingWindow;
        bool fileExists;
        QWidget* panel;
        QPushButton* no;
        const char* question;
    } cases[] = {
        {"the window is too long", 250, false, form->Panel2, form->Tl_ne1,
         "Prům. okno je příliš dlouhé"},
        {"the file exists", 25, true, form->Panel1, form->Tl_ne, "Soubor existuje. Přepsat?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reportWindow(c.averagingWindow);
        if (c.fileExists) {
            writeFileBytes(workDir / "QVzaznam.txt", "precious\r\n");
        }
        receivedEvents();
        std::vector<AtspiEvent> events = whileAsked(c.panel, c.no, [&](const AtspiEvent& e) {
            return e.type == "focus:" && e.parentName == c.question;
        });
        if (form->Tl_zastavit_zaznam->isEnabled()) {
            QTest::mouseClick(form->Tl_zastavit_zaznam, Qt::LeftButton);
        }
        auto shown = std::find_if(events.begin(), events.end(), [&](const AtspiEvent& e) {
            return e.type == "object:state-changed:showing" && e.detail1 == 1 &&
                   e.role == "alert" && e.name == c.question;
        });
        ASSERT_NE(shown, events.end()) << described(events);
        auto focused = std::find_if(shown, events.end(), [&](const AtspiEvent& e) {
            return e.type == "focus:" && e.role == "push button" && e.name == "ANO" &&
                   e.parentRole == "alert" && e.parentName == c.question;
        });
        EXPECT_NE(focused, events.end()) << described(events);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return runTestsOnAnAccessibilityBus(argc, argv,
                                        {"object:text-changed", "object:state-changed:showing",
                                         "object:state-changed:focused", "focus:"},
                                        Listener);
}
