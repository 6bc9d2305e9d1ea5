#pragma once
// Windows-1250, the single-byte code page of the record file, and UTF-8, the encoding of the
// window's texts.
#include <string>
#include <string_view>

// Each character with a Windows-1250 code becomes that byte; a character without one, and
// each byte that does not begin a well-formed UTF-8 sequence, becomes '?'.
std::string utf8ToWindows1250(std::string_view utf8);

// Each byte becomes its character in UTF-8; the five bytes Windows-1250 leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) become U+FFFD, the replacement character.
std::string windows1250ToUtf8(std::string_view windows1250);
