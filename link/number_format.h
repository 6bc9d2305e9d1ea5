#pragma once
// NumberFormat: how the program writes temperature and voltage, set up at start-up from the
// locale's number settings with "." as the decimal separator.
#include "link/conversions.h"

extern NumberFormatSettings NumberFormat;

// The thousands separator of the process's numeric locale (empty in the C and POSIX locales);
// on Windows the system default locale's, in UTF-8.
NumberFormatSettings systemNumberFormat();

#ifdef _WIN32
// The thousands separator of a Windows locale (an LCID), in UTF-8.
NumberFormatSettings localeNumberFormat(unsigned long locale);
#endif
