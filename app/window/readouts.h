#pragma once
// The live read-outs: what the UI thread does with each sentence the worker leaves it.
#include <array>
#include <chrono>
#include <string>

#include "link/sentence.h"

class TForm1;
class TReadout;

// The read-outs are blanked when no sentence has been decoded for this long.
inline constexpr std::chrono::milliseconds NoReadingAfter{1000};

// UI thread: restarts the watchdog's count from the sentence's acceptance, stores the sentence's
// fields in the latest readings and writes the six read-outs' texts; they are painted at most once
// every two frames of the screen, each within two frames, the latest texts winning. A sentence with
// a field that does not convert is dropped whole (false): nothing changes, and the watchdog blanks
// the read-outs if no good sentence follows.
bool DecodeSentence(const std::string& sentence, AcceptanceTime acceptedAt);

// The six read-outs of the window, in their order: left and right pressure, their difference,
// engine speed, temperature, voltage.
std::array<TReadout*, 6> readoutsOf(const TForm1& form);
