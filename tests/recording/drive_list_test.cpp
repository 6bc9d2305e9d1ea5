// The drive list's logic in both conventions; the host's convention against the C++ library's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "recording/drive_list.h"

namespace {

// Both conventions are passed to the functions as an argument, so the Windows rules are tested on
// a POSIX host too and the other way round.
constexpr auto Windows = PathConvention::Windows;
constexpr auto Posix = PathConvention::Posix;

using Texts = std::vector<std::string>;

// On Windows a root becomes its lower-case letter and colon, in the order given, and a root
// without a letter is dropped. On POSIX the roots are sorted and repeats removed, and "/" is put
// in even when it is not among them, so {"/data"} gives {"/", "/data"} and no roots give {"/"}.
TEST(DriveEntries, AreLettersOnWindowsAndVolumeRootsRootFirstOnPosix) {
    struct Case {
        const char* name;
        PathConvention convention;
        Texts roots;
        Texts expected;
    };
    const Case cases[] = {
        {"windows letters in lower case, in the system's order",
         Windows,
         {"C:/", "A:/", "D:/"},
         {"c:", "a:", "d:"}},
        {"windows root without its slash", Windows, {"E:"}, {"e:"}},
        {"windows root of no drive letter left out", Windows, {"//server/share/", "C:/"}, {"c:"}},
        {"windows no drives", Windows, {}, {}},
        {"posix root first, others sorted",
         Posix,
         {"/mnt/usb", "/", "/home"},
         {"/", "/home", "/mnt/usb"}},
        {"posix each root once", Posix, {"/home", "/home", "/"}, {"/", "/home"}},
        {"posix root listed though not given", Posix, {"/data"}, {"/", "/data"}},
        {"posix no volumes still lists the root", Posix, {}, {"/"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(driveEntries(c.roots, c.convention), c.expected) << c.name;
    }
}

// On Windows the answer comes from the path alone: "Q:/x" gives "q:" although that drive is not
// listed, and a path without a letter gives an empty string. On POSIX the longest listed root that
// contains the directory wins, compared by whole components: "/mntx/data" is not below "/mnt" and
// falls back to "/".
TEST(DriveOf, IsTheLetterOnWindowsAndTheLongestRootOnPosix) {
    struct Case {
        const char* name;
        PathConvention convention;
        std::string directory;
        std::string expected;
    };
    // The POSIX roots lie inside one another on purpose: "/home/user/usb/data" is below three of
    // them, and only the longest is right.
    const Texts windowsDrives{"c:", "d:"};
    const Texts posixDrives{"/", "/home", "/home/user/usb", "/mnt"};
    const Case cases[] = {
        {"windows upper-case letter", Windows, "C:/data", "c:"},
        {"windows lower-case letter", Windows, "d:/", "d:"},
        {"windows drive not listed still named", Windows, "Q:/x", "q:"},
        {"windows network path has no drive", Windows, "//server/share", ""},
        {"windows empty directory", Windows, "", ""},
        {"posix root", Posix, "/", "/"},
        {"posix directory on the root volume", Posix, "/usr/share", "/"},
        {"posix volume root itself", Posix, "/home", "/home"},
        {"posix nested volume wins", Posix, "/home/user/usb/data", "/home/user/usb"},
        {"posix outer volume", Posix, "/home/user/docs", "/home"},
        {"posix name that only begins like a volume", Posix, "/mntx/data", "/"},
    };
    for (const Case& c : cases) {
        const Texts& drives = c.convention == Windows ? windowsDrives : posixDrives;
        EXPECT_EQ(driveOf(c.directory, drives, c.convention), c.expected) << c.name;
    }
}

// The Windows entry "c:" needs its backslash, because "c:" alone means the current directory of
// that drive and not its root.
TEST(DriveRoot, IsTheLetterAndBackslashOnWindowsAndTheVolumeOnPosix) {
    EXPECT_EQ(driveRoot("c:", Windows), "c:\\");
    EXPECT_EQ(driveRoot("/", Posix), "/");
    EXPECT_EQ(driveRoot("/mnt/usb", Posix), "/mnt/usb");
}

TEST(DriveInMessage, IsTheLetterAloneOnWindows) {
    EXPECT_EQ("nelze cist z disku " + driveInMessage("a:", Windows), "nelze cist z disku a");
    EXPECT_EQ(driveInMessage("/mnt/usb", Posix), "/mnt/usb");
}

// "/run" and what is below it are left out, except a medium mounted under "/run/media". "/runner"
// only begins with the same letters and has to stay.
TEST(IsUserVolume, LeavesOutRuntimeStateAndPackageImages) {
    struct Case {
        const char* root;
        const char* fileSystemType;
        bool expected;
    };
    const Case cases[] = {
        {"/", "ext4", true},
        {"/home", "ext4", true},
        {"/run", "tmpfs", false},
        {"/run/user/1000", "tmpfs", false},
        {"/run/media/user/USB", "vfat", true},
        {"/runner", "ext4", true},
        {"/snap/core/1", "squashfs", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUserVolume(c.root, c.fileSystemType), c.expected) << c.root;
    }
}

// The convention the build chose is the one of the system the program runs on, as the C++
// library of that system tells it.
TEST(HostPathConvention, SeparatesAsTheSystemDoes) {
    EXPECT_EQ(separatorOf(HostPathConvention), std::filesystem::path::preferred_separator);
}

// The drive list's entry for the working directory, as the program's lists take it at start.
TEST(HostPathConvention, FindsTheDriveOfTheWorkingDirectory) {
    // On POSIX root_name() is empty, so the root becomes "/"; on Windows it is a name such as
    // "C:", which gives "C:/". One root gives one entry in both cases, so back() below is the
    // entry that driveOf has to find.
    const std::filesystem::path current = std::filesystem::current_path();
    const std::string root = current.root_name().generic_string() + "/";
    const Texts drives = driveEntries({root}, HostPathConvention);
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(driveOf(current.generic_string(), drives, HostPathConvention), drives.back());
}

}  // namespace
