#pragma once
// The texts of the Windows launcher quovera-home.exe, which has no Qt and so no translation
// files: each in every language of the program, as UTF-8, "%1" standing for the folder or the
// program named. It speaks the language the program would (language.h).
#include <string>
#include <string_view>
#include <vector>

enum class LauncherFailure { NoDocumentsFolder, FolderNotMade, ProgramNotStarted };

// The languages the launcher's texts are written in.
std::vector<std::string> launcherLanguages();

// The text of the failure in the language (one of launcherLanguages), with what it names.
std::string launcherFailureText(LauncherFailure failure, std::string_view language,
                                std::string_view named);
