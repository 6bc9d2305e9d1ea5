#pragma once
// The record file's lines: the note line, the header line and one data line per reading, each
// ended by CR LF. The file is Windows-1250 text on every platform.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/conversions.h"

// Seven column titles joined by tabs: 76 bytes.
inline constexpr std::string_view RecordHeader =
    "#cas[ms]\ttlak L[Pa]\ttlak P[Pa]\ttlak dif.[Pa]\totacky[rpm]\ttelota[C]\tnapeti[V]";

// "#", the note's bytes, CR LF; just "#" and CR LF for an empty note. A CR or LF of the note (the
// note field keeps pasted line breaks) becomes a space, so the note stays one comment line.
std::string noteLine(std::string_view noteWindows1250);

// RecordHeader and CR LF.
std::string headerLine();

// Elapsed milliseconds, left and right pressure, their difference, engine speed, temperature
// (4 significant digits, 1 decimal) and voltage (3 significant digits, 1 decimal), joined by
// tabs, then CR LF. The difference wraps in 32 bits as the instrument's integers do.
std::string recordLine(uint32_t elapsedMs, int32_t pressureLeft, int32_t pressureRight, int32_t rpm,
                       double temperature, double voltage, const NumberFormatSettings& format);

// left - right in two's complement, as the instrument's 32-bit integers wrap: column 4 of a data
// line, written by the recorder and checked by the replay.
int32_t wrappedDifference(int32_t left, int32_t right);

// Milliseconds from startTick to nowTick, modulo 2^32, so a tick count that wrapped past zero
// still gives the right count.
uint32_t elapsedSince(uint32_t startTick, uint32_t nowTick);
