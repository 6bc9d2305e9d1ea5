#include "recording/windows1250.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr char32_t Undefined = 0;
constexpr char32_t ReplacementCharacter = 0xFFFD;

// The characters of bytes 0x80 to 0xFF; Undefined where the code page has none.
constexpr std::array<char32_t, 128> UpperHalf = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

std::optional<char> windows1250Byte(char32_t character) {
    if (character < 0x80) {
        return static_cast<char>(character);
    }
    for (std::size_t i = 0; i < UpperHalf.size(); ++i) {
        if (UpperHalf[i] == character) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

struct Decoded {
    char32_t character;
    std::size_t length;
};

// The sequence's length from its first byte, 0 for a byte that cannot begin one.
std::size_t sequenceLength(uint8_t first) {
    if (first < 0x80) {
        return 1;
    }
    if (first >= 0xC2 && first <= 0xDF) {
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        return 4;
    }
    return 0;
}

// The character at the start of text, or nothing when the bytes there are not well-formed
// UTF-8: a stray continuation byte, a cut sequence, an overlong form, a surrogate, or a value
// beyond U+10FFFF.
std::optional<Decoded> decodeUtf8(std::string_view text) {
    std::size_t length = sequenceLength(static_cast<uint8_t>(text[0]));
    if (length == 0 || length > text.size()) {
        return std::nullopt;
    }
    constexpr uint8_t FirstByteBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t character = static_cast<uint8_t>(text[0]) & FirstByteBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        auto byte = static_cast<uint8_t>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            return std::nullopt;
        }
        character = (character << 6) | (byte & 0x3F);
    }
    constexpr char32_t SmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = character < SmallestOfLength[length];
    bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (overlong || surrogate || character > 0x10FFFF) {
        return std::nullopt;
    }
    return Decoded{character, length};
}

char32_t characterOf(uint8_t byte) {
    if (byte < 0x80) {
        return byte;
    }
    char32_t character = UpperHalf[byte - 0x80];
    return character == Undefined ? ReplacementCharacter : character;
}

void appendUtf8(std::string& text, char32_t character) {
    auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (character < 0x80) {
        text += byte(character);
    } else if (character < 0x800) {
        text += byte(0xC0 | (character >> 6));
        text += byte(0x80 | (character & 0x3F));
    } else {
        // Every character of the code page lies below U+10000.
        text += byte(0xE0 | (character >> 12));
        text += byte(0x80 | ((character >> 6) & 0x3F));
        text += byte(0x80 | (character & 0x3F));
    }
}

}  // namespace

std::string utf8ToWindows1250(std::string_view utf8) {
    std::string result;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::optional<Decoded> decoded = decodeUtf8(utf8.substr(i));
        if (!decoded) {
            result += '?';
            ++i;
            continue;
        }
        result += windows1250Byte(decoded->character).value_or('?');
        i += decoded->length;
    }
    return result;
}

std::string windows1250ToUtf8(std::string_view windows1250) {
    std::string result;
    for (char c : windows1250) {
        appendUtf8(result, characterOf(static_cast<uint8_t>(c)));
    }
    return result;
}
