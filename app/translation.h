#pragma once
// The language of the program's texts at run time. The texts are written in Czech; each
// translation (translations/quovera_<language>.ts, compiled by lrelease) is built into the program.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/command_line.h"

// The user's UI languages, most wanted first (on Linux from LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG; on Windows the display language).
std::vector<std::string> systemUiLanguages();

// The languages the program speaks: the source language, then those of its translations.
std::vector<std::string> programLanguages();

// Makes the language, one of programLanguages(), the one of the program's texts: translated()
// gives it at once, tr() and QCoreApplication::translate() once the application exists (so it is
// set again after the application is created). The source language drops a translation set
// before.
void setLanguage(const std::string& language);

// The text (UTF-8) in the language set, by the translation's context; the text itself when the
// translation has none for it or the language is the source language.
QString translated(const char* context, std::string_view text);

// The command line's texts in the language set.
CommandLineTexts commandLineTexts();
