/*
 * Finds a font size by trying each from the largest down, and works out the wait left before the
 * next announcement.
 */
#include "link/readout_fit.h"

int fittingPixelSize(int largest, int smallest, const std::function<double(int)>& widthAt,
                     double room) {
    for (int size = largest; size > smallest; --size) {
        if (widthAt(size) <= room) {
            return size;
        }
    }
    return smallest;
}

std::chrono::milliseconds announceDelay(std::chrono::steady_clock::duration sinceLast) {
    if (sinceLast >= AnnounceInterval) {
        return std::chrono::milliseconds(0);
    }
    // Rounded up: 499.5 ms elapsed gives 1 ms, where truncation would give 0 and announce early.
    return std::chrono::ceil<std::chrono::milliseconds>(AnnounceInterval - sinceLast);
}
