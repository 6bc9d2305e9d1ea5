/*
 * Picks the language of the program from the command line, else from the user's first UI language,
 * else the source language.
 */
#include "app/core/language.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// "en" of "en-GB", "en_US" or "EN".
std::string languageCode(std::string_view uiLanguage) {
    // Without a separator find_first_of gives npos and the whole name is kept: "C" becomes "c",
    // which matches no two-letter code.
    std::string code(uiLanguage.substr(0, uiLanguage.find_first_of("-_.@")));
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return code;
}

}  // namespace

std::string chooseLanguage(const std::vector<std::string>& uiLanguages,
                           const std::vector<std::string>& languages,
                           const std::optional<std::string>& chosenOnCommandLine) {
    if (chosenOnCommandLine) {
        return *chosenOnCommandLine;
    }
    if (!uiLanguages.empty()) {
        // Only the front entry counts, so "de" followed by "en" gives "cs".
        const std::string first = languageCode(uiLanguages.front());
        if (std::find(languages.begin(), languages.end(), first) != languages.end()) {
            return first;
        }
    }
    return SourceLanguage;
}
