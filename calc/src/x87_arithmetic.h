// The extended arithmetic of the x87 unit: long double, with the unit set
// to 64-bit precision and rounding to nearest for the length of a rule.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "floating_point_scope.h"
#include "power_tables.h"
#include "zerval/number_stages.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the x87 backend needs long double to be the x87 80-bit format");

namespace zerval::detail {

// significand * 2^exponent, exact for a normal result: every intermediate
// value lies between the significand and the result.
constexpr long double LongDoubleOf(ExtendedParts parts) {
    long double value = static_cast<long double>(parts.significand);
    int e = parts.exponent;
    for (; e >= 32; e -= 32) {
        value *= 0x1p32L;
    }
    for (; e <= -32; e += 32) {
        value *= 0x1p-32L;
    }
    for (; e > 0; --e) {
        value *= 2.0L;
    }
    for (; e < 0; ++e) {
        value *= 0.5L;
    }
    return value;
}

template <std::size_t N>
constexpr std::array<long double, N> LongDoublesOf(const ExtendedParts (&parts)[N]) {
    std::array<long double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = LongDoubleOf(parts[i]);
    }
    return values;
}

// The least double at or above each power of ten of the decades table, so
// that a double is placed among the powers by comparing doubles. No extended
// number, so no double, lies strictly between an entry and its power: the
// least double at or above the power is the entry rounded up to the double
// grid, or the next double when the entry lies on the grid below the power.
constexpr double TwoToThe(int e) {
    double value = 1.0;
    for (; e > 0; --e) {
        value *= 2.0;
    }
    for (; e < 0; ++e) {
        value *= 0.5;
    }
    return value;
}

constexpr double LeastDoubleAtLeast(const Decade& decade) {
    const ExtendedParts& entry = decade.value;
    const int top = entry.exponent + 63;  // entry lies in [2^top, 2^(top+1))
    if (top > 1023) {
        return std::numeric_limits<double>::infinity();
    }
    const int step = top >= -1022 ? top - 52 : -1074;  // the double grid here
    const int drop = step - entry.exponent;
    std::uint64_t grid = 0;
    bool off_grid = entry.significand != 0;
    if (drop < 64) {
        grid = entry.significand >> drop;
        off_grid = (entry.significand & ((std::uint64_t{1} << drop) - 1)) != 0;
    }
    if (off_grid || decade.above < 0) {
        ++grid;
    }
    return static_cast<double>(grid) * TwoToThe(step);
}

template <std::size_t N>
constexpr std::array<double, N> LeastDoublesAtLeast(const Decade (&decades)[N]) {
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = LeastDoubleAtLeast(decades[i]);
    }
    return values;
}

struct X87Arithmetic {
    using Value = long double;
    using Scope = FloatingPointScope;
    using PrintScope = ControlWordScope;
    static constexpr Scanning kScanning = Scanning::Fast;

    static constexpr auto kPowA = LongDoublesOf(detail::kPowA);
    static constexpr auto kPowB = LongDoublesOf(detail::kPowB);
    static constexpr auto kPowC = LongDoublesOf(detail::kPowC);
    static constexpr auto kDecadeDoubles = LeastDoublesAtLeast(detail::kDecades);

    static Value PowA(int i) { return kPowA[static_cast<std::size_t>(i)]; }
    static Value PowB(int i) { return kPowB[static_cast<std::size_t>(i)]; }
    static Value PowC(int i) { return kPowC[static_cast<std::size_t>(i)]; }
    // The E with 10^(E-1) <= v < 10^E, for a positive finite double v,
    // found among doubles, without the x87 unit.
    static int DecimalExponent(double magnitude) {
        std::uint64_t bits;
        std::memcpy(&bits, &magnitude, 8);
        const auto field = static_cast<int>(bits >> 52);
        // The b with 2^(b-1) <= v < 2^b, subnormals included.
        const int binary =
            field != 0 ? field - 1022 : static_cast<int>(std::bit_width(bits)) - 1074;
        // log10(2) ~ 78913 / 2^18; the estimate is off by at most one either way.
        int e = (binary * 78913) >> 18;
        while (magnitude >= kDecadeDoubles[static_cast<std::size_t>(e - kDecadeLow)]) {
            ++e;
        }
        while (magnitude < kDecadeDoubles[static_cast<std::size_t>(e - 1 - kDecadeLow)]) {
            --e;
        }
        return e;
    }

    static constexpr Value Constant(ExtendedParts parts) { return LongDoubleOf(parts); }
    // Written into the format's bytes.
    static Value FromParts(ExtendedParts parts) {
        const auto biased = static_cast<std::uint16_t>(parts.exponent + 63 + 16383);
        Value value = 0.0L;
        char* bytes = reinterpret_cast<char*>(&value);
        std::memcpy(bytes, &parts.significand, 8);
        std::memcpy(bytes + 8, &biased, 2);
        return value;
    }
    static Value FromInteger(std::uint64_t i) { return static_cast<Value>(i); }
    static Value FromDouble(double d) { return d; }
    static double ToDouble(Value v) { return static_cast<double>(v); }
    static Value Abs(Value v) { return std::fabs(v); }
    static bool IsInf(Value v) { return std::isinf(v); }
    static bool IsZero(Value v) { return v == 0.0L; }
    // Ties to even in the scope's rounding mode, without switching the
    // control word as a cast would, and without a call.
    static std::int64_t RoundToInteger(Value v) {
        std::int64_t result;
        asm("fistpll %0" : "=m"(result) : "t"(v) : "st");
        return result;
    }
};

}  // namespace zerval::detail
