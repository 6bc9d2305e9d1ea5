// The hold of an exchange: the clicks and keys given while it holds the window are discarded,
// not handled afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <thread>

#include "tests/support/platform_input.h"
#include "tests/support/window_fixture.h"

namespace {

std::size_t timesSent(const std::string& sent, const std::string& command) {
    std::size_t count = 0;
    for (std::size_t at = sent.find(command); at != std::string::npos;
         at = sent.find(command, at + 1)) {
        ++count;
    }
    return count;
}

// An instrument that streams nothing and leaves "$CA" unanswered until told to answer.
class HoldTest : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->setResponder([this](const std::string& command) {
            if (command == "$P?") {
                return std::string("pn=025\r\n");
            }
            return calibrationAnswered ? std::string("ok\r\n") : std::string();
        });
        instrument->linkAs(config.path(), "COM2");
        startWindow();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::size_t calibrations() const { return timesSent(instrument->received(), "$CA"); }
    QPoint calibrationButtonCentre() const { return form->Tl_kalibrace_nuly->rect().center(); }
    // The window takes input in the order it is given: once a click given now has focused the
    // averaging-window field, everything given before it has been handled or discarded.
    bool inputGivenSoFarTaken() {
        input.queueMouseClick(form->Ed_pn, form->Ed_pn->rect().center());
        return waitFor([&] { return form->Ed_pn->hasFocus(); });
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
    std::atomic<bool> calibrationAnswered{false};
    PlatformInput input;
};

TEST_F(HoldTest, ClicksAndKeysDuringASilentCalibrationAreDiscarded) {
    ScopedCalibrationReplyWait shorter(1500);  // a hold of 4.5 s
    std::atomic<bool> queuedDuringHold{false};
    const QPoint centre = calibrationButtonCentre();
    // The impatient user: once "$CA" has gone out, three more clicks and three presses of Space
    // on the focused button, queued by the window system while the calibration holds the window.
    std::thread impatient([&] {
        if (!instrument->waitReceived(instrument->received().size() + 3, 20000)) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            input.queueMouseClick(form->Tl_kalibrace_nuly, centre);
            input.queueKeyClick(form->Tl_kalibrace_nuly, Qt::Key_Space);
        }
        queuedDuringHold = calibrations() == 1;
    });
    QTest::mouseClick(form->Tl_kalibrace_nuly, Qt::LeftButton);  // held by the calibration
    impatient.join();
    ASSERT_TRUE(queuedDuringHold);
    ASSERT_TRUE(form->Tl_kalibrace_nuly->hasFocus()) << "Space goes to the button";
    ASSERT_TRUE(inputGivenSoFarTaken());
    EXPECT_EQ(calibrations(), 1u);
    EXPECT_EQ(logLines().filter("kalibrace").size(), 1);
    EXPECT_EQ(logLines().last(), "chyba - kalibrace nuly neprobehla");

    // The same input given after the hold is handled.
    calibrationAnswered = true;
    input.queueMouseClick(form->Tl_kalibrace_nuly, calibrationButtonCentre());
    EXPECT_TRUE(waitFor([&] { return calibrations() == 2; }));
    input.queueKeyClick(form->Tl_kalibrace_nuly, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return calibrations() == 3; }));
    EXPECT_EQ(logLines().last(), "kalibrace nuly probehla uspesne");
}

// The second click of a double click on "Hledat port" is queued behind the first, which the
// search then holds.
TEST_F(HoldTest, TheSecondClickOfADoubleClickOnThePortSearchIsDiscarded) {
    input.queueMouseClick(form->Tl_hledat_port, form->Tl_hledat_port->rect().center());
    QTest::mouseClick(form->Tl_hledat_port, Qt::LeftButton);
    ASSERT_TRUE(inputGivenSoFarTaken());
    EXPECT_EQ(logLines().filter("hledam ....").size(), 1);
    EXPECT_TRUE(logLines().contains("zarizeni nenalezeno"));
}

}  // namespace
