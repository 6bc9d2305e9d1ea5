// The lines between the Windows tests under wine and the simulator on the Linux side: bytes and
// options arrive as they were sent.
#include "tests/support/sim_host_protocol.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(SimHostProtocol, EveryByteValueComesBackFromItsHexadecimalDigits) {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    const std::string hex = simhost::toHex(bytes);
    // The first four bytes show that small values keep their leading zero; the last two, above
    // 127, show that a byte is not treated as a negative number.
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
    EXPECT_EQ(hex.find_first_of(" \r\n"), std::string::npos) << "a line holds it";
    EXPECT_EQ(simhost::fromHex(hex), bytes);
    EXPECT_EQ(simhost::fromHex(""), "");
}

TEST(SimHostProtocol, TextThatIsNoPairsOfDigitsIsRefused) {
    // "0" and "abc" fail on their odd length. The others have an even length and fail on a
    // character that is no digit, in either place of the pair.
    for (const char* text : {"0", "abc", "0g", "zz", "0 "}) {
        EXPECT_THROW(simhost::fromHex(text), std::invalid_argument) << text;
    }
}

TEST(SimHostProtocol, ListsOfTextsComeBackAsSentEmptyOnesIncluded) {
    // The lone empty text is the narrowest case: it is written as an empty word, which must come
    // back as one item and not as none. The last list holds the separator, a line feed and a NUL;
    // the length 2 is given because a string built from the literal alone would end at the NUL.
    const std::vector<std::vector<std::string>> cases = {
        {"pdftotext", "-layout", "/tmp/quovera-test-1/protokol.pdf", "-"},
        {"0", "", ""},
        {""},
        {"two\nlines, a comma", std::string("\0\xff", 2)},
    };
    for (const std::vector<std::string>& items : cases) {
        const std::string text = simhost::listText(items);
        EXPECT_EQ(text.find_first_of(" \r\n"), std::string::npos) << "one word: " << text;
        EXPECT_EQ(simhost::listFrom(text), items) << text;
    }
    // The empty item shows as two commas in a row, which is how its place in the list is kept.
    EXPECT_EQ(simhost::listText({"a", "", "b"}), "61,,62");
    // The first word is good and the second has half a pair, so one bad item refuses the whole
    // list.
    EXPECT_THROW(simhost::listFrom("61,6"), std::invalid_argument);
}

TEST(SimHostProtocol, OptionsComeBackAsSent) {
    struct Case {
        const char* name;
        sim::Options options;
    };
    // Flags are set to true and the numbers include negative ones, so that a field left out or
    // swapped on the way shows up below.
    sim::Options changed;
    changed.rate = -1;
    changed.silent = true;
    changed.garbage = true;
    changed.unterminated = true;
    changed.answerErr = true;
    changed.answerDelayMs = 1500;
    changed.window = 999;
    changed.fixed = sim::Reading{-1000, 1250, 25.3, 12.6, 850};
    // These values have no exact binary form, and 1e-9 is written with an exponent. They are
    // compared with EXPECT_EQ, without a tolerance, because the text must give back the very same
    // double.
    sim::Options fractions;
    fractions.rate = 0.1;
    fractions.fixed = sim::Reading{0, 0, -0.05, 1e-9, 0};
    const Case cases[] = {
        {"defaults", {}}, {"every one changed", changed}, {"fractions", fractions}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = simhost::optionsText(c.options);
        EXPECT_EQ(text.find_first_of(" \r\n"), std::string::npos) << "one word: " << text;
        const sim::Options back = simhost::optionsFrom(text);
        EXPECT_EQ(back.rate, c.options.rate);
        EXPECT_EQ(back.silent, c.options.silent);
        EXPECT_EQ(back.garbage, c.options.garbage);
        EXPECT_EQ(back.unterminated, c.options.unterminated);
        EXPECT_EQ(back.answerErr, c.options.answerErr);
        EXPECT_EQ(back.answerDelayMs, c.options.answerDelayMs);
        EXPECT_EQ(back.window, c.options.window);
        // This one is an ASSERT because the block below dereferences both readings after testing
        // only the one that came back.
        ASSERT_EQ(back.fixed.has_value(), c.options.fixed.has_value());
        if (back.fixed) {
            EXPECT_EQ(back.fixed->pressureLeft, c.options.fixed->pressureLeft);
            EXPECT_EQ(back.fixed->pressureRight, c.options.fixed->pressureRight);
            EXPECT_EQ(back.fixed->temperature, c.options.fixed->temperature);
            EXPECT_EQ(back.fixed->voltage, c.options.fixed->voltage);
            EXPECT_EQ(back.fixed->rpm, c.options.fixed->rpm);
        }
    }
}

TEST(SimHostProtocol, AWordOfOtherOptionsIsRefused) {
    // The broken words are cut from a good one, so that each has a single fault. Cutting after the
    // first ';' drops the rate; cutting after the last '=' keeps everything up to the value of
    // fixed, which comes last, and puts four numbers where five are needed. The empty text fails
    // as a field without '='.
    const std::string good = simhost::optionsText({});
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no value", "rate"},
        {"one missing", good.substr(good.find(';') + 1)},
        {"not a number", "rate=fast" + good.substr(good.find(';'))},
        {"a reading of four", good.substr(0, good.rfind('=') + 1) + "1/2/3/4"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(simhost::optionsFrom(c.text), std::invalid_argument) << c.name;
    }
}

TEST(SimHostProtocol, LinesAreGivenWhenTheirLineFeedComesWhereverTheBytesAreCut) {
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;  // all the pieces give
    } cases[] = {
        {"one line at once", {"ok 1\n"}, {"ok 1"}},
        {"a line in pieces", {"o", "k 1", "\n"}, {"ok 1"}},
        {"two lines at once", {"ok\ncommand 2450\n"}, {"ok", "command 2450"}},
        {"a line and a half", {"ok\nerr", "or x\n"}, {"ok", "error x"}},
        {"an empty line", {"\n"}, {""}},
        {"no line feed yet", {"ok"}, {}},
    };
    // Each case gets a new buffer, so no tail carries over. In "a line and a half" the first piece
    // gives "ok" and leaves "err", which the second completes to "error x"; "ok" without a line
    // feed gives nothing.
    for (const auto& c : cases) {
        simhost::LineBuffer buffer;
        std::vector<std::string> lines;
        for (const std::string& piece : c.pieces) {
            for (std::string& line : buffer.feed(piece)) {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

}  // namespace
