// Laying out decimal digits in the general format.
#include <charconv>
#include <cstdlib>

#include "zerval/number_stages.h"

namespace zerval {

std::string LayOutNumber(bool negative, DecimalDigits d, char separator) {
    char digits[24];
    const char* const digits_end = std::to_chars(digits, digits + sizeof digits, d.digits).ptr;
    const auto n = static_cast<int>(digits_end - digits);
    const int e = d.exponent;

    // Sign, up to 15 digits, separator, and either up to 3 leading zeros or
    // "E-" with up to 4 exponent digits.
    char out[40];
    char* p = out;
    if (negative) {
        *p++ = '-';
    }
    const auto copy = [&p](const char* from, const char* to) {
        while (from != to) {
            *p++ = *from++;
        }
    };
    if (e > 15 || e < -3) {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = separator;
            copy(digits + 1, digits_end);
        }
        *p++ = 'E';
        if (e - 1 < 0) {
            *p++ = '-';
        }
        p = std::to_chars(p, out + sizeof out, std::abs(e - 1)).ptr;
    } else if (e <= 0) {
        *p++ = '0';
        *p++ = separator;
        for (int i = 0; i < -e; ++i) {
            *p++ = '0';
        }
        copy(digits, digits_end);
    } else if (n <= e) {
        copy(digits, digits_end);
        for (int i = n; i < e; ++i) {
            *p++ = '0';
        }
    } else {
        copy(digits, digits + e);
        *p++ = separator;
        copy(digits + e, digits_end);
    }
    return std::string(out, p);
}

}  // namespace zerval
