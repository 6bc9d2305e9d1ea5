/*
 * Takes the tick from Windows, already a 32-bit millisecond count.
 */
#include "recording/tick.h"

#include <windows.h>

uint32_t TickCount() {
    return GetTickCount();
}
