#pragma once
// The language of the program's texts, by its ISO 639 code: "cs", the language the texts are
// written in, or one that a translation built into the program gives ("en").
#include <optional>
#include <string>
#include <vector>

inline constexpr char SourceLanguage[] = "cs";

// The language the program speaks, one of `languages` (the source language and those of its
// translations): the one given by --language; otherwise the first of the user's UI languages
// (most wanted first, as "en-GB" or "en_US") when there is a translation into it, and the source
// language for every other language, for the C and POSIX locales and for none.
std::string chooseLanguage(const std::vector<std::string>& uiLanguages,
                           const std::vector<std::string>& languages,
                           const std::optional<std::string>& chosenOnCommandLine);
