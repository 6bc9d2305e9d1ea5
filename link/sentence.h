#pragma once
// The instrument's telemetry sentence: one line of single-byte characters, without its CR LF.
//
// Columns, numbered from 1:
//   1       "$"
//   2-6     the tag "ZWQVY", case-sensitive
//   7       not interpreted
//   8-13    left intake pressure, Pa        integer
//   14-21   not interpreted
//   22-27   right intake pressure, Pa       integer
//   28-35   not interpreted
//   36-40   temperature, degrees Celsius    decimal
//   41      not interpreted
//   42-45   supply voltage, V               decimal
//   46      not interpreted
//   47-51   engine speed, rpm               integer
//   52-     not interpreted
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr std::string_view SentenceTag = "ZWQVY";

// A telemetry sentence: more than 50 characters, "$" first, the tag in characters 2 to 6.
bool isTelemetrySentence(std::string_view line);

// The port search's weaker test: more than 5 characters and the tag in characters 2 to 6.
bool showsInstrument(std::string_view line);

struct Reading {
    int32_t pressureLeft = 0;
    int32_t pressureRight = 0;
    int32_t rpm = 0;
    double temperature = 0;
    double voltage = 0;
};

// When the receive worker accepted a sentence, by the monotonic clock. It goes with the sentence
// to the user-interface thread, which may take several at once after a busy moment: each keeps
// its own time there.
using AcceptanceTime = std::chrono::steady_clock::time_point;

// The five fields of an accepted sentence, or nothing when any of them does not convert.
std::optional<Reading> decodeSentence(std::string_view sentence);
