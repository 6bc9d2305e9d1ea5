/*
 * Checks the conversions between text and numbers in tables of cases: whole numbers and decimals
 * read from text, and numbers written as the read-outs show them. The two readers take a text as a
 * whole or give nothing, so a bad character never leaves a partial value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/conversions.h"

namespace {

struct IntegerCase {
    const char* name;
    std::string text;
    std::optional<int32_t> expected;
};

// Spaces may lead but not trail. A sign comes before the hexadecimal prefix, so "-$10" is -16.
// Decimal digits must fit the signed range, while hexadecimal ones may fill all 32 bits and are
// taken as two's complement: "$FFFFFFFF" is -1.
TEST(IntegerFromText, FollowsTheInstrumentsNumberRules) {
    const IntegerCase cases[] = {
        {"plain", "1234", 1234},
        {"two leading spaces", "  1234", 1234},
        {"negative with zeros", "-00123", -123},
        {"leading zeros", "001234", 1234},
        {"plus sign", "+5", 5},
        {"largest", "2147483647", INT32_MAX},
        {"smallest", "-2147483648", INT32_MIN},
        {"one past largest", "2147483648", std::nullopt},
        {"one past smallest", "-2147483649", std::nullopt},
        {"dollar hex", "$1F", 31},
        {"x hex", "x1f", 31},
        {"X hex", "X10", 16},
        {"0x hex", "0xff", 255},
        {"0X hex", "0XFF", 255},
        {"negative hex", "-$10", -16},
        {"hex uses all 32 bits", "$FFFFFFFF", -1},
        {"hex beyond 32 bits", "$100000000", std::nullopt},
        {"hex prefix alone", "$", std::nullopt},
        {"bad hex digit", "$1G", std::nullopt},
        {"trailing spaces", "1234  ", std::nullopt},
        {"space inside", "12 34", std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces only", "      ", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"space after sign", "- 5", std::nullopt},
        {"letters", "abc", std::nullopt},
        {"decimal point", "12.5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integerFromText(c.text), c.expected) << c.name << ": \"" << c.text << '"';
    }
}

struct DecimalCase {
    const char* name;
    std::string text;
    std::optional<double> expected;
};

// Spaces may stand on both sides here, unlike with whole numbers. The words and the hexadecimal
// form that strtod would take are refused, and so is a value too large for a double, rather than
// becoming infinity.
TEST(DecimalFromText, AcceptsSpacesSignDigitsAndExponent) {
    const DecimalCase cases[] = {
        {"temperature with space", " 25.3", 25.3},
        {"voltage", "12.6", 12.6},
        {"integer", " 1234", 1234.0},
        {"negative", "-0.04", -0.04},
        {"plus sign", "+1.5", 1.5},
        {"trailing spaces", "12.6 ", 12.6},
        {"leading point", ".5", 0.5},
        {"trailing point", "5.", 5.0},
        {"exponent", "1e3", 1000.0},
        {"signed exponent", "25E-1", 2.5},
        {"comma is no separator", "12,6", std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces only", "     ", std::nullopt},
        {"point alone", ".", std::nullopt},
        {"space inside", "12 .6", std::nullopt},
        {"exponent without digits", "1e", std::nullopt},
        {"infinity word", "inf", std::nullopt},
        {"not a number word", "nan", std::nullopt},
        {"hexadecimal", "0x1p3", std::nullopt},
        {"overflow", "1e999", std::nullopt},
        {"two signs", "--1", std::nullopt},
    };
    for (const auto& c : cases) {
        // The comparison is exact: the conversion has to give the very double that the literal in
        // the table has.
        EXPECT_EQ(decimalFromText(c.text), c.expected) << c.name << ": \"" << c.text << '"';
    }
}

struct NumberTextCase {
    const char* name;
    double value;
    // The most digits the integer part may have before the scientific form is used, and the most
    // its mantissa keeps: 1234 gives "1,234.0" with 4 but "1.23E3" with 3.
    int significant;
    // A string and not a single character, since a locale's separator may take several bytes in
    // UTF-8; empty means no grouping.
    std::string separator;
    std::string expected;
};

TEST(NumberText, RoundsAndFormatsLikeTheReadOuts) {
    const NumberTextCase cases[] = {
        {"temperature", 25.37, 4, ",", "25.4"},
        {"tie goes away from zero", 25.25, 4, ",", "25.3"},
        {"carry into a new digit", 999.96, 4, ",", "1,000.0"},
        {"grouped thousands", 1234, 4, ",", "1,234.0"},
        {"no separator in the C locale", 1234, 4, "", "1234.0"},
        {"multi-byte separator", 1234, 4, "\xE2\x80\xAF",
         "1\xE2\x80\xAF"
         "234.0"},
        {"zero", 0, 4, ",", "0.0"},
        {"negative zero", -0.0, 4, ",", "0.0"},
        {"small negative rounds to unsigned zero", -0.04, 4, ",", "0.0"},
        {"half of the last decimal rounds up", 0.05, 4, ",", "0.1"},
        {"below half of the last decimal", 0.04, 4, ",", "0.0"},
        {"far below one decimal", 0.0004, 4, ",", "0.0"},
        {"scientific above four digits", 12345, 4, ",", "1.235E4"},
        {"scientific drops trailing zeros", 10000, 4, ",", "1E4"},
        {"negative scientific", -12345, 4, ",", "-1.235E4"},
        {"voltage", 12.6, 3, ",", "12.6"},
        {"voltage rounds", 9.87, 3, ",", "9.9"},
        {"voltage carries", 99.96, 3, ",", "100.0"},
        {"voltage scientific", 1234, 3, ",", "1.23E3"},
        {"negative temperature", -12.34, 4, ",", "-12.3"},
        {"integer part of three digits", 123.45, 4, ",", "123.5"},
        {"below one", 0.5, 4, ",", "0.5"},
        {"large scientific", 1.5e20, 4, ",", "1.5E20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText(c.value, c.significant, 1, {c.separator}), c.expected) << c.name;
    }
}

}  // namespace
