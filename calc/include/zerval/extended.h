// The calculator's arithmetic is the 80-bit extended format: a 64-bit
// significand, a 15-bit exponent with subnormals, every operation rounded
// once to nearest, ties to even. Only that format gives every printed digit
// of the results as the calculation defines them.
//
// Two backends compute it: the x87 unit's long double, where the target has
// one, and GNU MPFR set up to round the same way, everywhere. The build says
// which it has (ZERVAL_WITH_X87, ZERVAL_WITH_MPFR) and which one the
// unqualified functions use (ZERVAL_DEFAULT_MPFR); zerval/backends.h names
// each backend's functions.
#pragma once

#include <cstdint>
#include <limits>

#if ZERVAL_WITH_MPFR
#include "zerval/mpfr_extended.h"
#endif

namespace zerval {

#if ZERVAL_DEFAULT_MPFR
using Extended = MpfrExtended;
#else
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "long double is not the x87 80-bit extended format here: "
              "configure with -DZERVAL_ARITHMETIC=mpfr");
#endif
static_assert(std::numeric_limits<double>::is_iec559, "zerval needs IEEE 754 doubles");

// An extended number as the same integers on every backend: zero, infinity
// or significand * 2^exponent with bit 63 of the significand set (subnormals
// included). Two numbers have equal bits when these are equal.
struct ExtendedBits {
    enum class Kind { Zero, Finite, Infinite, NotANumber };
    Kind kind = Kind::Zero;
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;
    bool operator==(const ExtendedBits&) const = default;
};

// Puts the process-wide floating-point environment into the state the
// calculation expects: extended precision where the x87 unit computes, round
// to nearest, every exception masked, no status flag set. Called once at
// start-up; the rules set up what they need themselves as well.
void EstablishFloatingPointEnvironment();

}  // namespace zerval
