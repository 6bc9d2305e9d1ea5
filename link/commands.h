#pragma once
// The instrument's commands and how their replies are judged.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view CalibrateCommand = "$CA";
inline constexpr std::string_view ResetCommand = "$RE";
inline constexpr std::string_view SetWindowCommand = "$PN";  // followed by three digits
inline constexpr std::string_view ReadWindowCommand = "$P?";

inline constexpr int CalibrateReadTimeoutMs = 6000;
inline constexpr int WindowReadTimeoutMs = 500;
inline constexpr int ReplyAttempts = 3;

// What one reply line means for the exchange.
enum class Reply {
    Success,   // the command was carried out
    Refused,   // no further attempt
    TryAgain,  // not the reply: the line uses up its attempt
};

// Calibration and set window: exactly "ok" succeeds, exactly "err" refuses.
Reply acceptanceReply(std::string_view line);

struct WindowReply {
    Reply reply = Reply::TryAgain;
    // On success, the averaging-window field's new text: ten times the value read; nothing when
    // the three characters are no integer (the field then stays empty, and nothing is logged).
    std::optional<std::string> fieldText;
};

// Read window: "pn=" and three characters, six in all.
WindowReply windowReply(std::string_view line);

// The three digits sent for the averaging-window field's text: its integer value (0 when it is
// no integer) divided by ten, zero-padded; nothing when that is not 1 to 998.
std::optional<std::string> windowDigits(std::string_view fieldText);
