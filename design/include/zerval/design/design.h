// A supply that can be built: the calculator's three results, unchanged, and
// around them the parts to buy with their ratings, each chosen by a rule the
// report states.
//
//   MakeDesign({"12","100","20","250","200","5","0,5"}, Bridge, ',')
//     -> results texts "1,91805845511482", "112,400835073069", "1500";
//        C1 2.2 µF X2 275 VAC, C2 1500 µF 16 V, ...
#pragma once

#include <string>
#include <vector>

#include "zerval/supply.h"

namespace zerval::design {

// The mains frequency the calculator's factors are made for.
inline constexpr double kMainsHertz = 50;

// The household-appliance discharge rule: 1 s after the plug is pulled at the
// mains peak, at most 34 V between the pins; C1 of 0.1 µF or less is exempt.
inline constexpr double kResidualVolts = 34;
inline constexpr double kDischargeSeconds = 1;
inline constexpr double kExemptMicrofarads = 0.1;

// One ordinary resistor of the bleeder chain.
inline constexpr double kBleederPartWatts = 0.25;
inline constexpr double kBleederPartVolts = 250;

// The rectifier: 1N4007, 1000 V, 1 A, 30 A for one 8.3 ms half-sine. The
// switch-on peak is kept to a third of that for repeated switching.
inline constexpr double kDiodeReverseVolts = 1000;
inline constexpr double kDiodeAmps = 1;
inline constexpr double kDiodeSurgeAmps = 30;
inline constexpr double kSwitchOnPeakLimitAmps = kDiodeSurgeAmps / 3;

// Ratings are chosen at least this many times the worst-case stress.
inline constexpr double kPowerMargin = 2;
inline constexpr double kFuseMargin = 2;
inline constexpr double kSmoothingVoltageMargin = 1.25;

// How the supply will be used and what its C1 is: the report's options. The
// calculated results assume 50 Hz; the parts and the simulation use these.
enum class Installation {
    PlugIn,       // overvoltage category II: C1 of class X2
    FixedWiring,  // category III: C1 of class X1
};
struct WorstCase {
    double mains_hertz = 50;     // 50 or 60
    double c1_tolerance = 0.10;  // ± fraction of the nominal value
    double c1_life_loss = 0.10;  // fraction lost over the capacitor's life
    Installation installation = Installation::PlugIn;
};

struct DropperCapacitor {
    double microfarads = 0;             // E12, not below the calculated C1
    double rated_vac = 0;               // X2 class
    double zener_current_max = 0;       // mA, at the largest mains, smallest load
    double load_current_available = 0;  // mA, at the smallest mains
};

struct Bleeder {
    double largest_ohms = 0;  // what the discharge rule allows
    bool exempt = false;      // C1 of 0.1 µF or less
    int count = 0;            // resistors in series
    double each_ohms = 0;     // E12
    double total_ohms = 0;
    double watts = 0;           // the whole chain, at the largest mains
    double peak_volts = 0;      // across the chain
    double residual_volts = 0;  // after the discharge time
};

struct SurgeResistor {
    double ohms = 0;  // E12
    double switch_on_peak_amps = 0;
    double watts = 0;  // steady, from C1's RMS current at the largest mains
    double rated_watts = 0;
    double pulse_joules = 0;  // dissipated charging C1 from zero at the peak
};

struct Fuse {
    double amps = 0;
    double rated_vac = 0;
};

struct Rectifier {
    int count = 0;  // 4 for the bridge, 2 for half-wave
    double steady_reverse_volts = 0;
    double average_ma_each = 0;  // at the largest mains
};

struct Zener {
    double volts = 0;
    double worst_watts = 0;
    double rated_watts = 0;
};

struct SmoothingCapacitor {
    double microfarads = 0;  // E6, not below the calculated C2
    double rated_volts = 0;
};

struct MainsSide {
    double c1_rms_ma = 0;  // at the largest mains
    double apparent_va = 0;
    double no_load_watts = 0;
};

struct Design {
    SupplyInputs inputs{};
    RectifierScheme scheme = RectifierScheme::Bridge;
    char separator = ',';
    WorstCase worst_case;
    // Exactly as the window shows them.
    ResultTexts result_texts;
    SupplyResults results{};
    // Why no part can be chosen for these inputs; empty when all were.
    std::vector<std::string> problems;

    DropperCapacitor c1;
    Bleeder bleeder;
    SurgeResistor surge;
    Fuse fuse;
    Rectifier rectifier;
    Zener zener;
    SmoothingCapacitor c2;
    MainsSide mains;

    bool Buildable() const { return problems.empty(); }
};

// Runs the calculation exactly as the window does (throwing its errors, for
// a text that is not a number among them), then chooses the parts.
Design MakeDesign(const FieldTexts& texts, RectifierScheme scheme, char separator,
                  const WorstCase& worst_case = {});

// The current C1 delivers through the rectifier at mains voltage U, by the
// calculator's own formula: (U − VoltageFactor·Uout)·C1 / CurrentFactor (mA).
double DeliveredCurrent(const Design& design, double mains_volts, double c1_microfarads);

// The parts that depend on C1 and C2, chosen again for other standard values
// (the simulation's suggestions). Adds to problems what no longer fits.
void ChooseParts(Design& design, double c1_microfarads, double c2_microfarads);

}  // namespace zerval::design
