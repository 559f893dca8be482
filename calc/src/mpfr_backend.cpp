// The rules and the calculation computed with MPFR.
#include "mpfr_arithmetic.h"
#include "supply_rules.h"
#include "zerval/backends.h"
#include "zerval/number_text.h"

namespace zerval::mpfr {

using A = detail::MpfrArithmetic;

MpfrExtended ReadNumber(std::string_view text, char separator) {
    // Lives until the result is built or EConvertError unwinds, so the caller's rounding mode
    // comes back on both paths.
    const A::Scope scope;
    return detail::ReadNumber<A>(text, separator);
}

std::string PrintNumber(double value, char separator) {
    const A::PrintScope scope;
    return detail::PrintNumber<A>(value, separator);
}

// magnitude must be positive and finite, since the search for its decimal exponent relies on that;
// PrintNumber settles zero, NaN, infinities and the sign before it gets to this stage.
DecimalDigits GenerateDigits(double magnitude) {
    const A::PrintScope scope;
    return detail::GenerateDigits<A>(magnitude);
}

MpfrExtended ScaleByPowerOfTen(const MpfrExtended& x, int n) {
    const A::Scope scope;
    return detail::ScaleByPowerOfTen<A>(x, n);
}

double StoreAsDouble(const MpfrExtended& x) {
    const A::Scope scope;
    return detail::StoreAsDouble<A>(x);
}

SupplyResults EvaluateSupply(const SupplyInputs& inputs, RectifierScheme scheme) {
    const A::Scope scope;
    return detail::EvaluateSupply<A>(inputs, scheme);
}

SupplyCalculation CalculateSupplyInFull(const FieldTexts& texts, RectifierScheme scheme,
                                        char separator) {
    return detail::CalculateSupplyInFull<A>(texts, scheme, separator);
}

// Runs the full calculation and keeps only its texts, so both entry points give the same texts and
// throw alike.
ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator) {
    return detail::CalculateSupplyInFull<A>(texts, scheme, separator).texts;
}

ExtendedBits BitsOf(const MpfrExtended& x) {
    ExtendedBits bits;
    // Taken before the kind is decided, so zeros, infinities and NaNs carry a sign too; a zero
    // otherwise keeps the defaults.
    bits.negative = x.IsNegative();
    if (x.IsInf()) {
        bits.kind = ExtendedBits::Kind::Infinite;
    } else if (!x.IsZero()) {
        if (x.IsNaN()) {
            bits.kind = ExtendedBits::Kind::NotANumber;
            return bits;
        }
        bits.kind = ExtendedBits::Kind::Finite;
        bits.significand = x.Significand();
        // The significand counts as a 64-bit integer, hence the 64: the value 1 has binary
        // exponent 1 and becomes 2^63 * 2^-63.
        bits.exponent = static_cast<int>(x.BinaryExponent()) - 64;
    }
    return bits;
}

}  // namespace zerval::mpfr

#if ZERVAL_DEFAULT_MPFR
namespace zerval {
namespace backend = mpfr;
using DefaultArithmetic = detail::MpfrArithmetic;
#include "default_backend.inc"
}  // namespace zerval
#endif
