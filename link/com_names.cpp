/*
 * Resolves a COM name by looking for an entry in the ports directory first and using the number's
 * default device only when none exists. The port list comes from that directory alone, read anew
 * on each call, so default devices without an entry are not in it.
 */
#include "link/com_names.h"

#include <cstdlib>

namespace fs = std::filesystem;

std::optional<std::string> defaultComDevice(int n) {
    if (n >= 1 && n <= 4) {
        return "/dev/ttyS" + std::to_string(n - 1);
    }
    if (n >= 5 && n <= 8) {
        return "/dev/ttyUSB" + std::to_string(n - 5);
    }
    if (n >= 9 && n <= 10) {
        return "/dev/ttyACM" + std::to_string(n - 9);
    }
    return std::nullopt;
}

fs::path comPortsDirectory() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    fs::path config;
    // A variable set but empty counts as unset.
    if (configHome != nullptr && configHome[0] != '\0') {
        config = configHome;
    } else {
        const char* home = std::getenv("HOME");
        config = fs::path(home != nullptr ? home : "") / ".config";
    }
    return config / "quovera" / "ports";
}

std::optional<std::string> resolveComName(std::string_view portName) {
    std::optional<int> n = comNumber(portName);
    if (!n) {
        return std::nullopt;
    }
    fs::path entry = comPortsDirectory() / std::string(portName);
    std::error_code error;
    // Looks at the link itself, so one whose device is unplugged still yields its target, not the
    // default.
    fs::file_status status = fs::symlink_status(entry, error);
    if (status.type() == fs::file_type::symlink) {
        fs::path target = fs::read_symlink(entry, error);
        if (error) {
            return std::nullopt;
        }
        // A relative target counts from the link's directory.
        return (target.is_absolute() ? target : entry.parent_path() / target).string();
    }
    if (fs::exists(status)) {
        return entry.string();
    }
    return defaultComDevice(*n);
}

std::vector<std::string> systemPortNames() {
    std::vector<std::string> names;
    std::error_code error;
    // With error passed, a missing directory gives an empty list instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(comPortsDirectory(), error)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}
