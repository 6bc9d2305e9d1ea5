/*
 * `wholeNumber` is checked through tables of texts, one table each for a signed, an unsigned and a
 * floating type. A text must be a number from its first character to its last; otherwise the
 * result is an empty optional, which differs from a result of 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "tools/whole_number.h"

namespace {

TEST(WholeNumber, TakesAWholeTextOfDigits) {
    // The limits are tested from both sides: 2147483647 is taken and 2147483648 is not. The last
    // row views two characters of "123" and must give 12, so the view's length decides where the
    // text ends, not a terminating zero.
    const struct {
        const char* name;
        std::string_view text;
        std::optional<int32_t> value;
    } cases[] = {
        {"digits", "51234", 51234},
        {"a minus sign", "-800", -800},
        {"zero", "0", 0},
        {"leading zeros", "007", 7},
        {"the largest", "2147483647", std::numeric_limits<int32_t>::max()},
        {"the smallest", "-2147483648", std::numeric_limits<int32_t>::min()},
        {"one past the largest", "2147483648", std::nullopt},
        {"an empty text", "", std::nullopt},
        {"a plus sign", "+5", std::nullopt},
        {"a space before", " 5", std::nullopt},
        {"a space after", "5 ", std::nullopt},
        {"a decimal point", "5.0", std::nullopt},
        {"a letter after", "5x", std::nullopt},
        {"a lone minus sign", "-", std::nullopt},
        {"a byte after the text's end is not read", std::string_view("123", 2), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An expected `nullopt` equals only an empty result, so a refused text cannot pass by
        // giving some number.
        EXPECT_EQ(wholeNumber<int32_t>(c.text), c.value);
    }
}

TEST(WholeNumber, TakesNoSignForAnUnsignedNumber) {
    // "-1" must be refused and not wrap round to 4294967295, which is a valid value of this type.
    const struct {
        const char* name;
        std::string_view text;
        std::optional<uint32_t> value;
    } cases[] = {
        {"digits", "4294967295", std::numeric_limits<uint32_t>::max()},
        {"one past the largest", "4294967296", std::nullopt},
        {"a minus sign", "-1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wholeNumber<uint32_t>(c.text), c.value);
    }
}

TEST(WholeNumber, TakesADecimalInEveryFormOfTheGrammar) {
    // A fraction needs no leading digit, and an exponent and "inf" are taken. The decimal
    // separator is the point alone, so "1,5" is refused and not cut to 1.
    const struct {
        const char* name;
        std::string_view text;
        std::optional<double> value;
    } cases[] = {
        {"digits", "240", 240},
        {"decimals", "87.5", 87.5},
        {"a minus sign", "-800.25", -800.25},
        {"no digit before the point", ".5", 0.5},
        {"an exponent", "1e3", 1000},
        {"infinity", "inf", std::numeric_limits<double>::infinity()},
        {"an empty text", "", std::nullopt},
        {"a plus sign", "+1.5", std::nullopt},
        {"a decimal comma", "1,5", std::nullopt},
        {"a unit after", "240 Pa", std::nullopt},
        {"a space before", " 1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wholeNumber<double>(c.text), c.value);
    }
}

}  // namespace
