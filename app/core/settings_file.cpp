/*
 * Moves the settings between memory and the file: reading reports failure by an empty result,
 * writing by an IoError.
 */
#include "app/core/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "common/io_error.h"

std::string PortName;
std::string GnuplotPath;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<Settings> readSettingsFile() {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(SettingsFileName.data(), "rb"));
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, n);
    }
    // fread returns 0 both at the end and on an error; without this test a partly read file would
    // be parsed as complete.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return parseSettings(bytes);
}

void writeSettingsFile(const Settings& settings) {
    std::FILE* file = std::fopen(SettingsFileName.data(), "wb");
    if (file == nullptr) {
        throw IoError(errno);
    }
    std::string text = formatSettings(settings);
    std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
    // errno is saved before fclose, which may change it.
    int writeError = written == text.size() ? 0 : errno;
    // Closing flushes buffered bytes, so a write can fail only here. An earlier error is kept.
    if (std::fclose(file) != 0 && writeError == 0) {
        writeError = errno;
    }
    if (writeError != 0) {
        throw IoError(writeError);
    }
}
