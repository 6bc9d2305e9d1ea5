/*
 * Checks the message patterns, whose numbered places such as %1 stand for arguments, from three
 * sides: filling a pattern, recovering the arguments from a finished text, and measuring the fixed
 * text. Each test walks its own table of cases and shares no state with the others, so a new rule
 * is usually one more row. The first two tables mirror each other: "%2 of %1" with a and b gives
 * "b of a", and that text gives back a and b.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/text_pattern.h"

namespace {

using Arguments = std::vector<std::string>;

// Arguments go in by the number of the place, not by its position, and inserted text is not
// scanned again: with "%2" and "x", "%1 and %2" must give "%2 and x", where a second pass would
// give "x and x".
TEST(FillIn, PutsEachArgumentInItsPlace) {
    const struct {
        const char* name;
        const char* pattern;
        // Element 0 fills %1, element 1 fills %2.
        Arguments arguments;
        const char* text;
    } cases[] = {
        {"no place", "zaznam jede ...", {}, "zaznam jede ..."},
        {"one place at the end",
         "zarizeni nalezeno na portu %1",
         {"COM3"},
         "zarizeni nalezeno na portu COM3"},
        {"a place at the start", "%1 ...", {"COM1"}, "COM1 ..."},
        {"two places",
         "port %1 (group %2)",
         {"/dev/ttyS0", "dialout"},
         "port /dev/ttyS0 (group dialout)"},
        {"places in another order", "%2 of %1", {"a", "b"}, "b of a"},
        {"an argument holding a place is not filled again", "%1 and %2", {"%2", "x"}, "%2 and x"},
        {"a place without an argument stays", "%1 ... %2", {"COM1"}, "COM1 ... %2"},
        {"a percent sign that is no place", "100% %1", {"full"}, "100% full"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fillIn(c.pattern, c.arguments), c.text);
    }
}

// The fixed text must match through to the end: "hledam ...." fails "%1 ..." because its last four
// characters are dots, without the space. With two places the first stops at the earliest " (group
// ", so the second takes "y) (group dialout".
TEST(ArgumentsIn, FindsWhatFillsThePlaces) {
    const struct {
        const char* name;
        const char* pattern;
        const char* text;
        // nullopt means no match; an empty list means a match without places, and a list holding
        // "" a place filled with nothing.
        std::optional<Arguments> arguments;
    } cases[] = {
        {"the pattern itself", "zaznam zastaven", "zaznam zastaven", Arguments{}},
        {"another text", "zaznam zastaven", "zaznam jede ...", std::nullopt},
        {"a longer text", "soubor nenalezen", "soubor nenalezen!", std::nullopt},
        {"a place at the end", "zarizeni nalezeno na portu %1", "zarizeni nalezeno na portu COM10",
         Arguments{"COM10"}},
        {"a place at the start", "%1 ...", "COM2 ...", Arguments{"COM2"}},
        {"the text around the place must match", "%1 ...", "hledam ....", std::nullopt},
        {"a place in the middle", "prumerovaci okno nastaveno na %1(*10)",
         "prumerovaci okno nastaveno na 033(*10)", Arguments{"033"}},
        {"an argument holding the text after its place", "chyba (%1)", "chyba (a (b))",
         Arguments{"a (b)"}},
        {"two places, the first the shortest", "port %1 (group %2)",
         "port /dev/x (group y) (group dialout)", Arguments{"/dev/x", "y) (group dialout"}},
        {"places in another order", "%2 of %1", "b of a", Arguments{"a", "b"}},
        {"an empty argument", "%1 není použitelné jméno souboru", " není použitelné jméno souboru",
         Arguments{""}},
        {"the start must match", "nelze cist z disku %1", "nelze psat na disk a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(argumentsIn(c.pattern, c.text), c.arguments);
    }
}

// For "port %1 (group %2)" the pieces are 5, 8 and 1 characters, 14 together; a percent sign
// without a number counts as text.
TEST(LiteralLength, CountsTheTextButNotThePlaces) {
    const struct {
        const char* name;
        const char* pattern;
        std::size_t length;
    } cases[] = {
        {"no place", "zaznam jede ...", 15},
        {"only a place", "%1", 0},
        {"a place and its text", "%1 ...", 4},
        {"two places", "port %1 (group %2)", 14},
        {"a percent sign that is no place", "100% %1", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(literalLength(c.pattern), c.length);
    }
}

}  // namespace
