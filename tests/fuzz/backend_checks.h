// The fuzz targets hold the x87 backend and the MPFR backend to each other:
// the same bits, texts and errors for the same input.
#pragma once

#include <cstdio>
#include <string>

#include "fuzz_checks.h"
#include "outcome.h"
#include "zerval/backends.h"
#include "zerval/errors.h"

namespace zerval::fuzz {

using zerval::testing_support::OutcomeOf;

inline std::string Describe(const ExtendedBits& b) {
    char text[64];
    std::snprintf(text, sizeof text, "%c kind %d 0x%016llX p%d", b.negative ? '-' : '+',
                  static_cast<int>(b.kind), static_cast<unsigned long long>(b.significand),
                  b.exponent);
    return text;
}

inline void CheckSame(const std::string& x87, const std::string& mpfr, const std::string& what) {
    Check(x87 == mpfr, what + ": x87 gives '" + x87 + "', MPFR gives '" + mpfr + "'");
}

// Both backends print the double alike.
inline void CheckPrintsAlike(double value) {
    char hex[40];
    std::snprintf(hex, sizeof hex, "%a", value);
    for (const char separator : {',', '.'}) {
        CheckSame(x87::PrintNumber(value, separator), mpfr::PrintNumber(value, separator),
                  std::string("printing ") + hex);
    }
}

}  // namespace zerval::fuzz
