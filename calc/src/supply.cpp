#include "zerval/supply.h"

#include <cmath>

#include "floating_point_scope.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"

namespace zerval {
namespace {

// The magnitude from which rounding to double gives infinity: 2^1024 - 2^970,
// halfway between the largest double and 2^1024.
constexpr Extended kDoubleOverflowThreshold = 0x1.FFFFFFFFFFFFF8p1023L;

// Divisions are checked before they run, so the arithmetic never produces an
// infinity or a NaN and no trap is needed.
Extended Divide(Extended dividend, Extended divisor) {
    if (divisor == 0.0L) {
        if (dividend == 0.0L) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    return dividend / divisor;
}

// Whatever happens, the next calculation starts with no status flag set.
struct ClearFlagsOnExit {
    ClearFlagsOnExit() = default;
    ClearFlagsOnExit(const ClearFlagsOnExit&) = delete;
    ClearFlagsOnExit& operator=(const ClearFlagsOnExit&) = delete;
    ~ClearFlagsOnExit() { detail::ClearStatusFlags(); }
};

}  // namespace

SchemeFactors FactorsOf(RectifierScheme scheme) {
    // 0.35L and 0.7L, the extended numbers nearest to the decimals; the
    // doubles nearest to them change the last printed digit of some results.
    if (scheme == RectifierScheme::HalfWave) {
        return {0.35L, 7.0L, 5.0L};
    }
    return {0.7L, 3.5L, 15.0L};
}

double StoreAsDouble(Extended x) {
    if (std::fabs(x) >= kDoubleOverflowThreshold) {
        throw EOverflow();
    }
    return static_cast<double>(x);
}

SupplyResults EvaluateSupply(const SupplyInputs& in, RectifierScheme scheme) {
    const SchemeFactors f = FactorsOf(scheme);
    SupplyResults out{};

    // One extended operation per statement, in the order the formulas give.
    const Extended s = static_cast<Extended>(in.ZenerCurrentMin) + in.LoadCurrentMax;
    const Extended m = s * f.CurrentFactor;
    const Extended k = f.VoltageFactor * in.OutputVoltage;
    const Extended d = static_cast<Extended>(in.MainsVoltageMin) - k;
    out.DropperCapacitance = StoreAsDouble(Divide(m, d));

    // The stored C1, not the unrounded quotient, enters the zener current.
    const Extended e = static_cast<Extended>(in.MainsVoltageMax) - k;
    const Extended c = out.DropperCapacitance / f.CurrentFactor;
    const Extended p = e * c;
    const Extended r = p - in.LoadCurrentMin;
    out.ZenerCurrentMax = StoreAsDouble(r);

    const Extended t = f.RippleFactor * in.LoadCurrentMax;
    const Extended u = 2.0L * in.RippleVoltage;
    out.SmoothingCapacitance = StoreAsDouble(Divide(t, u));
    return out;
}

ResultTexts CalculateSupply(const FieldTexts& texts, RectifierScheme scheme, char separator) {
    ClearFlagsOnExit clear_flags;
    double values[7];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        values[i] = StoreAsDouble(ReadNumber(texts[i], separator));
    }
    const SupplyInputs inputs{values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6]};
    const SupplyResults results = EvaluateSupply(inputs, scheme);
    return {PrintNumber(results.DropperCapacitance, separator),
            PrintNumber(results.ZenerCurrentMax, separator),
            PrintNumber(results.SmoothingCapacitance, separator)};
}

}  // namespace zerval
