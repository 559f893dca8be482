// acc * 10^n for an integer acc below 2^64 and |n| <= 27, rounded once to the
// extended format, ties to even, in integer arithmetic.
//
// For these operands the table-driven scaling does a single multiplication
// or division by an exact power of ten, so its result is this correctly
// rounded one. Integer arithmetic raises no floating-point status flag, so
// the common short field texts need no costly flag clearing afterwards, and
// on a software backend it saves the arithmetic altogether.
#pragma once

#include <bit>
#include <cstdint>

#include "extended_parts.h"

namespace zerval::detail {

constexpr int kExactScaleLimit = 27;

// 5^k, k = 0 ... 27: all below 2^63.
constexpr std::uint64_t kPowersOfFive[kExactScaleLimit + 1] = {
    1ULL,
    5ULL,
    25ULL,
    125ULL,
    625ULL,
    3125ULL,
    15625ULL,
    78125ULL,
    390625ULL,
    1953125ULL,
    9765625ULL,
    48828125ULL,
    244140625ULL,
    1220703125ULL,
    6103515625ULL,
    30517578125ULL,
    152587890625ULL,
    762939453125ULL,
    3814697265625ULL,
    19073486328125ULL,
    95367431640625ULL,
    476837158203125ULL,
    2384185791015625ULL,
    11920928955078125ULL,
    59604644775390625ULL,
    298023223876953125ULL,
    1490116119384765625ULL,
    7450580596923828125ULL,
};

// Rounds the exact value wide * 2^exponent (plus a nonzero remainder below
// the lowest bit of wide when sticky is set) to 64 significant bits.
inline ExtendedParts RoundToExtended(unsigned __int128 wide, bool sticky, int exponent) {
    const int width = 128 - (static_cast<std::uint64_t>(wide >> 64) != 0
                                 ? std::countl_zero(static_cast<std::uint64_t>(wide >> 64))
                                 : 64 + std::countl_zero(static_cast<std::uint64_t>(wide)));
    if (width <= 64) {
        const auto significand = static_cast<std::uint64_t>(wide) << (64 - width);
        return {significand, exponent - (64 - width)};
    }
    const int drop = width - 64;
    auto significand = static_cast<std::uint64_t>(wide >> drop);
    const unsigned __int128 rest = wide & ((static_cast<unsigned __int128>(1) << drop) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
    exponent += drop;
    if (rest > half || (rest == half && (sticky || (significand & 1) != 0))) {
        if (++significand == 0) {
            significand = 1ULL << 63;
            ++exponent;
        }
    }
    return {significand, exponent};
}

// False when the operands are outside the range this handles; acc is not 0.
inline bool ExactScale(std::uint64_t acc, int n, ExtendedParts& out) {
    if (n > kExactScaleLimit || n < -kExactScaleLimit) {
        return false;
    }
    if (n >= 0) {
        // acc * 10^n = acc * 5^n * 2^n, and acc * 5^n < 2^127.
        const unsigned __int128 product = static_cast<unsigned __int128>(acc) * kPowersOfFive[n];
        out = RoundToExtended(product, false, n);
        return true;
    }
    // acc / 10^m = (acc * 2^s / 5^m) * 2^(-s-m), with acc * 2^s filling 128
    // bits so that the quotient keeps at least 65 of them.
    const int m = -n;
    const int s = 64 + std::countl_zero(acc);
    const unsigned __int128 dividend = static_cast<unsigned __int128>(acc) << s;
    const std::uint64_t divisor = kPowersOfFive[m];
    const unsigned __int128 quotient = dividend / divisor;
    const bool sticky = dividend - quotient * divisor != 0;
    out = RoundToExtended(quotient, sticky, -s - m);
    return true;
}

}  // namespace zerval::detail
