// The serial ports Windows lists: each value of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, which the
// ports' drivers fill, holds one port's name ("COM12").
#include <windows.h>

#include "link/port_names.h"
#include "link/utf16.h"

namespace {

constexpr DWORD LongestValueChars = 256;

// The length comes in bytes and may count a terminating null: "COM12" stored with one is 12 bytes,
// so 6 units, cut to 5 here.
std::string valueText(const wchar_t* data, DWORD bytes) {
    std::u16string_view text(reinterpret_cast<const char16_t*>(data), bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == u'\0') {
        text.remove_suffix(1);
    }
    return utf16ToUtf8(text);
}

}  // namespace

std::vector<std::string> systemPortNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    // Without the key there is nothing to list, and the caller gets an empty list.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return names;
    }
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[LongestValueChars];
        // The call overwrites both lengths with the sizes it found, so they are set to the full
        // buffers again for each value; this one counts characters, dataBytes counts bytes.
        DWORD nameChars = LongestValueChars;
        wchar_t data[LongestValueChars];
        DWORD dataBytes = sizeof(data);
        DWORD type = 0;
        LONG result = RegEnumValueW(key, index, valueName, &nameChars, nullptr, &type,
                                    reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        // A value that is no string, or does not fit the buffers, is skipped and the next index
        // tried.
        if (result == ERROR_SUCCESS && type == REG_SZ) {
            names.push_back(valueText(data, dataBytes));
        }
    }
    RegCloseKey(key);
    return names;
}
