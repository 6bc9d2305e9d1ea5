/*
 * Runs recordPath over a table of file names and directories in both path conventions. A name that
 * already counts as full comes back unchanged: on Windows one with a colon anywhere in it, on
 * POSIX one that begins with a slash. Otherwise the result is the directory, one separator and the
 * name, with nothing tidied up.
 */
#include <gtest/gtest.h>

#include <string>

#include "recording/path_rule.h"

namespace {

// One row of the table; name appears only in the failure message, to tell which row went wrong.
struct PathCase {
    const char* name;
    PathConvention convention;
    std::string fileName;
    std::string directory;
    std::string expected;
};

// The separator is added even when the directory ends in one, so "/" gives "//QVzaznam.txt", and
// an empty name leaves the directory with a separator at its end. A Windows network path has no
// colon and is joined like a relative one, which puts three backslashes in a row.
TEST(RecordPath, JoinsOrTakesTheNameAsItsConventionSays) {
    constexpr auto Windows = PathConvention::Windows;
    constexpr auto Posix = PathConvention::Posix;
    const PathCase cases[] = {
        {"windows name in a directory", Windows, "QVzaznam.txt", "C:\\data",
         "C:\\data\\QVzaznam.txt"},
        {"windows root gives two backslashes", Windows, "QVzaznam.txt", "C:\\",
         "C:\\\\QVzaznam.txt"},
        {"windows full path taken unchanged", Windows, "D:\\jine\\zaznam1.txt", "C:\\data",
         "D:\\jine\\zaznam1.txt"},
        {"windows drive-relative name taken unchanged", Windows, "D:zaznam1.txt", "C:\\data",
         "D:zaznam1.txt"},
        {"windows colon anywhere takes the name", Windows, "a:b", "C:\\data", "a:b"},
        {"windows relative path joined", Windows, "sub\\zaznam1.txt", "C:\\data",
         "C:\\data\\sub\\zaznam1.txt"},
        {"windows network path without colon joined", Windows, "\\\\server\\share\\x.txt",
         "C:\\data", "C:\\data\\\\\\server\\share\\x.txt"},
        {"windows empty name", Windows, "", "C:\\data", "C:\\data\\"},
        {"windows name not trimmed", Windows, " x.txt ", "C:\\data", "C:\\data\\ x.txt "},
        {"posix name in a directory", Posix, "QVzaznam.txt", "/data", "/data/QVzaznam.txt"},
        {"posix root gives two slashes", Posix, "QVzaznam.txt", "/", "//QVzaznam.txt"},
        {"posix absolute path taken unchanged", Posix, "/jine/zaznam1.txt", "/data",
         "/jine/zaznam1.txt"},
        {"posix relative path joined", Posix, "sub/zaznam1.txt", "/data", "/data/sub/zaznam1.txt"},
        {"posix double slash begins with slash", Posix, "//server/x", "/data", "//server/x"},
        {"posix colon is an ordinary character", Posix, "D:zaznam1.txt", "/data",
         "/data/D:zaznam1.txt"},
        {"posix backslash is an ordinary character", Posix, "\\x.txt", "/data", "/data/\\x.txt"},
        {"posix empty name", Posix, "", "/data", "/data/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recordPath(c.fileName, c.directory, c.convention), c.expected) << c.name;
    }
}

}  // namespace
