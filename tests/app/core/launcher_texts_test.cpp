/*
 * Checks the launcher's failure sentences word for word in Czech and English, and that the
 * launcher knows the same languages as the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/launcher_texts.h"
#include "app/translation.h"

namespace {

TEST(LauncherTexts, EachFailureInEachLanguageNamesWhatFailed) {
    struct Case {
        LauncherFailure failure;
        const char* language;
        // The path that must appear unchanged in the sentence, with its backslashes and accents;
        // empty for NoDocumentsFolder, whose sentence names none.
        const char* named;
        const char* text;
    };
    const Case cases[] = {
        {LauncherFailure::NoDocumentsFolder, "cs", "", "Složka Dokumenty není známa."},
        {LauncherFailure::NoDocumentsFolder, "en", "", "The Documents folder is not known."},
        {LauncherFailure::FolderNotMade, "cs", "C:\\Users\\Jiří\\Documents\\Quovera",
         "Složku C:\\Users\\Jiří\\Documents\\Quovera nelze vytvořit."},
        {LauncherFailure::FolderNotMade, "en", "D:\\Quovera",
         "The folder D:\\Quovera cannot be made."},
        {LauncherFailure::ProgramNotStarted, "cs", "C:\\Quovera\\quovera.exe",
         "Program C:\\Quovera\\quovera.exe nelze spustit."},
        {LauncherFailure::ProgramNotStarted, "en", "C:\\Quovera\\quovera.exe",
         "The program C:\\Quovera\\quovera.exe cannot be started."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcherFailureText(c.failure, c.language, c.named), c.text) << c.text;
    }
}

// A language added to the program needs the launcher's texts as well.
TEST(LauncherTexts, AreInEveryLanguageOfTheProgram) {
    // Equality works both ways: a language known only to the program fails, and so does one known
    // only to the launcher.
    EXPECT_EQ(launcherLanguages(), programLanguages());
}

}  // namespace
