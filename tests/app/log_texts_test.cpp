/*
 * Checks the lookup that takes a finished log line apart again, into a text of the table with
 * places such as %1 and the arguments that filled them. logTextOf chooses the text, fillIn is its
 * inverse, and argumentsIn matches a line against one given pattern. The tests go from single
 * lines to lines that two patterns match, and end with the messages that other functions build,
 * which must be found in the table too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/log_texts.h"
#include "app/settings_text.h"
#include "app/text_pattern.h"
#include "link/link_messages.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(LogTextOf, FindsTheTableTextOfALine) {
    const struct {
        const char* name;
        std::string line;
        // Nothing when no text of the table gives the line. A pattern has to cover the whole line,
        // so one extra "!" at the end is enough for no match.
        std::optional<std::string> pattern;
        // In the order of the places: the first entry fills %1, the second %2.
        Arguments arguments;
    } cases[] = {
        {"a text without places", "zaznam zastaven", "zaznam zastaven", {}},
        {"a text that a text with places gives too", "zaznam jede ...", "zaznam jede ...", {}},
        {"the port search's start", "hledam ....", "hledam ....", {}},
        {"a port tried", "COM10 ...", "%1 ...", {"COM10"}},
        {"a value in the middle",
         "prumerovaci okno nastaveno na 033(*10)",
         "prumerovaci okno nastaveno na %1(*10)",
         {"033"}},
        {"a file name with the text's own words in it",
         "/tmp/ není použitelné jméno souboru/x není použitelné jméno souboru",
         "%1 není použitelné jméno souboru",
         {"/tmp/ není použitelné jméno souboru/x"}},
        {"a write failure with the system's reason",
         "chyba - zaznam nelze zapsat do souboru (I/O error 28: No space left on device)",
         "chyba - zaznam nelze zapsat do souboru (%1)",
         {"I/O error 28: No space left on device"}},
        {"a port held by a program known",
         "chyba - port drzi jiny program (/run/lock/LCK..ttyS0, proces 77)",
         "chyba - port drzi jiny program (%1, proces %2)",
         {"/run/lock/LCK..ttyS0", "77"}},
        {"a port held by a program unknown",
         "chyba - port drzi jiny program (/run/lock/LCK..ttyS0)",
         "chyba - port drzi jiny program (%1)",
         {"/run/lock/LCK..ttyS0"}},
        {"a line of no text of the table", "unknown error", std::nullopt, {}},
        {"a text of the table with something after it", "zarizeni nenalezeno!", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<LogText> text = logTextOf(c.line);
        // Stops the test before c.pattern is dereferenced for a line that was expected to match
        // nothing.
        ASSERT_EQ(text.has_value(), c.pattern.has_value());
        if (text) {
            EXPECT_EQ(text->pattern, *c.pattern);
            EXPECT_EQ(text->arguments, c.arguments);
            // Putting the arguments back must rebuild the line byte for byte: "%1 ..." with
            // "COM10" gives "COM10 ..." again.
            EXPECT_EQ(fillIn(text->pattern, text->arguments), c.line) << "the line comes back";
        }
    }
}

// A line that two texts give is shown by the one that says more of it, wherever the table has it.
TEST(LogTextOf, TakesTheTextThatSaysMostOfALineTwoTextsGive) {
    // The expected pattern has more fixed characters than its rival in each case: "nelze cist z
    // disku " has 19, the " ..." of "%1 ..." only 4.
    const struct {
        const char* name;
        std::string line;
        std::string pattern;
        Arguments arguments;
        std::string alsoGivenBy;
    } cases[] = {
        {"a drive whose name ends as a port tried does",
         "nelze cist z disku /media/x/ZALOHA ...",
         "nelze cist z disku %1",
         {"/media/x/ZALOHA ..."},
         "%1 ..."},
        {"the start of a recording", "zaznam jede ...", "zaznam jede ...", {}, "%1 ..."},
        {"a port held by a program known",
         "chyba - port drzi jiny program (/run/lock/LCK..ttyS0, proces 77)",
         "chyba - port drzi jiny program (%1, proces %2)",
         {"/run/lock/LCK..ttyS0", "77"},
         "chyba - port drzi jiny program (%1)"},
        {"a port named as the program's start-up says",
         "       port nastaven na COM1 ...",
         "       port nastaven na %1",
         {"COM1 ..."},
         "%1 ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the case meaningful: if the rival pattern no longer matched the line, there would
        // be no choice left to test.
        ASSERT_TRUE(argumentsIn(c.alsoGivenBy, c.line).has_value()) << "two texts give the line";
        std::optional<LogText> text = logTextOf(c.line);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->pattern, c.pattern);
        // The choice of pattern also decides the arguments: the drive case expects
        // "/media/x/ZALOHA ...", dots included, where "%1 ..." would have taken "nelze cist z
        // disku /media/x/ZALOHA" as its argument.
        EXPECT_EQ(text->arguments, c.arguments);
    }
}

// The lines that the Qt-free code makes are all in the table, so each is shown translated.
TEST(LogTextOf, HasEveryLineTheQtFreeCodeWrites) {
    // The list is kept by hand, so a new message is covered only once it is added here.
    // portHeldMessage appears with and without a process number because the table has a separate
    // text for each form.
    std::vector<std::string> lines = {std::string(DeviceLostMessage),
                                      std::string(DeviceBackMessage),
                                      accessDeniedMessage("/dev/ttyUSB0", "dialout"),
                                      portHeldMessage("/run/lock/LCK..ttyUSB0", 4321),
                                      portHeldMessage("/run/lock/LCK..ttyUSB0", std::nullopt),
                                      staleLockMessage("/run/lock/LCK..ttyS0")};
    for (const std::string& line : defaultSettingsMessages()) {
        lines.push_back(line);
    }
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::optional<LogText> text = logTextOf(line);
        ASSERT_TRUE(text.has_value());
        // Only the round trip is compared, not which pattern was found, so the wording of these
        // messages can change together with the table without an edit here.
        EXPECT_EQ(fillIn(text->pattern, text->arguments), line);
    }
}

}  // namespace
