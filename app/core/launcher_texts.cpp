/*
 * Builds the launcher's failure messages without any translation files: the language selects one
 * of two constant tables, the failure selects a pattern in it, and fillIn puts the name in place.
 */
#include "app/core/launcher_texts.h"

#include "app/core/language.h"
#include "common/text_pattern.h"

namespace {

struct LauncherTexts {
    std::string_view noDocumentsFolder;
    std::string_view folderNotMade;
    std::string_view programNotStarted;
};

// Entries go to the fields by position, so both tables must keep the order of LauncherTexts.
constexpr LauncherTexts Czech = {
    "Složka Dokumenty není známa.",
    "Složku %1 nelze vytvořit.",
    "Program %1 nelze spustit.",
};

constexpr LauncherTexts English = {
    "The Documents folder is not known.",
    "The folder %1 cannot be made.",
    "The program %1 cannot be started.",
};

std::string_view pattern(const LauncherTexts& texts, LauncherFailure failure) {
    switch (failure) {
        case LauncherFailure::NoDocumentsFolder:
            return texts.noDocumentsFolder;
        case LauncherFailure::FolderNotMade:
            return texts.folderNotMade;
        case LauncherFailure::ProgramNotStarted:
            // Leaves the switch for the return below it, which gives the function a value on every
            // path.
            break;
    }
    return texts.programNotStarted;
}

}  // namespace

std::vector<std::string> launcherLanguages() {
    return {SourceLanguage, "en"};
}

std::string launcherFailureText(LauncherFailure failure, std::string_view language,
                                std::string_view named) {
    // Any language but "en" gets the Czech table.
    const LauncherTexts& texts = language == "en" ? English : Czech;
    return fillIn(pattern(texts, failure), {std::string(named)});
}
