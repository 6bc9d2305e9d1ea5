#pragma once
// The program's end of a simulator's line, for the simulator's tests.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

// The program's end of the line: the pty device, opened raw as the serial link does.
class ProgramEnd {
public:
    explicit ProgramEnd(const std::string& device)
        : fd_(open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios settings{};
        if (fd_ >= 0 && tcgetattr(fd_, &settings) == 0) {
            cfmakeraw(&settings);
            tcsetattr(fd_, TCSANOW, &settings);
        }
    }
    ~ProgramEnd() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    int fd() const { return fd_; }
    // Bytes that have arrived and wait to be read.
    int unreadBytes() const {
        int count = 0;
        return ioctl(fd_, FIONREAD, &count) == 0 ? count : 0;
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The next line without its CR LF, or nothing when none comes within the time-out.
    std::optional<std::string> readLine(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) {
        auto giveUp = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::size_t end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                return line;
            }
            if (!readSome(giveUp)) {
                return std::nullopt;
            }
        }
    }

    // Reads lines until one equals `wanted`; the lines before it are counted.
    bool readUntilLine(const std::string& wanted, int* linesBefore = nullptr) {
        int count = 0;
        for (auto line = readLine(); line; line = readLine()) {
            if (*line == wanted) {
                if (linesBefore != nullptr) {
                    *linesBefore = count;
                }
                return true;
            }
            ++count;
        }
        return false;
    }

    // At least `count` bytes, or what came before the time-out.
    std::string readBytes(std::size_t count, std::chrono::milliseconds timeout) {
        auto giveUp = std::chrono::steady_clock::now() + timeout;
        while (buffer_.size() < count && readSome(giveUp)) {
        }
        return std::exchange(buffer_, std::string());
    }

    // Every byte that arrives until the deadline.
    std::string readAllUntil(std::chrono::steady_clock::time_point deadline) {
        while (readSome(deadline)) {
        }
        return std::exchange(buffer_, std::string());
    }

    // Appends what arrives before the deadline; false when nothing did.
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd_, POLLIN, 0};
        if (left.count() < 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        ssize_t count = read(fd_, chunk, sizeof chunk);
        if (count <= 0) {
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(count));
        return true;
    }

private:
    int fd_;
    std::string buffer_;
};
