#pragma once
// What every fuzz target shares: a property that fails is reported and aborts, so that libFuzzer
// keeps the input that broke it; the input is read from its front, so seeds are easy to write.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

inline void require(bool property, std::string_view what) {
    if (!property) {
        std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
        std::abort();
    }
}

inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The fuzzer's bytes taken from the front: values by their bytes (zero bytes once the input is
// used up), then the rest as text.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : rest_(textOf(data, size)) {}

    template <typename T>
    T take() {
        T value{};
        const std::size_t count = std::min(sizeof value, rest_.size());
        std::memcpy(&value, rest_.data(), count);
        rest_.remove_prefix(count);
        return value;
    }

    // One of the first `count` choices, by the next byte.
    std::size_t choice(std::size_t count) { return take<uint8_t>() % count; }

    std::string text(std::size_t maxLength) {
        const std::size_t length = std::min<std::size_t>(take<uint8_t>(), maxLength);
        std::string result(rest_.substr(0, length));
        rest_.remove_prefix(result.size());
        return result;
    }

    std::string rest() {
        std::string result(rest_);
        rest_ = {};
        return result;
    }

private:
    std::string_view rest_;
};
