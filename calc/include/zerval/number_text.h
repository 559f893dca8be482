// The rules for reading a field's text as a number and printing a result as a
// text. Both take the decimal separator as a parameter and never consult the
// locale themselves; texts are UTF-8 read byte by byte, so a non-ASCII
// character is never a digit, blank, sign or separator.
//
// ReadNumber, with ',' as separator:
//   "0,2"        -> the extended number nearest to 0.2
//   "  12 "      -> 12          (spaces only; a tab is not a blank)
//   ",5" / "5,"  -> 0.5 / 5     ("," alone reads as 0, "-," as -0)
//   "1E0003"     -> 1000        ("2,5e" reads as 2.5)
//   "1E500"      -> about 1e500 (beyond double, still an extended number)
//   "1E-4999"    -> 0           (underflow is not an error)
//   "0.2", "", "- 5", "1E4933", "1E5000", "INF"  -> EConvertError
//
// PrintNumber, with ',' as separator (general format, 15 significant digits,
// halves rounded away from zero):
//   0.0875 -> "0,0875"   1.0/3 -> "0,333333333333333"   -0.0 -> "0"
//   1e15   -> "1E15"     1e-5  -> "1E-5"                0.0001 -> "0,0001"
#pragma once

#include <string>
#include <string_view>

#include "zerval/extended.h"

namespace zerval {

// Reads text as a number. Throws EConvertError quoting the whole text when it
// is not one, or when its value overflows the extended range. Leaves no
// floating-point status flag set and raises no floating-point fault.
Extended ReadNumber(std::string_view text, char separator);

// Prints a double in the general format with at most 15 significant digits:
// positional from 0.0001 up to below 1e15, scientific ("1,5E-7") otherwise.
// Infinities print as "INF" / "-INF" and a NaN as "NAN". Never fails.
std::string PrintNumber(double value, char separator);

// x * 10^n through the fixed power-of-ten tables, every step rounded.
// n > 0 multiplies, n < 0 divides (never by a reciprocal); n <= -5120 gives 0.
// Overflow gives infinity, underflow a subnormal or zero.
Extended ScaleByPowerOfTen(Extended x, int n);

}  // namespace zerval
