/*
 * Turns the roots of mounted volumes into the entries of a drive list and maps directories to
 * entries and entries back to paths, working on text alone. driveEntries builds the list, driveOf
 * picks from it the entry that holds a directory, and driveRoot and driveInMessage take such an
 * entry. On Windows the list and the lookup both go through letterDrive, so "C:/" and "c:/data"
 * give the same "c:".
 */
#include "recording/drive_list.h"

#include <algorithm>

namespace {

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return lowerCase(c) >= 'a' && lowerCase(c) <= 'z';
}

// "c:" for a path that begins with a drive letter and its colon, else "".
std::string letterDrive(std::string_view path) {
    if (path.size() < 2 || !isLetter(path[0]) || path[1] != ':') {
        return {};
    }
    return {lowerCase(path[0]), ':'};
}

// The character after the root has to be a separator, so "/mnt/ab" does not lie under "/mnt/a".
// "/" is answered first because it already ends in the separator that test looks for.
bool liesUnder(std::string_view directory, std::string_view root) {
    if (root == "/") {
        return true;
    }
    return directory.starts_with(root) &&
           (directory.size() == root.size() || directory[root.size()] == '/');
}

}  // namespace

bool isUserVolume(std::string_view root, std::string_view fileSystemType) {
    // The slash in the prefix keeps a root such as "/runtime" from counting as one under "/run".
    const bool underRun = root == "/run" || root.starts_with("/run/");
    const bool removableUnderRun = root.starts_with("/run/media/");
    return (!underRun || removableUnderRun) && fileSystemType != "squashfs";
}

std::vector<std::string> driveEntries(const std::vector<std::string>& roots,
                                      PathConvention convention) {
    std::vector<std::string> entries;
    if (convention == PathConvention::Windows) {
        for (const std::string& root : roots) {
            if (std::string drive = letterDrive(root); !drive.empty()) {
                entries.push_back(drive);
            }
        }
        return entries;
    }
    for (const std::string& root : roots) {
        if (root != "/") {
            entries.push_back(root);
        }
    }
    std::sort(entries.begin(), entries.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first. "/" was left
    // out above and is put in front here, once, even when roots is empty.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    entries.insert(entries.begin(), "/");
    return entries;
}

std::string driveOf(std::string_view directory, const std::vector<std::string>& entries,
                    PathConvention convention) {
    if (convention == PathConvention::Windows) {
        return letterDrive(directory);
    }
    std::string best = "/";
    for (const std::string& root : entries) {
        // Volumes can nest: with "/", "/home" and "/home/a" listed, "/home/a/x" lies under all
        // three and the longest, "/home/a", wins.
        if (liesUnder(directory, root) && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}

std::string driveRoot(std::string_view entry, PathConvention convention) {
    std::string root(entry);
    if (convention == PathConvention::Windows) {
        root += separatorOf(convention);
    }
    return root;
}

std::string driveInMessage(std::string_view entry, PathConvention convention) {
    if (convention == PathConvention::Windows) {
        return std::string(entry.substr(0, 1));
    }
    return std::string(entry);
}
