/*
 * Holds the table of log message patterns and finds the pattern a finished log line was made from.
 * A line arrives as plain text, so logTextOf tries the table's patterns against it and recovers
 * the arguments, which lets the line be told again in another language. The wording here therefore
 * has to agree with the lines as they are written elsewhere, down to leading spaces and missing
 * accents.
 */
#include "app/core/log_texts.h"

#include "common/text_pattern.h"
#include "common/translatable.h"

const std::vector<std::string_view>& logTexts() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<std::string_view> texts = {
        // start-up, the settings file
        QUOVERA_TRANSLATABLE("Log", "chyba: konfig. soubor nenalezen, nebo nepouzitelny"),
        QUOVERA_TRANSLATABLE("Log", "       port nastaven na %1"),
        QUOVERA_TRANSLATABLE("Log", "       cesta k GNUplot nastavena na %1"),
        QUOVERA_TRANSLATABLE("Log", "do slozky %1 nelze zapisovat, program pracuje ve slozce %2"),
        // the connection with the instrument
        QUOVERA_TRANSLATABLE("Log", "chyba - k portu %1 nejsou prava (skupina %2)"),
        QUOVERA_TRANSLATABLE("Log", "chyba - port drzi jiny program (%1, proces %2)"),
        QUOVERA_TRANSLATABLE("Log", "chyba - port drzi jiny program (%1)"),
        QUOVERA_TRANSLATABLE("Log", "chyba - zastaraly zamek portu nelze odstranit (%1)"),
        QUOVERA_TRANSLATABLE("Log", "chyba - spojeni s pristrojem preruseno"),
        QUOVERA_TRANSLATABLE("Log", "spojeni s pristrojem obnoveno"),
        // the instrument's commands
        QUOVERA_TRANSLATABLE("Log", "kalibrace nuly probehla uspesne"),
        QUOVERA_TRANSLATABLE("Log", "chyba - kalibrace nuly neprobehla"),
        QUOVERA_TRANSLATABLE("Log", "chyba - spatne zadane prumerovaci okno"),
        QUOVERA_TRANSLATABLE("Log", "prumerovaci okno nastaveno na %1(*10)"),
        QUOVERA_TRANSLATABLE("Log", "chyba - nastaveni prum. okna neprobehlo"),
        QUOVERA_TRANSLATABLE("Log", "chyba - prumerovaci okno se nepodarilo precist"),
        // the port search
        QUOVERA_TRANSLATABLE("Log", "hledam ...."),
        QUOVERA_TRANSLATABLE("Log", "%1 ..."),
        QUOVERA_TRANSLATABLE("Log", "zarizeni nalezeno na portu %1"),
        QUOVERA_TRANSLATABLE("Log", "zarizeni nenalezeno"),
        // recording
        QUOVERA_TRANSLATABLE("Log", "nelze cist z disku %1"),
        QUOVERA_TRANSLATABLE("Log", "%1 není použitelné jméno souboru"),
        QUOVERA_TRANSLATABLE("Log", "chyba - zaznam nelze zapsat do souboru (%1)"),
        QUOVERA_TRANSLATABLE("Log", "zaznam jede ..."),
        QUOVERA_TRANSLATABLE("Log", "zaznam zastaven"),
        // plotting
        QUOVERA_TRANSLATABLE("Log", "soubor nenalezen"),
        QUOVERA_TRANSLATABLE("Log",
                             "chyba - jmeno souboru obsahuje znaky, ktere GNU plot neprijme"),
        QUOVERA_TRANSLATABLE("Log", "chyba - nelze spustit GNU plot"),
        QUOVERA_TRANSLATABLE("Log", "   ShellExecute error cislo %1"),
        QUOVERA_TRANSLATABLE("Log",
                             "   cesta ke GNU plot: %1 - lze ji zmenit na 2. radku QVconfig.txt"),
    };
    return texts;
}

// Gives nothing when no pattern fits. The pattern in the result is the table's own entry, not the
// line's text, so it can serve as a key for a translation.
std::optional<LogText> logTextOf(std::string_view line) {
    // The text that says most of the line wins: "nelze cist z disku %1" over "%1 ..." for a
    // drive whose name ends in " ...", "zaznam jede ..." (all its own text) over "%1 ...".
    std::optional<LogText> found;
    for (std::string_view pattern : logTexts()) {
        // Skips a pattern that could not win even if it fitted. The <= makes the earlier entry win
        // a tie, so the order of the table matters between patterns with equally much text of
        // their own.
        if (found && literalLength(pattern) <= literalLength(found->pattern)) {
            continue;
        }
        // Several patterns can fit one line: "chyba - port drzi jiny program (abc, proces 812)"
        // fits the pattern with "proces %2" and the shorter one with %1 alone. The first has more
        // text of its own, so "abc" and "812" come back as two arguments.
        if (std::optional<std::vector<std::string>> arguments = argumentsIn(pattern, line)) {
            found = LogText{pattern, std::move(*arguments)};
        }
    }
    return found;
}
