// The thousands separator that Windows locales give, in UTF-8 as the read-outs and the record
// line take it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "link/conversions.h"
#include "link/number_format.h"
#include "recording/windows1250.h"

namespace {

// The separator as Windows's own UTF-8 conversion gives it.
std::string windowsUtf8Separator(LCID locale) {
    wchar_t separator[8] = {};
    const int length = GetLocaleInfoW(locale, LOCALE_STHOUSAND, separator, 8);
    char utf8[32] = {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, separator, length - 1, utf8, 32, nullptr, nullptr);
    return std::string(utf8, static_cast<std::size_t>(bytes));
}

LCID localeOf(const wchar_t* name) {
    return LocaleNameToLCID(name, 0);
}

struct LocaleCase {
    const wchar_t* name;
    std::string separator;
};

TEST(LocaleNumberFormat, GivesTheSeparatorInUtf8) {
    const LocaleCase cases[] = {
        {L"cs-CZ", "\xC2\xA0"},  // no-break space
        {L"en-US", ","},
        {L"de-DE", "."},
    };
    for (const auto& c : cases) {
        const LCID locale = localeOf(c.name);
        ASSERT_NE(locale, 0u);
        EXPECT_EQ(localeNumberFormat(locale).thousandsSeparator, c.separator);
        EXPECT_EQ(localeNumberFormat(locale).thousandsSeparator, windowsUtf8Separator(locale));
    }
}

// 1234 degrees: the read-out shows a no-break space, and the record file, in Windows-1250,
// holds its byte there, not a question mark.
TEST(LocaleNumberFormat, ACzechTemperatureIsGroupedWithANoBreakSpace) {
    const NumberFormatSettings czech = localeNumberFormat(localeOf(L"cs-CZ"));
    EXPECT_EQ(NumberText(1234.0, 4, 1, czech),
              "1\xC2\xA0"
              "234.0");
    EXPECT_EQ(utf8ToWindows1250(NumberText(1234.0, 4, 1, czech)),
              "1\xA0"
              "234.0");
}

TEST(SystemNumberFormat, IsTheSystemLocalesSeparatorInUtf8) {
    EXPECT_EQ(systemNumberFormat().thousandsSeparator, windowsUtf8Separator(LOCALE_SYSTEM_DEFAULT));
}

}  // namespace
