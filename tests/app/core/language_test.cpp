/*
 * Checks how chooseLanguage picks the program's language from the desktop's UI languages, the
 * available translations and the --language option. The option wins when it is given. Otherwise
 * only the first UI language counts, and Czech is the fallback when the program lacks it: de
 * before en gives cs, not en.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/language.h"

namespace {

const std::vector<std::string> CzechAndEnglish = {"cs", "en"};

TEST(ChooseLanguage, FollowsTheFirstUiLanguageOrTheCommandLine) {
    // Only the part before a hyphen or underscore is compared, in any case of letters: en_AU and
    // EN give en, while eng is a different code and gives cs.
    const struct {
        const char* name;
        std::vector<std::string> uiLanguages;
        std::optional<std::string> option;
        const char* language;
    } cases[] = {
        {"an English desktop", {"en-US", "en-Latn-US", "en"}, std::nullopt, "en"},
        {"a British desktop", {"en-GB", "en-Latn-GB"}, std::nullopt, "en"},
        {"English written with an underscore", {"en_AU"}, std::nullopt, "en"},
        {"English in capitals", {"EN"}, std::nullopt, "en"},
        {"a Czech desktop", {"cs-CZ", "cs-Latn-CZ", "cs"}, std::nullopt, "cs"},
        {"a German desktop", {"de-DE", "de"}, std::nullopt, "cs"},
        {"the C locale", {"C"}, std::nullopt, "cs"},
        {"the POSIX locale", {"POSIX"}, std::nullopt, "cs"},
        {"no UI language at all", {}, std::nullopt, "cs"},
        {"English only second (LANGUAGE=de:en)",
         {"de", "de-DE", "en", "en-US"},
         std::nullopt,
         "cs"},
        {"English first before Czech (LANGUAGE=en:cs)",
         {"en", "en-US", "cs", "cs-CZ"},
         std::nullopt,
         "en"},
        {"Czech first before English (LANGUAGE=cs:en)", {"cs", "en"}, std::nullopt, "cs"},
        {"a language code that merely begins with en", {"eng"}, std::nullopt, "cs"},
        {"--language en on a Czech desktop", {"cs-CZ"}, "en", "en"},
        {"--language cs on an English desktop", {"en-US"}, "cs", "cs"},
        {"--language en in the C locale", {"C"}, "en", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseLanguage(c.uiLanguages, CzechAndEnglish, c.option), c.language);
    }
}

// A desktop in a language the program has a translation for gets it; without one, Czech.
TEST(ChooseLanguage, TakesOnlyLanguagesWithATranslation) {
    // de-AT gives de because the list has it; with the shorter list above, de-DE falls back to cs.
    EXPECT_EQ(chooseLanguage({"de-AT"}, {"cs", "en", "de"}, std::nullopt), "de");
    EXPECT_EQ(chooseLanguage({"en-US"}, {"cs"}, std::nullopt), "cs");
}

}  // namespace
