/*
 * Reads the thousands separator from the C locale currently set for the process.
 */
#include <clocale>

#include "link/number_format.h"

NumberFormatSettings NumberFormat;

NumberFormatSettings systemNumberFormat() {
    const lconv* conventions = std::localeconv();
    return {conventions->thousands_sep != nullptr ? conventions->thousands_sep : ""};
}
