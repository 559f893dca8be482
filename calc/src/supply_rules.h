// The supply calculation, written once over an extended arithmetic (see
// number_rules.h).
#pragma once

#include "number_rules.h"
#include "zerval/errors.h"
#include "zerval/supply.h"

namespace zerval::detail {

template <class Value>
struct Factors {
    Value voltage;
    Value current;
    Value ripple;
};

// 0.35 and 0.7 as the extended numbers nearest to the decimals; the doubles
// nearest to them change the last printed digit of some results.
constexpr ExtendedParts kNearest035 = {0xB333333333333333, -65};
constexpr ExtendedParts kNearest07 = {0xB333333333333333, -64};

template <class A>
const Factors<typename A::Value>& FactorsOf(RectifierScheme scheme) {
    static const Factors<typename A::Value> half_wave = {A::Constant(kNearest035),
                                                         A::FromInteger(7), A::FromInteger(5)};
    static const Factors<typename A::Value> bridge = {
        A::Constant(kNearest07), A::FromParts({0xE000000000000000, -62}), A::FromInteger(15)};
    return scheme == RectifierScheme::HalfWave ? half_wave : bridge;
}

// The magnitude from which rounding to double gives infinity: 2^1024 - 2^970,
// halfway between the largest double and 2^1024.
constexpr ExtendedParts kDoubleOverflowThreshold = {0xFFFFFFFFFFFFFC00, 1023 - 63};

template <class A>
double StoreAsDouble(const typename A::Value& x) {
    static const typename A::Value threshold = A::Constant(kDoubleOverflowThreshold);
    if (A::Abs(x) >= threshold) {
        throw EOverflow();
    }
    return A::ToDouble(x);
}

// Divisions are checked before they run, so the arithmetic never produces an
// infinity or a NaN and no trap is needed.
template <class A>
typename A::Value Divide(const typename A::Value& dividend, const typename A::Value& divisor) {
    if (A::IsZero(divisor)) {
        if (A::IsZero(dividend)) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    return dividend / divisor;
}

template <class A>
SupplyResults EvaluateSupply(const SupplyInputs& in, RectifierScheme scheme) {
    using Value = typename A::Value;
    const Factors<Value>& f = FactorsOf<A>(scheme);
    SupplyResults out{};

    // One extended operation per statement, in the order the formulas give.
    const Value s = A::FromDouble(in.ZenerCurrentMin) + A::FromDouble(in.LoadCurrentMax);
    const Value m = s * f.current;
    const Value k = f.voltage * A::FromDouble(in.OutputVoltage);
    const Value d = A::FromDouble(in.MainsVoltageMin) - k;
    out.DropperCapacitance = StoreAsDouble<A>(Divide<A>(m, d));

    // The stored C1, not the unrounded quotient, enters the zener current.
    const Value e = A::FromDouble(in.MainsVoltageMax) - k;
    const Value c = A::FromDouble(out.DropperCapacitance) / f.current;
    const Value p = e * c;
    const Value r = p - A::FromDouble(in.LoadCurrentMin);
    out.ZenerCurrentMax = StoreAsDouble<A>(r);

    const Value t = f.ripple * A::FromDouble(in.LoadCurrentMax);
    const Value u = A::FromInteger(2) * A::FromDouble(in.RippleVoltage);
    out.SmoothingCapacitance = StoreAsDouble<A>(Divide<A>(t, u));
    return out;
}

// One scope for the whole calculation: the fields are read, the formulas
// evaluated and the results printed under the same settings.
template <class A>
SupplyCalculation CalculateSupplyInFull(const FieldTexts& texts, RectifierScheme scheme,
                                        char separator) {
    const typename A::Scope scope;
    double values[7];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        values[i] = StoreAsDouble<A>(ReadNumber<A>(texts[i], separator));
    }
    SupplyCalculation calculation{};
    calculation.inputs = {values[0], values[1], values[2], values[3],
                          values[4], values[5], values[6]};
    calculation.results = EvaluateSupply<A>(calculation.inputs, scheme);
    const SupplyResults& results = calculation.results;
    calculation.texts = {PrintNumber<A>(results.DropperCapacitance, separator),
                         PrintNumber<A>(results.ZenerCurrentMax, separator),
                         PrintNumber<A>(results.SmoothingCapacitance, separator)};
    return calculation;
}

}  // namespace zerval::detail
