/*
 * Checks utf16ToUtf8 against a table of exact bytes, at the edges where the length of the UTF-8
 * form changes and for surrogates that have no partner.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/utf16.h"

namespace {

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf16ToUtf8, GivesTheUtf8BytesOfEachCharacter) {
    // U+00A0 splits into 2 and 0x20, giving C2 A0. The pair D83D DE00 makes 0x10000 + 0xF400 +
    // 0x200 = 0x1F600, four bytes. A surrogate without a partner becomes EF BF BD, and the unit
    // after it is still read on its own: in the last case the second high surrogate pairs with the
    // low one.
    const Utf16Case cases[] = {
        {"no separator", u"", ""},
        {"comma", u",", ","},
        {"full stop", u".", "."},
        {"apostrophe", u"'", "'"},
        {"no-break space, the Czech separator", u"\u00A0", "\xC2\xA0"},
        {"narrow no-break space", u"\u202F", "\xE2\x80\xAF"},
        {"right single quotation mark", u"\u2019", "\xE2\x80\x99"},
        {"three characters", u"a\u00A0\u202F", "a\xC2\xA0\xE2\x80\xAF"},
        {"last two-byte character", u"\u07FF", "\xDF\xBF"},
        {"first three-byte character", u"\u0800", "\xE0\xA0\x80"},
        {"last character before the surrogates", u"\uD7FF", "\xED\x9F\xBF"},
        {"last character of the basic plane", u"\uFFFF", "\xEF\xBF\xBF"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"last character of all", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"lone high surrogate at the end", std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},
        {"lone low surrogate", std::u16string{char16_t(0xDE00), u'x'}, "\xEF\xBF\xBDx"},
        {"high surrogate before a plain character", std::u16string{char16_t(0xD83D), u'x'},
         "\xEF\xBF\xBDx"},
        {"two high surrogates then a low one",
         std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
}

}  // namespace
