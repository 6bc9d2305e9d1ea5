#pragma once
// Telemetry sentences for the tests, as the instrument sends them.
#include <string>

// A sentence with CR LF: the left pressure as given, the rest fixed (right 1250 Pa, 25.3 C,
// 12.6 V, 850 rpm).
inline std::string sentenceWithLeft(int left) {
    std::string field = std::to_string(left);
    return "$ZWQVY," + std::string(6 - field.size(), ' ') + field +
           ",      ,  1250,      , 25.3,12.6,  850\r\n";
}
