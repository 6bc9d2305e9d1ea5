#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <iterator>
#include <string>

#include "link/number_format.h"
#include "link/utf16.h"

NumberFormatSettings NumberFormat;

// The separator as the locale holds it, in UTF-16, converted to UTF-8 like every text of the
// program (the ANSI code page would give a Czech no-break space as the lone byte 0xA0).
NumberFormatSettings localeNumberFormat(unsigned long locale) {
    wchar_t separator[8] = {};  // the locale allows at most three characters
    const int length =
        GetLocaleInfoW(locale, LOCALE_STHOUSAND, separator, static_cast<int>(std::size(separator)));
    if (length <= 1) {
        return {""};
    }
    return {utf16ToUtf8(std::u16string(separator, separator + length - 1))};
}

NumberFormatSettings systemNumberFormat() {
    return localeNumberFormat(LOCALE_SYSTEM_DEFAULT);
}
