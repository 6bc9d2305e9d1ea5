#pragma once
// The latest readings: the values of the last decoded telemetry sentence, 0 at start.
// Only DecodeSentence writes them, on the user-interface thread.
#include <cstdint>

extern int32_t PressureLeft;
extern int32_t PressureRight;
extern int32_t Rpm;
extern double Temperature;
extern double Voltage;
