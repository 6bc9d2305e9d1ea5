// The path rule, in both conventions: a name the convention takes unchanged (Windows: a colon
// anywhere; POSIX: "/" first) is the path; any other is put behind the directory and one
// separator, with nothing removed or added.
#include <string>

#include "fuzz/fuzz_check.h"
#include "recording/path_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const std::string directory = input.text(255);
    const std::string name = input.rest();

    const std::string windows = recordPath(name, directory, PathConvention::Windows);
    if (name.find(':') != std::string::npos) {
        require(windows == name, "windows: a name with a colon is the path");
    } else {
        require(windows == directory + "\\" + name, "windows: directory, backslash, name");
    }
    const std::string posix = recordPath(name, directory, PathConvention::Posix);
    if (name.starts_with('/')) {
        require(posix == name, "posix: a name beginning with a slash is the path");
    } else {
        require(posix == directory + "/" + name, "posix: directory, slash, name");
    }
    return 0;
}
