// On Windows the separator is the thread locale's LOCALE_SDECIMAL, read into
// a buffer of two: the separator and the terminator. A longer separator does
// not fit and the call fails; an empty one leaves only the terminator, which
// UsableSeparator refuses like any text that is not one character.
#include <windows.h>

#include "zerval/decimal_separator.h"

namespace zerval {

char UserLocaleDecimalSeparator() {
    char buffer[2] = {0, 0};
    const int count = GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, buffer, 2);
    if (count <= 0) {
        return '.';
    }
    return UsableSeparator(std::string_view(buffer, static_cast<std::size_t>(count) - 1))
        .value_or('.');
}

}  // namespace zerval
