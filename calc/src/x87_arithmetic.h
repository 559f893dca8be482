// The extended arithmetic of the x87 unit: long double, with the unit set
// to 64-bit precision and rounding to nearest for the length of a rule.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "floating_point_scope.h"
#include "power_tables.h"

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

struct X87Decade {
    long double value;
    int above;
};

template <std::size_t N>
constexpr std::array<X87Decade, N> X87DecadesOf(const Decade (&decades)[N]) {
    std::array<X87Decade, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = {LongDoubleOf(decades[i].value), decades[i].above};
    }
    return values;
}

struct X87Arithmetic {
    using Value = long double;
    using Scope = FloatingPointScope;
    using PrintScope = ControlWordScope;

    static constexpr auto kPowA = LongDoublesOf(detail::kPowA);
    static constexpr auto kPowB = LongDoublesOf(detail::kPowB);
    static constexpr auto kPowC = LongDoublesOf(detail::kPowC);
    static constexpr auto kDecades = X87DecadesOf(detail::kDecades);

    static Value PowA(int i) { return kPowA[static_cast<std::size_t>(i)]; }
    static Value PowB(int i) { return kPowB[static_cast<std::size_t>(i)]; }
    static Value PowC(int i) { return kPowC[static_cast<std::size_t>(i)]; }
    // |v| >= 10^n, decided exactly although the table entry is rounded.
    static bool AtLeastPowerOfTen(Value v, int n) {
        const X87Decade& d = kDecades[static_cast<std::size_t>(n - kDecadeLow)];
        return v > d.value || (v == d.value && d.above >= 0);
    }

    static constexpr Value Constant(ExtendedParts parts) { return LongDoubleOf(parts); }
    // Written into the format's bytes: faster than any arithmetic.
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
    // The b with 2^(b-1) <= v < 2^b for a normal v, read off the format.
    static int BinaryExponent(Value v) {
        std::uint16_t sign_and_exponent;
        std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&v) + 8, 2);
        return (sign_and_exponent & 0x7FFF) - 16383 + 1;
    }
    // Ties to even in the scope's rounding mode, without switching the
    // control word as a cast would, and without a call.
    static std::int64_t RoundToInteger(Value v) {
        std::int64_t result;
        asm("fistpll %0" : "=m"(result) : "t"(v) : "st");
        return result;
    }
};

}  // namespace zerval::detail
