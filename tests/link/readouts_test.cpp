/*
 * Sends lines from a simulated instrument and checks the six read-outs of the window. The
 * simulator streams nothing itself, so what is shown comes from the lines a test passes to
 * sendRaw. The texts change some time after a line is sent, which is why the tests wait for them.
 * After about a second without a sentence the read-outs go blank, while the readings, such as
 * PressureLeft, keep their values.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <array>
#include <chrono>
#include <thread>

#include "link/number_format.h"
#include "link/readings.h"
#include "tests/support/window_fixture.h"

namespace {

// Does no padding: the caller gives 6 characters for a pressure, 5 for the temperature, 4 for the
// voltage and 5 for the speed, which makes 51 in all.
std::string sentence(const std::string& left, const std::string& right, const std::string& temp,
                     const std::string& volt, const std::string& rpm) {
    return "$ZWQVY," + left + ",      ," + right + ",      ," + temp + "," + volt + "," + rpm;
}

class ReadoutsTest : public ::testing::Test, public WindowFixture {
protected:
    ReadoutsTest() {
        sim::Options quiet;
        quiet.rate = 0;
        instrument = std::make_unique<sim::InstrumentSim>(quiet);
        instrument->linkAs(config.path(), "COM2");
        startWindow();
    }

    std::array<QString, 6> texts() const {
        return {form->St_tlak_l->text(), form->St_tlak_r->text(),  form->St_tlak_dif->text(),
                form->St_otacky->text(), form->St_teplota->text(), form->St_napeti->text()};
    }

    // Sends a line and waits until the read-outs change.
    bool showsAfter(const std::string& line) {
        // A line that leaves all six texts as they are would time out, so lines sent in a row must
        // differ in some read-out.
        auto before = texts();
        instrument->sendRaw(line + "\r\n");
        return waitFor([&] { return texts() != before; }, 5000);
    }

    std::unique_ptr<sim::InstrumentSim> instrument;
};

struct ReadoutCase {
    const char* name;
    std::string line;
    // In the order of texts(), as the two are compared by index.
    std::array<const char*, 6> expected;
};

TEST_F(ReadoutsTest, ShowsEachFieldWithItsUnit) {
    // Fixed here so that the result does not hang on the machine's locale. It shows in the
    // temperature, 1,234.0, but not in the pressures: 101325 stays ungrouped.
    NumberFormat.thousandsSeparator = ",";
    // A $ marks a hexadecimal number: $3E8 is 1000, so the difference is -123 - 1000 = -1123. In
    // scientific form a temperature keeps four digits and a voltage three, so 12345 gives 1.235E4
    // and 1234 gives 1.23E3.
    const ReadoutCase cases[] = {
        {"pressures and their difference",
         sentence("  1000", "  1250", " 25.3", "12.6", "  850"),
         {"1000 Pa", "1250 Pa", "-250 Pa", "850 rpm", "25.3 °C", "12.6 V"}},
        {"ties round away from zero",
         sentence("101325", " 99000", "25.25", "9.87", " 6000"),
         {"101325 Pa", "99000 Pa", "2325 Pa", "6000 rpm", "25.3 °C", "9.9 V"}},
        {"thousands and scientific",
         sentence("-00123", "  $3E8", " 1234", "1234", "$1F40"),
         {"-123 Pa", "1000 Pa", "-1123 Pa", "8000 rpm", "1,234.0 °C", "1.23E3 V"}},
        {"small negative and large",
         sentence("     0", "     0", "-0.04", " 0.0", "    0"),
         {"0 Pa", "0 Pa", "0 Pa", "0 rpm", "0.0 °C", "0.0 V"}},
        {"scientific temperature",
         sentence("     1", "     2", "12345", "14.5", "  800"),
         {"1 Pa", "2 Pa", "-1 Pa", "800 rpm", "1.235E4 °C", "14.5 V"}},
        {"longer line",
         sentence("  1001", "  1250", " 25.3", "12.6", "  850") + "*CS",
         {"1001 Pa", "1250 Pa", "-249 Pa", "850 rpm", "25.3 °C", "12.6 V"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showsAfter(c.line));
        auto shown = texts();
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(shown[i], QString::fromUtf8(c.expected[i])) << i;
        }
    }
}

TEST_F(ReadoutsTest, AFastBurstEndsShowingItsLastSentence) {
    std::string burst;
    // The left pressure ends at 2049, so the last difference is 2049 - 1250 = 799.
    for (int left = 2000; left < 2050; ++left) {
        burst += sentence("  " + std::to_string(left), "  1250", " 25.3", "12.6", "  850") + "\r\n";
    }
    instrument->sendRaw(burst);
    EXPECT_TRUE(waitFor([this] { return form->St_tlak_l->text() == "2049 Pa"; }, 5000));
    EXPECT_EQ(PressureLeft, 2049);
    QTest::qWait(50);
    EXPECT_EQ(form->St_tlak_l->text(), "2049 Pa") << "no older text comes after the last";
    EXPECT_EQ(form->St_tlak_dif->text(), "799 Pa");
}

TEST_F(ReadoutsTest, IgnoresLinesThatAreNoSentence) {
    PressureLeft = -1;
    std::string valid = sentence("  1000", "  1250", " 25.3", "12.6", "  850");
    // The first is one character short of a full sentence, the next two start wrongly, and the
    // last has a letter in a number.
    const std::string ignored[] = {
        valid.substr(0, 50),
        "$zwqvy" + valid.substr(6),
        "#" + valid.substr(1),
        sentence("  1x00", "  1250", " 25.3", "12.6", "  850"),
    };
    for (const auto& line : ignored) {
        instrument->sendRaw(line + "\r\n");
    }
    // There is no change to wait for, so a fixed time has to do. It stays below the second after
    // which the read-outs go blank, or a line wrongly shown could be gone again.
    QTest::qWait(700);
    for (const QString& text : texts()) {
        EXPECT_EQ(text, "- ");
    }
    EXPECT_EQ(PressureLeft, -1);
}

TEST_F(ReadoutsTest, BlankAfterASecondOfSilenceAndBackWithTheNextSentence) {
    ASSERT_TRUE(showsAfter(sentence("  1000", "  1250", " 25.3", "12.6", "  850")));
    auto silentSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor([&] { return form->St_tlak_l->text() == "- "; }, 5000));
    // A little under a second, because the clock was read only after the sentence had been shown.
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, std::chrono::milliseconds(900));
    for (const QString& text : texts()) {
        EXPECT_EQ(text, "- ");
    }
    EXPECT_EQ(PressureLeft, 1000) << "the watchdog leaves the readings";
    ASSERT_TRUE(showsAfter(sentence("  1100", "  1250", " 25.3", "12.6", "  850")));
    auto shown = texts();
    EXPECT_EQ(shown[0], "1100 Pa");
    EXPECT_EQ(shown[5], "12.6 V");
}

}  // namespace
