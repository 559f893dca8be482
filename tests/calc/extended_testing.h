// The tests spell extended numbers as long double hex-float literals: exact
// wherever long double holds every extended number (the x87 format, IEEE
// quadruple). These carry them to and from the default backend's type.
#pragma once

#include <cmath>

#include "zerval/extended.h"

namespace zerval::testing {

inline long double AsLongDouble(const Extended& x) {
#if ZERVAL_DEFAULT_MPFR
    return x.ToLongDouble();
#else
    return x;
#endif
}

inline Extended AsExtended(long double x) {
    return Extended(x);
}

// Equal values with equal signs: the same extended number, zeros included.
inline bool SameBits(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

}  // namespace zerval::testing
