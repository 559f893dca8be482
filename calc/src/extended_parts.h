// An extended number spelled as integers: significand * 2^exponent. Every
// backend builds its constants from these, so none depends on how a
// compiler reads a long double literal.
#pragma once

#include <cstdint>

namespace zerval::detail {

struct ExtendedParts {
    std::uint64_t significand;  // bit 63 set
    int exponent;
};

}  // namespace zerval::detail
