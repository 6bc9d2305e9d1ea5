// waveOut's words in a Czech Windows: the test runs with LANG=cs_CZ.UTF-8, which wine takes for
// its language and the code page 1250, as a Czech Windows has them.
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "balance/sound/sound_error_text_win.h"

namespace {

std::wstring fromUtf8(const std::string& text) {
    const int size = static_cast<int>(text.size());
    const int chars =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(chars, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), chars);
    return wide;
}

TEST(WaveOutErrorText, IsTheSystemsWordsInUtf8) {
    wchar_t words[MAXERRORLENGTH] = {};
    ASSERT_EQ(waveOutGetErrorTextW(MMSYSERR_ALLOCATED, words, MAXERRORLENGTH), MMSYSERR_NOERROR);
    const std::wstring expected = words;
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](wchar_t c) { return c > 0x7F; }))
        << "the system's language has letters beyond ASCII";
    EXPECT_EQ(fromUtf8(waveOutErrorText(MMSYSERR_ALLOCATED)), expected);
}

TEST(WaveOutErrorText, ACodeWithoutWordsIsNamedByItsNumber) {
    EXPECT_EQ(waveOutErrorText(0xFFFF), "waveOut 65535");
}

}  // namespace
