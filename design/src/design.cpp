#include "zerval/design/design.h"

#include <cmath>
#include <numbers>
#include <string>

#include "zerval/design/standard_values.h"
#include "zerval/number_text.h"

namespace zerval::design {
namespace {

struct Factors {
    double voltage;
    double current;
};

// The calculator's per-scheme constants, in double: the parts are chosen
// with margins far wider than the last digit.
Factors FactorsFor(RectifierScheme scheme) {
    if (scheme == RectifierScheme::HalfWave) {
        return {0.35, 7};
    }
    return {0.7, 3.5};
}

std::string Quantity(double value) {
    return PrintNumber(value, '.');
}

void CheckInputs(Design& design) {
    const SupplyInputs& in = design.inputs;
    auto& problems = design.problems;
    const double values[] = {in.OutputVoltage,   in.LoadCurrentMax,  in.LoadCurrentMin,
                             in.MainsVoltageMax, in.MainsVoltageMin, in.ZenerCurrentMin,
                             in.RippleVoltage};
    for (double value : values) {
        if (!std::isfinite(value)) {
            problems.push_back("an input is not a finite number");
            return;
        }
    }
    if (in.OutputVoltage <= 0) {
        problems.push_back("the output voltage must be above 0 V");
    }
    if (in.LoadCurrentMin < 0 || in.LoadCurrentMax < in.LoadCurrentMin) {
        problems.push_back("the load currents must satisfy 0 <= smallest <= largest (mA)");
    }
    if (in.MainsVoltageMin <= 0 || in.MainsVoltageMax < in.MainsVoltageMin) {
        problems.push_back("the mains voltages must satisfy 0 < smallest <= largest (V)");
    }
    if (std::numbers::sqrt2 * in.MainsVoltageMax <= kResidualVolts) {
        problems.push_back("the largest mains voltage's peak must be above " +
                           Quantity(kResidualVolts) + " V");
    }
    if (in.ZenerCurrentMin <= 0) {
        problems.push_back("the smallest zener current must be above 0 mA");
    }
    if (in.RippleVoltage <= 0) {
        problems.push_back("the permitted ripple must be above 0 V");
    }
    if (!(design.results.DropperCapacitance > 0)) {
        problems.push_back(
            "C1 must come out above 0 µF: the smallest mains voltage is too low for this output");
    }
}

}  // namespace

double DeliveredCurrent(const Design& design, double mains_volts, double c1_microfarads) {
    const Factors factors = FactorsFor(design.scheme);
    return (mains_volts - factors.voltage * design.inputs.OutputVoltage) * c1_microfarads /
           factors.current;
}

void ChooseParts(Design& design, double c1_microfarads, double c2_microfarads) {
    const SupplyInputs& in = design.inputs;
    auto& problems = design.problems;
    const double peak = std::numbers::sqrt2 * in.MainsVoltageMax;
    const double omega = 2 * std::numbers::pi * kMainsHertz;

    // C1 and what it delivers.
    design.c1.microfarads = c1_microfarads;
    const auto x2 = SmallestRatingAtLeast(in.MainsVoltageMax, kX2RatedVoltages);
    if (!x2) {
        problems.push_back("no common X2 class covers " + Quantity(in.MainsVoltageMax) + " VAC");
    }
    design.c1.rated_vac = x2.value_or(0);
    design.c1.zener_current_max =
        DeliveredCurrent(design, in.MainsVoltageMax, c1_microfarads) - in.LoadCurrentMin;
    design.c1.load_current_available =
        DeliveredCurrent(design, in.MainsVoltageMin, c1_microfarads) - in.ZenerCurrentMin;
    const double c1_farads = c1_microfarads * 1e-6;

    // The bleeder: R·C1 must bring the peak down to the residual voltage in
    // the discharge time.
    Bleeder& bleeder = design.bleeder;
    bleeder = {};
    bleeder.exempt = c1_microfarads <= kExemptMicrofarads * (1 + 1e-9);
    bleeder.largest_ohms = kDischargeSeconds / (c1_farads * std::log(peak / kResidualVolts));
    bleeder.peak_volts = peak;
    for (int count = 1; count <= 8; ++count) {
        const auto each = LargestAtMost(bleeder.largest_ohms / count, Series::E12);
        if (!each) {
            break;
        }
        const double total = *each * count;
        const double watts = in.MainsVoltageMax * in.MainsVoltageMax / total;
        if (peak / count <= kBleederPartVolts &&
            watts / count * kPowerMargin <= kBleederPartWatts) {
            bleeder.count = count;
            bleeder.each_ohms = *each;
            bleeder.total_ohms = total;
            bleeder.watts = watts;
            bleeder.residual_volts = peak * std::exp(-kDischargeSeconds / (total * c1_farads));
            break;
        }
    }
    if (bleeder.count == 0) {
        problems.push_back("no chain of up to 8 standard 0.25 W resistors can be the bleeder");
    }

    // The surge resistor limits the switch-on current at the peak into a
    // discharged C1.
    const double c1_rms = omega * c1_farads * in.MainsVoltageMax;  // A
    SurgeResistor& surge = design.surge;
    surge = {};
    if (const auto ohms = SmallestAtLeast(peak / kSwitchOnPeakLimitAmps, Series::E12)) {
        surge.ohms = *ohms;
        surge.switch_on_peak_amps = peak / *ohms;
        surge.watts = c1_rms * c1_rms * *ohms;
        surge.pulse_joules = 0.5 * c1_farads * peak * peak;
        const auto rated = SmallestRatingAtLeast(surge.watts * kPowerMargin, kResistorPowers);
        if (!rated) {
            problems.push_back(
                "the surge resistor dissipates more than a 10 W resistor can take with margin");
        }
        surge.rated_watts = rated.value_or(0);
    } else {
        problems.push_back("no standard surge resistor fits");
    }

    const auto fuse = SmallestRatingAtLeast(c1_rms * kFuseMargin, kFuseCurrents);
    if (!fuse) {
        problems.push_back("C1's current is beyond the listed fuse ratings");
    }
    design.fuse.amps = fuse.value_or(0);
    constexpr double kFuseVoltages[] = {250, 300, 400, 500};
    design.fuse.rated_vac = SmallestRatingAtLeast(in.MainsVoltageMax, kFuseVoltages).value_or(0);

    // Whatever the load does not take runs through the rectifier anyway, so
    // the diodes carry the whole delivered current.
    const double delivered_max = DeliveredCurrent(design, in.MainsVoltageMax, c1_microfarads);
    design.rectifier.count = design.scheme == RectifierScheme::Bridge ? 4 : 2;
    design.rectifier.steady_reverse_volts = in.OutputVoltage;
    design.rectifier.average_ma_each =
        design.scheme == RectifierScheme::Bridge ? delivered_max / 2 : delivered_max;
    if (design.rectifier.average_ma_each > kDiodeAmps * 1000 ||
        surge.switch_on_peak_amps > kDiodeSurgeAmps) {
        problems.push_back("the current is beyond a 1N4007's ratings");
    }

    design.zener.volts = in.OutputVoltage;
    design.zener.worst_watts = design.c1.zener_current_max * in.OutputVoltage / 1000;
    const auto zener_rating =
        SmallestRatingAtLeast(design.zener.worst_watts * kPowerMargin, kZenerPowers);
    if (!zener_rating) {
        problems.push_back("the zener would dissipate more than a 5 W zener can take with margin");
    }
    design.zener.rated_watts = zener_rating.value_or(0);

    design.c2.microfarads = c2_microfarads;
    const auto c2_volts =
        SmallestRatingAtLeast(in.OutputVoltage * kSmoothingVoltageMargin, kElectrolyticVoltages);
    if (!c2_volts) {
        problems.push_back("no listed electrolytic voltage covers 1.25 × the output voltage");
    }
    design.c2.rated_volts = c2_volts.value_or(0);

    design.mains.c1_rms_ma = c1_rms * 1000;
    design.mains.apparent_va = in.MainsVoltageMax * c1_rms;
    design.mains.no_load_watts =
        delivered_max * in.OutputVoltage / 1000 + bleeder.watts + surge.watts;
}

Design MakeDesign(const FieldTexts& texts, RectifierScheme scheme, char separator,
                  const WorstCase& worst_case) {
    Design design;
    design.scheme = scheme;
    design.worst_case = worst_case;
    design.separator = separator;
    // The window's own calculation first: it raises exactly the window's
    // errors, and its texts are the ones shown.
    design.result_texts = CalculateSupply(texts, scheme, separator);
    // Every text has been read and stored without error, so storing again
    // gives the same doubles.
    double* const fields[] = {&design.inputs.OutputVoltage,   &design.inputs.LoadCurrentMax,
                              &design.inputs.LoadCurrentMin,  &design.inputs.MainsVoltageMax,
                              &design.inputs.MainsVoltageMin, &design.inputs.ZenerCurrentMin,
                              &design.inputs.RippleVoltage};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        *fields[i] = StoreAsDouble(ReadNumber(texts[i], separator));
    }
    design.results = EvaluateSupply(design.inputs, scheme);

    CheckInputs(design);
    if (!design.Buildable()) {
        return design;
    }
    const auto c1 = SmallestAtLeast(design.results.DropperCapacitance, Series::E12);
    const auto c2 = SmallestAtLeast(design.results.SmoothingCapacitance, Series::E6);
    if (!c1) {
        design.problems.push_back("C1 is beyond the E12 values listed");
    }
    if (!c2) {
        design.problems.push_back("C2 is beyond the E6 values listed");
    }
    if (!design.Buildable()) {
        return design;
    }
    ChooseParts(design, *c1, *c2);
    return design;
}

}  // namespace zerval::design
