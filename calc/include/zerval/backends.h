// The number rules and the calculation on each arithmetic backend of this
// build, so that one can be checked against the other. The unqualified
// functions of zerval/number_text.h and zerval/supply.h use the default one.
// Each function behaves as its unqualified namesake.
#pragma once

#include <string>
#include <string_view>

#include "zerval/extended.h"
#include "zerval/number_stages.h"
#include "zerval/supply.h"

namespace zerval {

#if ZERVAL_WITH_X87
namespace x87 {
long double ReadNumber(std::string_view text, char separator);
std::string PrintNumber(double value, char separator);
// For a positive finite double.
DecimalDigits GenerateDigits(double magnitude);
long double ScaleByPowerOfTen(long double x, int n);
double StoreAsDouble(long double x);
SupplyResults EvaluateSupply(const SupplyInputs& inputs, RectifierScheme scheme);
SupplyCalculation CalculateSupplyInFull(const FieldTexts& texts, RectifierScheme scheme,
                                        char separator);
ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator);
ExtendedBits BitsOf(long double x);
}  // namespace x87
#endif

#if ZERVAL_WITH_MPFR
namespace mpfr {
MpfrExtended ReadNumber(std::string_view text, char separator);
std::string PrintNumber(double value, char separator);
DecimalDigits GenerateDigits(double magnitude);
MpfrExtended ScaleByPowerOfTen(const MpfrExtended& x, int n);
double StoreAsDouble(const MpfrExtended& x);
SupplyResults EvaluateSupply(const SupplyInputs& inputs, RectifierScheme scheme);
SupplyCalculation CalculateSupplyInFull(const FieldTexts& texts, RectifierScheme scheme,
                                        char separator);
ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator);
ExtendedBits BitsOf(const MpfrExtended& x);
}  // namespace mpfr
#endif

}  // namespace zerval
