#include "zerval/decimal_separator.h"

#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace zerval {

std::string UserNumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

char DecimalSeparatorOfLocale(const std::string& name) {
    try {
        // A named std::locale is a private object: the process's C locale
        // stays as it is. The wide facet reports the separator as one
        // character, so a non-ASCII one can be told apart and refused.
        const std::locale locale(name);
        const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point();
        if (point > 0 && point < 0x80) {
            return static_cast<char>(point);
        }
    } catch (const std::runtime_error&) {
        // Not installed or not a valid name: the period, as for the C locale.
    }
    return '.';
}

#ifndef _WIN32
char LoadDecimalSeparator() {
    return DecimalSeparatorOfLocale(UserNumericLocaleName());
}
#endif

}  // namespace zerval
