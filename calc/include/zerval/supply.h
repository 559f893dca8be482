// The supply calculation: seven field texts and a rectifier scheme in, the
// three result texts out.
//
//   CalculateSupply({"12","100","20","250","200","5","0,5"}, Bridge, ',')
//     -> {"1,91805845511482", "112,400835073069", "1500"}
//   CalculateSupply({"0","0","0","240","200","5","0"}, Bridge, ',')
//     -> throws EInvalidOp (C2 is 0 / 0)
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "zerval/extended.h"

namespace zerval {

enum class RectifierScheme { HalfWave, Bridge };

// The scheme's one spelling outside the window, in options, requests and
// reports: "halfwave" or "bridge", and back; nothing for any other text.
std::string_view SchemeToken(RectifierScheme scheme);
std::optional<RectifierScheme> SchemeFromToken(std::string_view token);

struct SchemeFactors {
    Extended VoltageFactor;
    Extended CurrentFactor;
    Extended RippleFactor;
};

// HalfWave: 0.35L, 7, 5.  Bridge: 0.7L, 3.5, 15.
SchemeFactors FactorsOf(RectifierScheme scheme);

// Volts and milliamperes, in field order.
struct SupplyInputs {
    double OutputVoltage;
    double LoadCurrentMax;
    double LoadCurrentMin;
    double MainsVoltageMax;
    double MainsVoltageMin;
    double ZenerCurrentMin;
    double RippleVoltage;
};

// Microfarads, milliamperes, microfarads.
struct SupplyResults {
    double DropperCapacitance;
    double ZenerCurrentMax;
    double SmoothingCapacitance;
};

// Converts an extended value to the nearest double. Throws EOverflow when it
// lies beyond the double range; values below it become subnormal or zero.
double StoreAsDouble(Extended x);

// The three formulas, each step one extended operation. Throws EZeroDivide,
// EInvalidOp (0 / 0) or EOverflow at the first step that fails.
SupplyResults EvaluateSupply(const SupplyInputs& inputs, RectifierScheme scheme);

using FieldTexts = std::array<std::string, 7>;
using ResultTexts = std::array<std::string, 3>;

// Reads the texts in field order (each conversion before its storing), then
// evaluates and prints. Throws EConvertError for the first text that is not a
// number, or an EMathError; returns nothing then. Keeps no state, and leaves
// no floating-point status flag behind, whether it fails or not.
ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator);

// The same calculation with everything it computed on the way: the inputs as
// read and stored, the results as numbers, and the texts CalculateSupply
// returns. Throws exactly as CalculateSupply does.
struct SupplyCalculation {
    SupplyInputs inputs;
    SupplyResults results;
    ResultTexts texts;
};
SupplyCalculation CalculateSupplyInFull(const FieldTexts& texts, RectifierScheme scheme,
                                        char separator);

}  // namespace zerval
