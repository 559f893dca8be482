// The stages of the number rules, each with a result that can be checked on
// its own. Reading is scanning (the syntax and the integer value of the
// digits, no floating point) and then computing the value. Printing is
// generating the decimal digits and then laying them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zerval {

// What a number text says, before any rounding.
struct ScannedNumber {
    bool negative = false;
    // The value of the digits, integer and fraction run together, as long as
    // it stays below 2^64; leading zeros are stepped over.
    std::uint64_t leading = 0;
    // The digits from the first one that would take that value to 2^64 or
    // beyond, in the integer part and in the fraction part. The computing
    // stage takes them on in extended arithmetic.
    std::string_view more_integer_digits;
    std::string_view more_fraction_digits;
    std::size_t fraction_digits = 0;  // how many digits follow the separator
    int exponent = 0;                 // after "E"; stops at magnitude 500
    bool operator==(const ScannedNumber&) const = default;
};

// Fast: the integer value as above, with runs of zeros and of digits past
// the integer's range stepped over eight bytes at a time. ByteByByte: every
// digit goes to the more_ runs and leading stays 0, each byte looked at on
// its own; the plain reading that the fast one is checked against.
enum class Scanning { Fast, ByteByByte };

// Nothing when the text is not a number by its syntax. The views point into
// text.
std::optional<ScannedNumber> ScanNumber(std::string_view text, char separator,
                                        Scanning scanning = Scanning::Fast);

// At most 15 significant decimal digits, without trailing zeros, of a value
// v with 10^(exponent-1) <= v < 10^exponent after rounding.
struct DecimalDigits {
    std::uint64_t digits = 0;
    int exponent = 0;
    bool operator==(const DecimalDigits&) const = default;
};

// The general format: positional from 10^-4 up to below 10^15, scientific
// otherwise ("1,5E-7"); digits must not be 0.
std::string LayOutNumber(bool negative, DecimalDigits digits, char separator);

}  // namespace zerval
