// A transient simulation of a design with ngspice: the two corners of the
// mains and load range in steady state, and switch-on at the mains peak.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "zerval/supply.h"

namespace zerval::design {

// Everything the netlist is made of: numbers only.
struct Circuit {
    RectifierScheme scheme = RectifierScheme::Bridge;
    double c1_microfarads = 0;
    double c2_microfarads = 0;
    double surge_ohms = 0;
    double bleeder_ohms = 0;
    double zener_volts = 0;
    double mains_min_volts = 0;  // the weak corner ...
    double load_max_ma = 0;      // ... with the largest load
    double mains_max_volts = 0;  // the strong corner ...
    double load_min_ma = 0;      // ... with the smallest load
};

// The zener's slope resistance in the model, and the small current at which
// it holds exactly its rated voltage.
inline constexpr double kZenerSlopeOhms = 5;
inline constexpr double kZenerTestMilliamps = 1;
// 20 cycles simulated, the last 5 measured, the last 3 plotted.
inline constexpr double kSimulatedSeconds = 0.4;
inline constexpr double kMeasuredSeconds = 0.1;
inline constexpr double kPlottedSeconds = 0.06;
inline constexpr double kMaxStepSeconds = 20e-6;

struct Sample {
    double ms;     // time within the plotted window
    double volts;  // output
    double zener_ma;
};

// One corner in steady state, over the measured cycles.
struct Corner {
    double mains_volts = 0;
    double load_ma = 0;
    double out_mean = 0, out_min = 0, out_max = 0;
    double ripple = 0;  // peak to peak, V
    double zener_min_ma = 0, zener_mean_ma = 0, zener_max_ma = 0;
    double zener_watts = 0;  // mean of v·i
    double c1_rms_ma = 0;
    // How far the output's mean moved from the 5 cycles before: a figure of
    // how settled the steady state is.
    double drift_volts = 0;
    std::vector<Sample> trace;
};

struct Simulation {
    enum class Status {
        Done,
        Missing,       // ngspice is not installed
        Failed,        // ngspice reported an error or gave no data
        NotConverged,  // "timestep too small"
        TimedOut,
        Cancelled,  // the caller asked it to stop
    };
    Status status = Status::Failed;
    // Why it did not run or failed, in words a user can act on; empty when done.
    std::string message;
    Corner weak;    // smallest mains, largest load
    Corner strong;  // largest mains, smallest load
    double switch_on_peak_amps = 0;
    // The zener's largest current in the same run: C2, discharged, takes
    // the surge until it reaches the zener voltage.
    double switch_on_zener_peak_ma = 0;
};

struct SimulationOptions {
    std::string ngspice = "ngspice";
    std::chrono::milliseconds time_limit{30000};
    // When set and it turns true, the running ngspice is ended at once.
    const std::atomic<bool>* cancel = nullptr;
};

// The deck ngspice runs: the three copies of the circuit and the commands
// that write their waveforms to "waves.txt".
std::string Netlist(const Circuit& circuit);

// Writes the deck in a private folder, runs ngspice in batch mode, reads the
// waveforms back and removes the folder.
Simulation Simulate(const Circuit& circuit, const SimulationOptions& options);

}  // namespace zerval::design
