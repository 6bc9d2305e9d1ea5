/*
 * Names, writes and parses serial-port lock files and judges whether one is left over, without
 * touching the file system: the caller supplies content, age and process check. Parsing tries text
 * first, then raw bytes, and both end in the same range check.
 */
#include "link/port_lock_text.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view Whitespace = " \t\n\v\f\r";

// Zero and negative ids are refused because kill would take them as process groups.
std::optional<long> processId(long value) {
    return value >= 1 && value <= INT_MAX ? std::optional<long>(value) : std::nullopt;
}

std::optional<long> textPid(std::string_view content) {
    const std::size_t begin = content.find_first_not_of(Whitespace);
    if (begin == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view field = content.substr(begin);
    field = field.substr(0, field.find_first_of(Whitespace));
    long pid = 0;
    const char* end = field.data() + field.size();
    auto [stop, error] = std::from_chars(field.data(), end, pid);
    // from_chars accepts a leading minus, hence the digit test; 12ab fails because stop is not at
    // the end. The field is never empty here, so front is valid.
    if (error != std::errc() || stop != end || field.front() < '0' || field.front() > '9') {
        return std::nullopt;
    }
    return processId(pid);
}

std::optional<long> binaryPid(std::string_view content) {
    int32_t pid = 0;
    if (content.size() != sizeof pid) {
        return std::nullopt;
    }
    std::memcpy(&pid, content.data(), sizeof pid);
    return processId(pid);
}

}  // namespace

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
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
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
    std::optional<long> pid = textPid(content);
    // Text goes first because four bytes can be either: "123\n" gives 123, not a binary number.
    return pid ? pid : binaryPid(content);
}

bool lockIsStale(const std::optional<std::string>& content, double ageSeconds,
                 const std::function<bool(long)>& hasEnded) {
    if (!content) {
        return false;
    }
    std::optional<long> pid = lockFilePid(*content);
    // A lock without an id is kept at 3 seconds and stale from 5.
    return pid ? hasEnded(*pid) : ageSeconds >= YoungLockSeconds;
}
