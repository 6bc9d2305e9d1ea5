/*
 * Checks the text side of a telemetry sentence without a link or a window: which lines are
 * accepted, which ones tell the port search that an instrument is there, and how five fields are
 * read from fixed columns. Acceptance and conversion are separate steps, so an accepted line can
 * still be dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/sentence.h"

namespace {

// A sentence of exactly 51 characters with the given fields in their columns.
std::string sentence(const std::string& left, const std::string& right, const std::string& temp,
                     const std::string& volt, const std::string& rpm) {
    return "$ZWQVY," + left + ",      ," + right + ",      ," + temp + "," + volt + "," + rpm;
}

const std::string Valid = sentence("  1000", "  1250", " 25.3", "12.6", "  850");

TEST(TelemetrySentence, AcceptanceLooksAtLengthDollarAndTag) {
    // The table is cut from Valid, so its length is made sure of first: only with 51 is substr(0,
    // 50) exactly one character short.
    ASSERT_EQ(Valid.size(), 51u);
    struct Case {
        const char* name;
        std::string line;
        bool accepted;
    } cases[] = {
        {"fifty-one characters", Valid, true},
        {"longer line", Valid + "*7F tail", true},
        {"fifty characters is too short", Valid.substr(0, 50), false},
        {"lower-case tag", "$zwqvy" + Valid.substr(6), false},
        {"no dollar first", "#" + Valid.substr(1), false},
        {"other tag", "$ZWQVX" + Valid.substr(6), false},
        {"empty", "", false},
        {"reply ok", "ok", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTelemetrySentence(c.line), c.accepted) << c.name;
    }
}

TEST(TelemetrySentence, PortSearchNeedsOnlySixCharactersAndTheTag) {
    // The first character is not looked at: X stands where a sentence has its dollar.
    EXPECT_TRUE(showsInstrument("XZWQVY"));
    EXPECT_TRUE(showsInstrument(Valid));
    EXPECT_FALSE(showsInstrument("XZWQV"));
    EXPECT_FALSE(showsInstrument("XzWQVY"));
    EXPECT_FALSE(showsInstrument(""));
}

TEST(TelemetrySentence, DecodesTheFiveFieldsFromTheirColumns) {
    auto reading = decodeSentence(sentence("  1000", "  1250", " 25.3", "12.6", "  850"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->pressureLeft, 1000);
    EXPECT_EQ(reading->pressureRight, 1250);
    EXPECT_DOUBLE_EQ(reading->temperature, 25.3);
    EXPECT_DOUBLE_EQ(reading->voltage, 12.6);
    EXPECT_EQ(reading->rpm, 850);

    // A $ marks hexadecimal: $3E8 is 768 + 224 + 8 = 1000. Blanks before a number and leading
    // zeros are allowed.
    auto hex = decodeSentence(sentence("  $3E8", "-00123", "-0.04", "9.87", "$1F40"));
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->pressureLeft, 1000);
    EXPECT_EQ(hex->pressureRight, -123);
    EXPECT_EQ(hex->rpm, 8000);
}

// Each line has one bad field: a blank inside, nothing but blanks, a decimal comma in two of them,
// and blanks after the number, though blanks before it are fine.
TEST(TelemetrySentence, AnyFieldThatDoesNotConvertDropsTheSentence) {
    const std::string bad[] = {
        sentence("  10 0", "  1250", " 25.3", "12.6", "  850"),
        sentence("  1000", "      ", " 25.3", "12.6", "  850"),
        sentence("  1000", "  1250", " 25,3", "12.6", "  850"),
        sentence("  1000", "  1250", " 25.3", "12,6", "  850"),
        sentence("  1000", "  1250", " 25.3", "12.6", "850  "),
    };
    for (const auto& line : bad) {
        EXPECT_FALSE(decodeSentence(line)) << line;
    }
}

}  // namespace
