#include "link/port_lock_text.h"

#include <charconv>
#include <cstdio>

std::string lockFileName(std::string_view devicePath) {
    constexpr std::string_view DevicesDirectory = "/dev/";
    std::string name;
    if (devicePath.starts_with(DevicesDirectory)) {
        name = devicePath.substr(DevicesDirectory.size());
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
    } else {
        name = devicePath.substr(devicePath.rfind('/') + 1);
    }
    return "LCK.." + name;
}

std::string lockFileContent(long pid) {
    char text[32];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
}

std::optional<long> lockFilePid(std::string_view content) {
    std::size_t digits = content.find_first_not_of(' ');
    if (digits == std::string_view::npos) {
        return std::nullopt;
    }
    if (content.ends_with('\n')) {
        content.remove_suffix(1);
    }
    long pid = 0;
    const char* end = content.data() + content.size();
    auto [stop, error] = std::from_chars(content.data() + digits, end, pid);
    if (error != std::errc() || stop != end || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}
