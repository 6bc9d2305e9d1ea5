/*
 * Makes the record file's path from a name and a directory by joining text alone: the disk is not
 * consulted, and an empty name gives the directory plus a separator.
 */
#include "recording/path_rule.h"

namespace {

bool takenUnchanged(std::string_view name, PathConvention convention) {
    if (convention == PathConvention::Windows) {
        return name.find(':') != std::string_view::npos;
    }
    return name.starts_with('/');
}

}  // namespace

std::string recordPath(std::string_view name, std::string_view directory,
                       PathConvention convention) {
    if (takenUnchanged(name, convention)) {
        return std::string(name);
    }
    std::string path(directory);
    path += separatorOf(convention);
    path += name;
    return path;
}
