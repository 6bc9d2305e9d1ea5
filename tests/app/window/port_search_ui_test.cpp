/*
 * Presses the search button of a real window and checks the log lines it adds, the port left in
 * the global PortName and the state of the buttons. The fixture first links COM1 to COM10 to a
 * path that is not there; a test then puts simulators on chosen names with placeInstrument(),
 * starts the window and calls search(). The search runs inside the click, so its lines can be read
 * as soon as the click returns. Tests that find an instrument may also wait for a reading, which
 * shows that receiving goes on from the new port.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/core/settings.h"
#include "tests/support/window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every COM name of the search is linked to a device that does not exist, unless a test
// places an instrument on it.
class PortSearchTest : public ::testing::Test, public WindowFixture {
protected:
    PortSearchTest() {
        for (int n = 1; n <= 10; ++n) {
            config.linkPort("COM" + std::to_string(n), workDir / "absent");
        }
    }

    sim::InstrumentSim& placeInstrument(const std::string& comName, sim::Options options = {}) {
        // The vector holds pointers, so the reference returned here stays valid when a later call
        // adds another simulator. They live until the fixture is destroyed.
        instruments.push_back(std::make_unique<sim::InstrumentSim>(options));
        instruments.back()->linkAs(config.path(), comName);
        return *instruments.back();
    }

    // The log lines the search added.
    QStringList search() {
        int before = logLines().size();
        QTest::mouseClick(form->Tl_hledat_port, Qt::LeftButton);
        return logLines().mid(before);
    }

    void expectButtonsEnabled() {
        for (QPushButton* button : {form->Tl_kalibrace_nuly, form->Tl_reset, form->Tl_nastavit,
                                    form->Tl_cist, form->Tl_hledat_port}) {
            EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        }
    }

    std::vector<std::unique_ptr<sim::InstrumentSim>> instruments;
};

TEST_F(PortSearchTest, FindsTheInstrumentOnCom3AndTakesItsPort) {
    placeInstrument("COM3");
    startWindow();
    EXPECT_EQ(search(), (QStringList{"hledam ....", "COM1 ...", "COM2 ...", "COM3 ...",
                                     "zarizeni nalezeno na portu COM3"}));
    EXPECT_EQ(PortName, "COM3");
    expectButtonsEnabled();
    // The read-out leaves "- " once a sentence has been decoded, so this proves the port is in use
    // again and not just named.
    EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->text() != "- "; }));
}

TEST_F(PortSearchTest, FindsTheInstrumentOnCom10) {
    placeInstrument("COM10");
    startWindow();
    QStringList lines = search();
    // One opening line, ten port lines and the result make 12.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.last(), "zarizeni nalezeno na portu COM10");
    EXPECT_EQ(PortName, "COM10");
    EXPECT_TRUE(form->close());
    // Seven bytes are "COM10" with its CR LF; the rest of the settings file is not compared.
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt").substr(0, 7), "COM10\r\n");
}

// A USB adapter often gets a port above COM10: the system's higher ports come after the ten, in
// number order, and the one found is kept across a restart.
TEST_F(PortSearchTest, FindsTheInstrumentOnAHigherPortTheSystemHasAfterTheFirstTen) {
    sim::Options quiet;
    quiet.silent = true;
    placeInstrument("COM15");
    // Placed after COM15 on purpose of the check below: the expected order 12, 15 then cannot come
    // from the order of linking. COM11, COM13 and COM14 have no link and must not be listed.
    placeInstrument("COM12", quiet);  // another device, say a modem
    startWindow();
    QStringList expected{"hledam ...."};
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15}) {
        expected << QString("COM%1 ...").arg(n);
    }
    expected << "zarizeni nalezeno na portu COM15";
    EXPECT_EQ(search(), expected);
    EXPECT_EQ(PortName, "COM15");
    EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->text() != "- "; }));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFileBytes(workDir / "QVconfig.txt").substr(0, 7), "COM15\r\n");
    form.reset();
    startWindow();
    EXPECT_EQ(PortName, "COM15");
    EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->text() != "- "; }));
}

// The line settings are those of the pty, read on the Linux side: not under wine.
#ifndef _WIN32
TEST_F(PortSearchTest, APortTriedAndNotKeptGetsItsLineSettingsBack) {
    sim::Options quiet;
    quiet.rate = 0;
    // COM1 is tried before COM3, so the search has to open this device and leave it again.
    sim::InstrumentSim& other = placeInstrument("COM1", quiet);  // another device, say a modem
    setLineSettings(other.devicePath(), unusualLineSettings(other.devicePath()));
    const termios theirs = lineSettingsOf(other.devicePath());  // as far as a pty takes them
    placeInstrument("COM3");
    startWindow();
    EXPECT_EQ(search().last(), "zarizeni nalezeno na portu COM3");
    termios now = lineSettingsOf(other.devicePath());
    EXPECT_EQ(cfgetospeed(&now), cfgetospeed(&theirs));
    EXPECT_EQ(now.c_cflag, theirs.c_cflag);
    EXPECT_EQ(now.c_iflag, theirs.c_iflag);
    EXPECT_EQ(now.c_lflag, theirs.c_lflag);
}
#endif

TEST_F(PortSearchTest, FindsTheInstrumentOnThePortAlreadyConfigured) {
    placeInstrument("COM2");
    startWindow();
    // COM2 is the port the window starts with, as the next test shows, so here the search meets
    // the port already in use.
    EXPECT_EQ(search().last(), "zarizeni nalezeno na portu COM2");
    EXPECT_EQ(PortName, "COM2");
}

TEST_F(PortSearchTest, NothingFoundLeavesThePortNameAndEnablesTheButtons) {
    startWindow();
    QStringList expected{"hledam ...."};
    for (int n = 1; n <= 10; ++n) {
        expected << QString("COM%1 ...").arg(n);
    }
    expected << "zarizeni nenalezeno";
    EXPECT_EQ(search(), expected);
    EXPECT_EQ(PortName, "COM2");
    expectButtonsEnabled();
}

TEST_F(PortSearchTest, AnyLineWithTheTagInColumnsTwoToSixCounts) {
    sim::Options quiet;
    quiet.rate = 0;
    sim::InstrumentSim& device = placeInstrument("COM1", quiet);
    std::atomic<bool> stop{false};
    std::thread talker([&] {
        while (!stop) {
            // The X stands in column 1 where a sentence has "$"; ZWQVY fills columns 2 to 6. The
            // line carries no readings at all, yet the search has to accept it.
            device.sendRaw("XZWQVY\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    startWindow();
    EXPECT_EQ(search().last(), "zarizeni nalezeno na portu COM1");
    // The thread uses the local flag and the simulator, and destroying a joinable std::thread ends
    // the program, so it is stopped and joined before the test returns.
    stop = true;
    talker.join();
}

TEST_F(PortSearchTest, EndlessBytesWithoutCrLfDoNotHoldTheSearchForEver) {
    sim::Options endless;
    endless.unterminated = true;
    endless.rate = -1;
    placeInstrument("COM1", endless);
    placeInstrument("COM4");
    startWindow();
    auto start = Clock::now();
    EXPECT_EQ(search().last(), "zarizeni nalezeno na portu COM4");
    // The limit covers all four ports tried, COM1 with its endless line included.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(40));
    expectButtonsEnabled();
}

}  // namespace
