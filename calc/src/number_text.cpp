#include "zerval/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "exact_scale.h"
#include "floating_point_scope.h"
#include "zerval/errors.h"

namespace zerval {
namespace {

struct Decade {
    Extended value;
    int above;  // sign of (value - exact power)
};

#include "power_tables.inc"

constexpr std::size_t kFractionDigitsCap = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading zeros leave the accumulator at zero, and digits after it has
// overflowed change nothing; long runs of either are stepped over eight
// bytes at a time.
std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

bool IsEightZeros(std::uint64_t word) {
    return word == '0' * kEveryByte;
}

// A byte is a digit when its high nibble is 3 and stays 3 after adding 6.
bool IsEightDigits(std::uint64_t word) {
    constexpr std::uint64_t high = 0xF0 * kEveryByte;
    return (word & high) == 0x30 * kEveryByte &&
           ((word + 0x06 * kEveryByte) & high) == 0x30 * kEveryByte;
}

std::size_t SkipEightAtATime(std::string_view text, std::size_t pos, bool (*all)(std::uint64_t)) {
    while (text.size() - pos >= 8 && all(LoadEight(text.data() + pos))) {
        pos += 8;
    }
    return pos;
}

// The digit accumulator: acc := round(round(acc * 10) + d) for each digit.
// While the value stays below 2^64 every step is exact in the extended
// format, so it is kept as an integer, which gives the same bits faster. Once
// the extended value has overflowed it stays infinite, and the digits that
// follow need only be stepped over.
class Accumulator {
  public:
    std::size_t TakeDigits(std::string_view text, std::size_t pos) {
        const std::size_t end = text.size();
        if (!extended_) {
            if (exact_ == 0) {
                pos = SkipEightAtATime(text, pos, IsEightZeros);
            }
            for (; pos < end && IsDigit(text[pos]); ++pos) {
                const auto d = static_cast<unsigned>(text[pos] - '0');
                if (exact_ > (kExactLimit - d) / 10) {
                    value_ = static_cast<Extended>(exact_);
                    extended_ = true;
                    break;
                }
                exact_ = exact_ * 10 + d;
            }
        }
        for (; pos < end && IsDigit(text[pos]) && !std::isinf(value_); ++pos) {
            value_ = value_ * 10.0L;
            value_ = value_ + static_cast<Extended>(text[pos] - '0');
        }
        pos = SkipEightAtATime(text, pos, IsEightDigits);
        while (pos < end && IsDigit(text[pos])) {
            ++pos;
        }
        return pos;
    }
    Extended Value() const { return extended_ ? value_ : static_cast<Extended>(exact_); }
    bool Overflowed() const { return extended_ && std::isinf(value_); }
    bool IsExact() const { return !extended_; }
    std::uint64_t Exact() const { return exact_; }

  private:
    static constexpr std::uint64_t kExactLimit = ~std::uint64_t{0};
    std::uint64_t exact_ = 0;
    Extended value_ = 0.0L;
    bool extended_ = false;
};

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

// The binary exponent b with 2^(b-1) <= v < 2^b, read off the x87 format.
int BinaryExponent(Extended v) {
    std::uint16_t sign_and_exponent;
    std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return (sign_and_exponent & 0x7FFF) - 16383 + 1;
}

// The E with 10^(E-1) <= v < 10^E, for a positive finite double v (normal in
// the extended format, which covers every double).
int DecimalExponent(Extended v) {
    // log10(2) ~ 78913 / 2^18; the estimate is off by at most one either way.
    const int binary = BinaryExponent(v);
    int e = (binary * 78913) >> 18;
    while (AtLeastPowerOfTen(v, e)) {
        ++e;
    }
    while (!AtLeastPowerOfTen(v, e - 1)) {
        --e;
    }
    return e;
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
    Accumulator acc;
    const std::size_t integer_start = pos;
    pos = acc.TakeDigits(text, pos);
    bool consumed = pos != integer_start;
    std::size_t fraction_digits = 0;
    if (pos < text.size() && text[pos] == separator) {
        ++pos;
        consumed = true;
        const std::size_t fraction_start = pos;
        pos = acc.TakeDigits(text, pos);
        fraction_digits = pos - fraction_start;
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
    if (acc.Overflowed()) {
        throw reject();
    }
    // Past 5120 fraction digits every scale gives zero; capping the count
    // keeps the exponent arithmetic in range for any length of text.
    const int scale =
        exponent - static_cast<int>(std::min<std::size_t>(fraction_digits, kFractionDigitsCap));
    Extended value;
    if (!acc.IsExact() || !detail::ExactScale(acc.Exact(), scale, value)) {
        value = ScaleByPowerOfTen(acc.Value(), scale);
    }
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
    // llrint rounds to the nearest integer, ties to even, in the rounding
    // mode in force, without switching the control word as a cast would.
    long long eighteen = std::llrint(ScaleByPowerOfTen(magnitude, 18 - e));
    if (eighteen >= 1'000'000'000'000'000'000LL) {
        eighteen = std::llrint(static_cast<Extended>(eighteen) / 10.0L);
        ++e;
    }
    // Now 18 digits; keep 15 and round on the 16th alone, halves away from zero.
    long long kept = eighteen / 1000;
    if ((eighteen / 100) % 10 >= 5) {
        ++kept;
        if (kept == 1'000'000'000'000'000LL) {
            kept = 1;
            ++e;
        }
    }
    while (kept % 10 == 0) {
        kept /= 10;
    }
    const std::string digits = std::to_string(kept);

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
            out.append(digits, 1);
        }
        out += 'E';
        if (e - 1 < 0) {
            out += '-';
        }
        out += std::to_string(std::abs(e - 1));
    } else if (e <= 0) {
        out += '0';
        out += separator;
        out.append(static_cast<std::size_t>(-e), '0');
        out += digits;
    } else if (n <= e) {
        out += digits;
        out.append(static_cast<std::size_t>(e - n), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(e));
        out += separator;
        out.append(digits, static_cast<std::size_t>(e));
    }
    return out;
}

}  // namespace zerval
