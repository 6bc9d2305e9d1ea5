// The process id of a lock file: what is read is what the content means, worked out here apart
// (the first whitespace-separated field as decimal digits, else 4 bytes as a binary number); an id
// written in our form, or followed by a program's name, reads back the same; only the process a
// lock names, or none at all and the lock's age, decide whether it is stale.
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/port_lock_text.h"

namespace {

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::optional<long> decimalField(std::string_view content) {
    std::size_t at = 0;
    while (at < content.size() && isWhitespace(content[at])) {
        ++at;
    }
    if (at == content.size()) {
        return std::nullopt;
    }
    long value = 0;
    for (; at < content.size() && !isWhitespace(content[at]); ++at) {
        if (content[at] < '0' || content[at] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (content[at] - '0');
        if (value > INT_MAX) {
            return std::nullopt;
        }
    }
    return value >= 1 ? std::optional<long>(value) : std::nullopt;
}

std::optional<long> meaning(std::string_view content) {
    if (std::optional<long> pid = decimalField(content)) {
        return pid;
    }
    int32_t binary = 0;
    if (content.size() != sizeof binary) {
        return std::nullopt;
    }
    std::memcpy(&binary, content.data(), sizeof binary);
    return binary >= 1 ? std::optional<long>(binary) : std::nullopt;
}

void checkContent(const std::string& content, double ageSeconds) {
    const std::optional<long> pid = lockFilePid(content);
    require(pid == meaning(content), "the process id is what the content means");
    require(!lockIsStale(std::nullopt, ageSeconds, [](long) { return true; }),
            "a lock that cannot be read is never stale");
    for (bool ended : {false, true}) {
        const bool stale = lockIsStale(content, ageSeconds, [ended](long) { return ended; });
        require(stale == (pid ? ended : ageSeconds >= YoungLockSeconds),
                "a lock is stale by its process, or by its age when it names none");
    }
}

void checkPid(int32_t value) {
    if (value < 1) {
        return;
    }
    const std::string ours = lockFileContent(value);
    require(lockFilePid(ours) == value, "our own form reads back");
    require(lockFilePid(ours.substr(0, ours.size() - 1) + " minicom user\n") == value,
            "a program's name after the id changes nothing");
    require(lockFilePid("\t\n " + std::to_string(value)) == value, "whitespace before is skipped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const auto ageSeconds = static_cast<double>(input.take<int8_t>());
    const auto value = input.take<int32_t>();
    checkContent(input.rest(), ageSeconds);
    checkContent(std::string(textOf(data, size)), ageSeconds);
    checkPid(value);
    return 0;
}
