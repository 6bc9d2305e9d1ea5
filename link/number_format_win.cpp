#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <iterator>

#include "link/number_format.h"

NumberFormatSettings NumberFormat;

// The program's text is bytes of the ANSI code page, so the separator is converted to it; a
// character the code page lacks becomes its default character, as the ANSI locale API gives it.
NumberFormatSettings systemNumberFormat() {
    wchar_t separator[8] = {};  // the locale allows at most three characters
    const int length = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND, separator,
                                      static_cast<int>(std::size(separator)));
    if (length <= 1) {
        return {""};
    }
    const int characters = length - 1;  // without the terminating zero
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, separator, characters, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, separator, characters, text.data(), bytes, nullptr, nullptr);
    return {text};
}
