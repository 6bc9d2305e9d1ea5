/*
 * Checks the rules that judge one line of the instrument's reply and the text of the window field,
 * without a link or a window. A reply is sorted into success, refusal or a line to pass over, and
 * the window value is converted both ways between the field and its three digits.
 */
#include <gtest/gtest.h>

#include "link/commands.h"

namespace {

TEST(CommandReplies, OnlyExactOkSucceedsAndOnlyExactErrRefuses) {
    const std::pair<const char*, Reply> cases[] = {
        {"ok", Reply::Success},     {"err", Reply::Refused},  {"ok1", Reply::TryAgain},
        {"okay", Reply::TryAgain},  {"ok ", Reply::TryAgain}, {"OK", Reply::TryAgain},
        {"error", Reply::TryAgain}, {"", Reply::TryAgain},    {"o", Reply::TryAgain},
    };
    for (const auto& [line, reply] : cases) {
        EXPECT_EQ(acceptanceReply(line), reply) << '"' << line << '"';
    }
}

// The reply and the number are judged apart: three characters after "pn=" make a success, even
// where they are no number and the field text is missing. The field gets the number with a zero
// appended, so 033 gives "330" and 000 gives "00".
TEST(CommandReplies, WindowReplyGivesTenTimesTheValue) {
    struct Case {
        const char* line;
        Reply reply;
        std::optional<std::string> field;
    } cases[] = {
        {"pn=033", Reply::Success, "330"},
        {"pn=025", Reply::Success, "250"},
        {"pn=000", Reply::Success, "00"},
        {"pn=999", Reply::Success, "9990"},
        {"pn=1x3", Reply::Success, std::nullopt},
        {"pn=   ", Reply::Success, std::nullopt},
        {"pn=25", Reply::TryAgain, std::nullopt},
        {"pn=0250", Reply::TryAgain, std::nullopt},
        {"PN=025", Reply::TryAgain, std::nullopt},
        {"", Reply::TryAgain, std::nullopt},
        {"$ZWQVY,  1000,      ,  1250", Reply::TryAgain, std::nullopt},
    };
    for (const auto& c : cases) {
        WindowReply reply = windowReply(c.line);
        EXPECT_EQ(reply.reply, c.reply) << c.line;
        EXPECT_EQ(reply.fieldText, c.field) << c.line;
    }
}

// The field is divided by ten, the remainder dropped, and padded to three digits: 19 gives "001".
// The limits hold for the quotient: 9989 gives 998 and passes, while 9990 gives 999 and 9 gives 0,
// both refused.
TEST(CommandReplies, WindowFieldValidation) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"250", "025"},
        {"10", "001"},
        {"9989", "998"},
        {"19", "001"},
        {"330", "033"},
        {"  250", "025"},
        {"9990", std::nullopt},
        {"9", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-50", std::nullopt},
        {"0", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [field, digits] : cases) {
        EXPECT_EQ(windowDigits(field), digits) << '"' << field << '"';
    }
}

}  // namespace
