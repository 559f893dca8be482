// On Windows the separator is the thread locale's LOCALE_SDECIMAL, read into
// a buffer of two: the separator and the terminator. A longer separator does
// not fit and the call fails; an empty one leaves only the terminator.
#include <windows.h>

#include "zerval/decimal_separator.h"

namespace zerval {

char LoadDecimalSeparator() {
    char buffer[2] = {0, 0};
    const int count = GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, 2);
    const auto separator = static_cast<unsigned char>(buffer[0]);
    if (count > 0 && separator != 0 && separator < 0x80) {
        return buffer[0];
    }
    return '.';
}

}  // namespace zerval
