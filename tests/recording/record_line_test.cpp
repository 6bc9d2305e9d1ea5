/*
 * Tests the functions that build the text of a recording: the header line, the note line and one
 * line per reading, each ending in "\r\n", along with the arithmetic behind two of the columns.
 * They are checked as plain functions with tables of cases. Both differences, of pressures and of
 * ticks, wrap round in 32 bits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "recording/record_line.h"

namespace {

// The size is that of the titles and their six tabs; headerLine() adds the line end, which makes
// 78 bytes.
TEST(RecordHeader, IsSevenTitlesJoinedByTabsIn76Bytes) {
    EXPECT_EQ(RecordHeader.size(), 76u);
    EXPECT_EQ(headerLine(),
              "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]"
              "\r\n");
}

struct NoteCase {
    const char* name;
    std::string note;
    std::string expected;
};

// Each line-break character becomes a space of its own, so "\r\n" gives two and "\n" gives one.
// The other bytes pass unchanged, whatever their encoding, and a note that begins with "#" gets a
// second one.
TEST(NoteLine, IsAHashThenTheNoteOnOneLine) {
    const NoteCase cases[] = {
        {"empty note", "", "#\r\n"},
        {"plain note", "motor 2, levy valec", "#motor 2, levy valec\r\n"},
        {"windows-1250 bytes kept",
         "zkou\x9A"
         "ka",
         "#zkou\x9A"
         "ka\r\n"},
        {"leading hash and tab kept", "#\tx ", "##\tx \r\n"},
        // A note pasted from several lines must not start a line gnuplot reads as data.
        {"line breaks of a pasted note become spaces", "levy\r\npravy\nzadni\rpredni",
         "#levy  pravy zadni predni\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(noteLine(c.note), c.expected) << c.name;
    }
}

// The fourth column, the difference, is no field here because recordLine works it out from left
// and right.
struct RecordCase {
    const char* name;
    uint32_t elapsedMs;
    int32_t left;
    int32_t right;
    int32_t rpm;
    double temperature;
    double voltage;
    std::string thousandsSeparator;
    std::string expected;
};

// In the first case 1234 - 1200 gives the column 34, and 23.46 is rounded to 23.5. A voltage of
// -0.04 rounds to 0.0 and must lose its minus sign. The thousands separator goes into the
// temperature but never into the integer columns, and it may be empty or longer than one byte.
TEST(RecordLine, JoinsSevenColumnsByTabs) {
    const RecordCase cases[] = {
        {"typical reading", 0, 1234, 1200, 850, 23.46, 12.6, ",",
         "0\t1234\t1200\t34\t850\t23.5\t12.6\r\n"},
        {"negative values", 1500, -250, 100, -5, -12.34, -0.04, ",",
         "1500\t-250\t100\t-350\t-5\t-12.3\t0.0\r\n"},
        {"largest elapsed count is unsigned", UINT32_MAX, 0, 0, 0, 0.0, 0.0, ",",
         "4294967295\t0\t0\t0\t0\t0.0\t0.0\r\n"},
        {"difference wraps past the largest", 7, INT32_MAX, -1, 0, 0.0, 0.0, ",",
         "7\t2147483647\t-1\t-2147483648\t0\t0.0\t0.0\r\n"},
        {"difference wraps past the smallest", 7, INT32_MIN, 1, 0, 0.0, 0.0, ",",
         "7\t-2147483648\t1\t2147483647\t0\t0.0\t0.0\r\n"},
        {"integers never grouped", 123456, 12345, -12345, 10000, 20.0, 12.0, ",",
         "123456\t12345\t-12345\t24690\t10000\t20.0\t12.0\r\n"},
        {"temperature grouped by comma", 10, 0, 0, 0, 1234.0, 9.87, ",",
         "10\t0\t0\t0\t0\t1,234.0\t9.9\r\n"},
        {"no thousands separator", 10, 0, 0, 0, 1234.0, 99.96, "",
         "10\t0\t0\t0\t0\t1234.0\t100.0\r\n"},
        {"multi-byte thousands separator", 10, 0, 0, 0, 1234.0, 12.6, "\xC2\xA0",
         "10\t0\t0\t0\t0\t1\xC2\xA0"
         "234.0\t12.6\r\n"},
    };
    for (const auto& c : cases) {
        // The separator comes from the row and not from the machine's regional settings, so the
        // expected text is the same everywhere.
        NumberFormatSettings format{c.thousandsSeparator};
        EXPECT_EQ(recordLine(c.elapsedMs, c.left, c.right, c.rpm, c.temperature, c.voltage, format),
                  c.expected)
            << c.name;
    }
}

struct DifferenceCase {
    const char* name;
    int32_t left;
    int32_t right;
    int32_t expected;
};

// Signed overflow is undefined in C++, so the wrap cannot be left to a plain int32_t subtraction.
// The largest minus the smallest is 0x7FFFFFFF - 0x80000000, which is 0xFFFFFFFF in 32 bits and
// reads as -1.
TEST(WrappedDifference, IsLeftMinusRightIn32Bits) {
    const DifferenceCase cases[] = {
        {"left higher", 1250, 1000, 250},
        {"right higher", 1000, 1250, -250},
        {"equal", 98000, 98000, 0},
        {"both negative", -100, -350, 250},
        {"past the largest wraps to the smallest", INT32_MAX, -1, INT32_MIN},
        {"past the smallest wraps to the largest", INT32_MIN, 1, INT32_MAX},
        {"largest minus smallest", INT32_MAX, INT32_MIN, -1},
        {"smallest minus itself", INT32_MIN, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedDifference(c.left, c.right), c.expected) << c.name;
    }
}

struct ElapsedCase {
    const char* name;
    uint32_t startTick;
    uint32_t nowTick;
    uint32_t expected;
};

// Unsigned subtraction stays right when the counter passes zero between the two ticks: 0x100 -
// 0xFFFFFF00 is 0x200, or 512. A now that lies one tick before the start therefore gives a huge
// count and not -1.
TEST(ElapsedSince, CountsModulo2To32) {
    const ElapsedCase cases[] = {
        {"same tick", 5000, 5000, 0},
        {"plain difference", 1000, 1500, 500},
        {"across the wrap", 0xFFFFFF00u, 0x00000100u, 512},
        {"from the last tick to zero", 0xFFFFFFFFu, 0, 1},
        {"now before start is a full turn less one", 5, 4, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elapsedSince(c.startTick, c.nowTick), c.expected) << c.name;
    }
}

}  // namespace
