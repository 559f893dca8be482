// The calculator's arithmetic is the x87 80-bit extended format: a 64-bit
// significand, a 15-bit exponent, every operation rounded to nearest, ties to
// even. The printed results are rounded from values held in that format,
// so a build where long double is anything else must fail here rather than
// print different digits.
#pragma once

#include <limits>

namespace zerval {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "zerval needs long double to be the x87 80-bit extended format "
              "(64-bit significand): build with GCC or Clang for x86 or x86-64");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384,
              "zerval needs the 15-bit exponent of the x87 extended format");
static_assert(std::numeric_limits<double>::is_iec559, "zerval needs IEEE 754 doubles");

// Puts the process-wide floating-point environment into the state the
// calculation expects: extended precision, round to nearest, every exception
// masked, no status flag set. Called once at start-up.
void EstablishFloatingPointEnvironment();

}  // namespace zerval
