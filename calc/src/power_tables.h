// The powers of ten that scaling multiplies and divides by, and the decades
// that place a double between two powers of ten.
#pragma once

#include "extended_parts.h"

namespace zerval::detail {

struct Decade {
    ExtendedParts value;
    int above;  // sign of (value - exact power)
};

#include "power_tables.inc"

}  // namespace zerval::detail
