/*
 * Checks the conversion between UTF-8 and Windows-1250 in both directions, with samples, a table
 * of characters and a sweep over the upper half of the byte range. Neither direction is expected
 * to fail on bad input: bytes without a character become U+FFFD, and text that has no byte or is
 * not valid UTF-8 becomes question marks.
 */
#include <gtest/gtest.h>

#include <string>

#include "recording/windows1250.h"

namespace {

const std::string CzechSampleUtf8 = "Příliš žluťoučký kůň úpěl ďábelské ódy";
// The literal is split after \xE1 and \xF3 because a hex escape takes every hex digit that
// follows, and the next letters, b and d, are hex digits.
const std::string CzechSampleWindows1250 =
    "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
    "belsk\xE9 \xF3"
    "dy";

TEST(Windows1250, CzechSampleBothWays) {
    EXPECT_EQ(utf8ToWindows1250(CzechSampleUtf8), CzechSampleWindows1250);
    EXPECT_EQ(windows1250ToUtf8(CzechSampleWindows1250), CzechSampleUtf8);
}

TEST(Windows1250, AsciiUnchangedBothWays) {
    // The explicit length of 4 keeps the leading zero byte, at which a plain C string would end.
    const std::string ascii = std::string("\0\t\r\n", 4) + " #09AZaz~\x7F";
    EXPECT_EQ(utf8ToWindows1250(ascii), ascii);
    EXPECT_EQ(windows1250ToUtf8(ascii), ascii);
}

// The name is used only in failure messages, to tell which character went wrong.
struct CharacterCase {
    const char* name;
    std::string utf8;
    char byte;
};

// Characters of the upper half, typed as characters, against their bytes.
TEST(Windows1250, UpperHalfCharactersBothWays) {
    const CharacterCase cases[] = {
        {"euro sign", "€", '\x80'},      {"low double quote", "„", '\x84'},
        {"trade mark", "™", '\x99'},     {"S caron", "Š", '\x8A'},
        {"S acute", "Ś", '\x8C'},        {"T caron", "Ť", '\x8D'},
        {"Z caron", "Ž", '\x8E'},        {"Z acute", "Ź", '\x8F'},
        {"s caron", "š", '\x9A'},        {"s acute", "ś", '\x9C'},
        {"t caron", "ť", '\x9D'},        {"z caron", "ž", '\x9E'},
        {"z acute", "ź", '\x9F'},        {"no-break space", "\u00A0", '\xA0'},
        {"caron", "ˇ", '\xA1'},          {"L stroke", "Ł", '\xA3'},
        {"A ogonek", "Ą", '\xA5'},       {"S cedilla", "Ş", '\xAA'},
        {"Z dot", "Ż", '\xAF'},          {"degree sign", "°", '\xB0'},
        {"l stroke", "ł", '\xB3'},       {"a ogonek", "ą", '\xB9'},
        {"s cedilla", "ş", '\xBA'},      {"L caron", "Ľ", '\xBC'},
        {"l caron", "ľ", '\xBE'},        {"z dot", "ż", '\xBF'},
        {"R acute", "Ŕ", '\xC0'},        {"A acute", "Á", '\xC1'},
        {"A breve", "Ă", '\xC3'},        {"C caron", "Č", '\xC8'},
        {"E ogonek", "Ę", '\xCA'},       {"E caron", "Ě", '\xCC'},
        {"D caron", "Ď", '\xCF'},        {"D stroke", "Đ", '\xD0'},
        {"N caron", "Ň", '\xD2'},        {"O double acute", "Ő", '\xD5'},
        {"R caron", "Ř", '\xD8'},        {"U ring", "Ů", '\xD9'},
        {"U double acute", "Ű", '\xDB'}, {"T cedilla", "Ţ", '\xDE'},
        {"a acute", "á", '\xE1'},        {"c caron", "č", '\xE8'},
        {"e caron", "ě", '\xEC'},        {"i acute", "í", '\xED'},
        {"d caron", "ď", '\xEF'},        {"n caron", "ň", '\xF2'},
        {"r caron", "ř", '\xF8'},        {"u ring", "ů", '\xF9'},
        {"y acute", "ý", '\xFD'},        {"t cedilla", "ţ", '\xFE'},
        {"dot above", "˙", '\xFF'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1250(c.utf8), std::string(1, c.byte)) << c.name;
        EXPECT_EQ(windows1250ToUtf8(std::string(1, c.byte)), c.utf8) << c.name;
    }
}

TEST(Windows1250, EveryDefinedByteSurvivesTheRoundTrip) {
    // The counter is an int because a char could not count past 0xFF and end the loop.
    for (int value = 0x80; value <= 0xFF; ++value) {
        std::string byte(1, static_cast<char>(value));
        std::string utf8 = windows1250ToUtf8(byte);
        // Undefined bytes all turn into the same character, so they cannot be turned back and are
        // skipped here.
        if (utf8 != "\uFFFD") {
            EXPECT_EQ(utf8ToWindows1250(utf8), byte) << "byte " << value;
        }
    }
}

TEST(Windows1250, UndefinedBytesBecomeTheReplacementCharacter) {
    EXPECT_EQ(windows1250ToUtf8("\x81\x83\x88\x90\x98"), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

struct UnmappedCase {
    const char* name;
    std::string utf8;
    std::string expected;
};

TEST(Windows1250, UnmappedAndBrokenInputBecomesQuestionMarks) {
    // A valid character without a byte gives one question mark, however long its encoding. Broken
    // input gives one for each byte that fits no valid sequence: the overlong slash gives two, the
    // surrogate three, and E2 82 before a valid č gives two and then E8. A cut sequence does not
    // swallow the character after it, so C5 followed by z keeps the z.
    const UnmappedCase cases[] = {
        {"chinese character", "a中b", "a?b"},
        {"character beyond the basic plane", "😀", "?"},
        {"C1 control character", "\xC2\x85", "?"},
        {"replacement character", "\uFFFD", "?"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"cut sequence at the end", "ok\xC5", "ok?"},
        {"cut sequence before ascii", "\xC5z", "?z"},
        {"byte that never begins a sequence", "\xFF", "?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"broken then valid",
         "\xE2\x82"
         "č",
         "??\xE8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1250(c.utf8), c.expected) << c.name;
    }
}

}  // namespace
