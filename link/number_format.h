#pragma once
// NumberFormat: how the program writes temperature and voltage, set up at start-up from the
// locale's number settings with "." as the decimal separator.
#include "link/conversions.h"

extern NumberFormatSettings NumberFormat;

// The thousands separator of the process's numeric locale (empty in the C and POSIX locales).
NumberFormatSettings systemNumberFormat();
