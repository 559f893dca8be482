// The rules and the calculation on the x87 unit.
#include <algorithm>
#include <bit>
#include <cstring>

#include "supply_rules.h"
#include "x87_arithmetic.h"
#include "zerval/backends.h"
#include "zerval/number_text.h"

namespace zerval::x87 {

using A = detail::X87Arithmetic;

long double ReadNumber(std::string_view text, char separator) {
    const A::Scope scope;
    return detail::ReadNumber<A>(text, separator);
}

std::string PrintNumber(double value, char separator) {
    const A::PrintScope scope;
    return detail::PrintNumber<A>(value, separator);
}

DecimalDigits GenerateDigits(double magnitude) {
    const A::PrintScope scope;
    return detail::GenerateDigits<A>(magnitude);
}

long double ScaleByPowerOfTen(long double x, int n) {
    const A::Scope scope;
    return detail::ScaleByPowerOfTen<A>(x, n);
}

double StoreAsDouble(long double x) {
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

ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator) {
    return detail::CalculateSupplyInFull<A>(texts, scheme, separator).texts;
}

ExtendedBits BitsOf(long double x) {
    std::uint64_t significand;
    std::uint16_t sign_and_exponent;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&x) + 8, 2);
    ExtendedBits bits;
    bits.negative = (sign_and_exponent & 0x8000) != 0;
    const int field = sign_and_exponent & 0x7FFF;
    if (field == 0x7FFF) {
        bits.kind =
            (significand << 1) == 0 ? ExtendedBits::Kind::Infinite : ExtendedBits::Kind::NotANumber;
    } else if (significand != 0) {
        // A subnormal has a zero field and the exponent of field 1.
        const int shift = std::countl_zero(significand);
        bits.kind = ExtendedBits::Kind::Finite;
        bits.significand = significand << shift;
        bits.exponent = std::max(field, 1) - 16383 - 63 - shift;
    }
    return bits;
}

}  // namespace zerval::x87

#if !ZERVAL_DEFAULT_MPFR
namespace zerval {
namespace backend = x87;
using DefaultArithmetic = detail::X87Arithmetic;
#include "default_backend.inc"
}  // namespace zerval
#endif
