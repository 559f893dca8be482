#include "zerval/decimal_separator.h"

#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace zerval {

std::optional<char> UsableSeparator(std::string_view text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    const char c = text.front();
    const auto code = static_cast<unsigned char>(c);
    // Printable ASCII leaves out the blank, the control characters, DEL and
    // every byte of a multi-byte character.
    const bool printable = code > 0x20 && code < 0x7F;
    const bool part_of_a_number =
        (c >= '0' && c <= '9') || std::string_view("Ee+-").find(c) != std::string_view::npos;
    if (!printable || part_of_a_number) {
        return std::nullopt;
    }
    return c;
}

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
            return UsableSeparator(std::string(1, static_cast<char>(point))).value_or('.');
        }
    } catch (const std::runtime_error&) {
        // Not installed or not a valid name: the period, as for the C locale.
    }
    return '.';
}

#ifndef _WIN32
char UserLocaleDecimalSeparator() {
    return DecimalSeparatorOfLocale(UserNumericLocaleName());
}
#endif

}  // namespace zerval
