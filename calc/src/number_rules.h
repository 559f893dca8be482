// The number rules, written once over an extended arithmetic: a type Value
// with + - * / (each rounded once to the extended format, ties to even) and
// comparisons, and the operations of the Arithmetic policy below (see
// x87_arithmetic.h and mpfr_arithmetic.h). The functions here run under the
// policy's Scope, which the callers set up once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "exact_scale.h"
#include "number_scan.h"
#include "power_tables.h"
#include "zerval/errors.h"
#include "zerval/number_stages.h"

namespace zerval::detail {

// Past 5120 fraction digits every scale gives zero; capping the count keeps
// the exponent arithmetic in range for any length of text.
constexpr std::size_t kFractionDigitsCap = 1'000'000;

// x * 10^n through the tables, every step rounded; n <= -5120 gives 0.
template <class A>
typename A::Value ScaleByPowerOfTen(typename A::Value x, int n) {
    if (n > 0) {
        x = x * A::PowA(n % 32);
        const int q = n / 32;
        if (q % 16 != 0) {
            x = x * A::PowB(q % 16);
        }
        if (q / 16 != 0) {
            x = x * A::PowC(q / 16);
        }
    } else if (n < 0) {
        const int m = -n;
        if (m >= 5120) {
            return A::FromInteger(0);
        }
        x = x / A::PowA(m % 32);
        if ((m / 32) % 16 != 0) {
            x = x / A::PowB((m / 32) % 16);
        }
        if (m / 512 != 0) {
            x = x / A::PowC(m / 512);
        }
    }
    return x;
}

// The value of a scanned text; an infinity when it overflows the extended
// range, the accumulator included.
// Inlined into reading, so that a short text's value never goes through
// memory.
template <class A>
[[gnu::always_inline]] inline typename A::Value ComputeNumber(const ScannedNumber& s) {
    using Value = typename A::Value;
    const int scale =
        s.exponent - static_cast<int>(std::min<std::size_t>(s.fraction_digits, kFractionDigitsCap));
    Value value;
    if (s.more_integer_digits.empty() && s.more_fraction_digits.empty()) {
        // Every step of the accumulator was exact: one rounding, often done
        // in integer arithmetic.
        ExtendedParts parts;
        if (s.leading == 0) {
            value = A::FromInteger(0);
        } else if (scale == 0) {
            value = A::FromInteger(s.leading);
        } else if (ExactScale(s.leading, scale, parts)) {
            value = A::FromParts(parts);
        } else {
            value = ScaleByPowerOfTen<A>(A::FromInteger(s.leading), scale);
        }
    } else {
        // acc := round(round(acc * 10) + d) for each further digit. Once the
        // accumulator is infinite the text is rejected, even where the scale
        // would have discarded the digits.
        Value acc = A::FromInteger(s.leading);
        const Value ten = A::FromInteger(10);
        for (const std::string_view run : {s.more_integer_digits, s.more_fraction_digits}) {
            for (std::size_t i = 0; i < run.size() && !A::IsInf(acc); ++i) {
                acc = acc * ten;
                acc = acc + A::FromInteger(static_cast<std::uint64_t>(run[i] - '0'));
            }
        }
        if (A::IsInf(acc)) {
            return acc;
        }
        value = ScaleByPowerOfTen<A>(acc, scale);
    }
    if (s.negative) {
        value = -value;
    }
    return value;
}

template <class A>
typename A::Value ReadNumber(std::string_view text, char separator) {
    ScannedNumber scanned;
    if (Scan(text, separator, A::kScanning, scanned)) {
        const typename A::Value value = ComputeNumber<A>(scanned);
        if (!A::IsInf(value)) {
            return value;
        }
    }
    throw EConvertError(std::string(text));
}

// 18 digits by one scaling, rounded to the 15 that print on the 16th digit
// alone, halves away from zero.
template <class A>
DecimalDigits GenerateDigits(double magnitude) {
    const typename A::Value v = A::FromDouble(magnitude);
    int e = A::DecimalExponent(magnitude);
    std::int64_t eighteen = A::RoundToInteger(ScaleByPowerOfTen<A>(v, 18 - e));
    if (eighteen >= 1'000'000'000'000'000'000LL) {
        eighteen = A::RoundToInteger(A::FromInteger(static_cast<std::uint64_t>(eighteen)) /
                                     A::FromInteger(10));
        ++e;
    }
    auto kept = static_cast<std::uint64_t>(eighteen / 1000);
    if ((eighteen / 100) % 10 >= 5) {
        ++kept;
        if (kept == 1'000'000'000'000'000ULL) {
            kept = 1;
            ++e;
        }
    }
    while (kept % 10 == 0) {
        kept /= 10;
    }
    return {kept, e};
}

template <class A>
std::string PrintNumber(double number, char separator) {
    if (number == 0.0) {
        return "0";
    }
    if (number != number) {
        return "NAN";
    }
    const bool negative = number < 0;
    const double magnitude = negative ? -number : number;
    if (magnitude > 0x1.fffffffffffffp+1023) {
        return negative ? "-INF" : "INF";
    }
    return LayOutNumber(negative, GenerateDigits<A>(magnitude), separator);
}

}  // namespace zerval::detail
