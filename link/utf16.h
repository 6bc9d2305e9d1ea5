#pragma once
// UTF-16, the text of the Windows API, to UTF-8, the program's text.
#include <string>
#include <string_view>

// Each character becomes its UTF-8 bytes; a surrogate pair is one character, and a surrogate
// without its partner becomes U+FFFD, the replacement character.
std::string utf16ToUtf8(std::u16string_view utf16);
