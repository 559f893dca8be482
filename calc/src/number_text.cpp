#include "zerval/number_text.h"

#include <cmath>
#include <cstdint>

#include "floating_point_scope.h"
#include "zerval/errors.h"

namespace zerval {
namespace {

struct Decade {
    Extended value;
    int above;  // sign of (value - exact power)
};

#include "power_tables.inc"

constexpr int kFractionDigitsCap = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the exponent's digits after "E". Stops right after the digit that
// brings the value to 500 or more, so any digit beyond stays unread and the
// text is rejected: magnitudes of 5000 and above never get through.
int ReadExponentDigits(std::string_view text, std::size_t& pos) {
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        if (value >= 500) {
            break;
        }
    }
    return value;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

// |v| >= 10^n, decided exactly although the table entry is rounded.
bool AtLeastPowerOfTen(Extended v, int n) {
    const Decade& d = kDecades[n - kDecadeLow];
    return v > d.value || (v == d.value && d.above >= 0);
}

// The E with 10^(E-1) <= v < 10^E, for a positive finite double v.
int DecimalExponent(Extended v) {
    // log10(2) ~ 78913 / 2^18; the estimate is off by at most one either way.
    const int binary = std::ilogb(v) + 1;
    int e = (binary * 78913) >> 18;
    while (AtLeastPowerOfTen(v, e)) {
        ++e;
    }
    while (!AtLeastPowerOfTen(v, e - 1)) {
        --e;
    }
    return e;
}

void AppendUnsigned(std::string& out, unsigned value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out += digits[--count];
    }
}

}  // namespace

Extended ScaleByPowerOfTen(Extended x, int n) {
    if (n > 0) {
        x *= kPowA[n % 32];
        const int q = n / 32;
        if (q % 16 != 0) {
            x *= kPowB[q % 16];
        }
        if (q / 16 != 0) {
            x *= kPowC[q / 16];
        }
    } else if (n < 0) {
        const int m = -n;
        if (m >= 5120) {
            return 0.0L;
        }
        x /= kPowA[m % 32];
        if ((m / 32) % 16 != 0) {
            x /= kPowB[(m / 32) % 16];
        }
        if (m / 512 != 0) {
            x /= kPowC[m / 512];
        }
    }
    return x;
}

Extended ReadNumber(std::string_view text, char separator) {
    detail::FloatingPointScope scope;
    const auto reject = [&] { return EConvertError(std::string(text)); };

    std::size_t pos = SkipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // Every digit goes into one accumulator, each step rounded; the
    // accumulator may overflow long before the value would.
    Extended acc = 0.0L;
    bool consumed = false;
    while (pos < text.size() && IsDigit(text[pos])) {
        acc = acc * 10.0L;
        acc = acc + static_cast<Extended>(text[pos] - '0');
        ++pos;
        consumed = true;
    }
    int fraction_digits = 0;
    if (pos < text.size() && text[pos] == separator) {
        ++pos;
        consumed = true;
        while (pos < text.size() && IsDigit(text[pos])) {
            acc = acc * 10.0L;
            acc = acc + static_cast<Extended>(text[pos] - '0');
            ++pos;
            // Past this count every scale is below -5120 and gives zero, so
            // counting on could only overflow the counter.
            if (fraction_digits < kFractionDigitsCap) {
                ++fraction_digits;
            }
        }
    }
    if (!consumed) {
        throw reject();
    }

    int exponent = 0;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        exponent = ReadExponentDigits(text, pos);
        if (exponent_negative) {
            exponent = -exponent;
        }
    }

    pos = SkipBlanks(text, pos);
    if (pos != text.size()) {
        throw reject();
    }

    // An overflow of the accumulator rejects the text even where the scale
    // would discard it.
    if (std::isinf(acc)) {
        throw reject();
    }
    Extended value = ScaleByPowerOfTen(acc, exponent - fraction_digits);
    if (negative) {
        value = -value;
    }
    if (std::isinf(value)) {
        throw reject();
    }
    return value;
}

std::string PrintNumber(double number, char separator) {
    const Extended v = number;
    if (v == 0.0L) {
        return "0";
    }
    if (std::isnan(v)) {
        return "NAN";
    }
    if (std::isinf(v)) {
        return v < 0 ? "-INF" : "INF";
    }

    const Extended magnitude = std::fabs(v);
    int e = DecimalExponent(magnitude);
    Extended scaled = std::nearbyint(ScaleByPowerOfTen(magnitude, 18 - e));
    if (scaled >= 1e18L) {
        scaled = std::nearbyint(scaled / 10.0L);
        ++e;
    }
    // Now 18 digits; keep 15 and round on the 16th alone, halves away from zero.
    const auto eighteen = static_cast<std::uint64_t>(scaled);
    std::uint64_t kept = eighteen / 1000;
    if ((eighteen / 100) % 10 >= 5) {
        ++kept;
        if (kept == 1000000000000000ULL) {
            kept = 1;
            ++e;
        }
    }
    while (kept % 10 == 0) {
        kept /= 10;
    }
    char buffer[16];
    char* first = buffer + sizeof buffer;
    for (std::uint64_t rest = kept; rest != 0; rest /= 10) {
        *--first = static_cast<char>('0' + rest % 10);
    }
    const std::string_view digits(first, static_cast<std::size_t>(buffer + sizeof buffer - first));

    std::string out;
    out.reserve(24);
    if (v < 0) {
        out += '-';
    }
    const int n = static_cast<int>(digits.size());
    if (e > 15 || e < -3) {
        out += digits[0];
        if (n > 1) {
            out += separator;
            out.append(digits.substr(1));
        }
        out += 'E';
        if (e - 1 < 0) {
            out += '-';
        }
        AppendUnsigned(out, static_cast<unsigned>(std::abs(e - 1)));
    } else if (e <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out += digits;
    } else if (n <= e) {
        out += digits;
        out.append(static_cast<std::size_t>(e - n), '0');
    } else {
        out.append(digits.substr(0, static_cast<std::size_t>(e)));
        out += separator;
        out.append(digits.substr(static_cast<std::size_t>(e)));
    }
    return out;
}

}  // namespace zerval
