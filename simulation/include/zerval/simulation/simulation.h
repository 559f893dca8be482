// Transient simulations of a design with ngspice, each run a separate
// process: the weak and the strong corner in steady state (and the strong
// corner without its load), switch-on at the mains peak, a hot re-plug at
// the opposite peak, the bleeder's discharge, the zener-open fault with
// the backup clamp in place, and a line surge.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "zerval/simulation/helper_failure.h"
#include "zerval/simulation/netlist.h"
#include "zerval/supply.h"

namespace zerval::design {

// A zener as its datasheet gives it: volts at the test current, and the
// slope there.
struct ZenerModel {
    double volts = 0;
    double test_ma = 0;
    double slope_ohms = 0;
};

// One set of conditions: the mains, C1 at its worst, the load, the zener at
// one edge of its tolerance.
struct Condition {
    double mains_volts = 0;
    double c1_microfarads = 0;
    double load_ma = 0;
    ZenerModel zener;
};

// Everything the netlists are made of: numbers only.
struct Circuit {
    RectifierScheme scheme = RectifierScheme::Bridge;
    double hertz = 50;
    double c2_microfarads = 0;
    double c2_smallest_microfarads = 0;  // less its tolerance and its loss over life
    double surge_ohms = 0;
    // At the bottom of its tolerance: the pulses' runs, where it lets the
    // most current through.
    double surge_lowest_ohms = 0;
    double bleeder_ohms = 0;
    double load_volts = 0;  // the load is a resistor load_volts / load_ma
    Condition weak;         // smallest mains, largest load, C1 less tolerance and loss
    Condition strong;       // largest mains, smallest load, C1 plus tolerance
    // The backup clamp across the output: at the bottom of its tolerance in
    // normal running, where it would take the most current from the zener,
    // and at the top in the zener-open fault, where C2 sees the most.
    ZenerModel backup_low, backup_high;
    // The clamp's highest voltage: at the top of its tolerance, carrying
    // C1's peak current.
    double backup_largest_volts = 0;
    // What counts as settled and as regulating.
    double permitted_ripple = 0;
    double window_low = 0;
    double zener_min_ma = 0;  // the smallest zener current asked for
    // The discharge test: C1 at plus tolerance, the chain at plus tolerance.
    double bleeder_worst_ohms = 0;
    // The line surge: its open-circuit peak, and the varistor across the
    // line after the fuse, by two points of its datasheet's V–I curve.
    double surge_kilovolts = 0;
    double varistor_volts_at_1ma = 0;
    double varistor_clamp_volts = 0;
    double varistor_clamp_amps = 0;
};

struct Sample {
    double ms;  // time within the plotted window
    double volts;
    double zener_ma;
    double c1_ma;
};

// One corner in steady state, over the measured cycles.
struct Corner {
    double mains_volts = 0;
    double load_ma = 0;
    double c1_microfarads = 0;
    double c2_microfarads = 0;
    double out_mean = 0, out_min = 0, out_max = 0;
    double ripple = 0;  // peak to peak, V
    double zener_min_ma = 0, zener_mean_ma = 0, zener_max_ma = 0;
    // The share of the measured time the zener carries less than the
    // smallest current asked for: information, not a condition.
    double below_minimum_share = 0;
    double zener_watts = 0;  // mean of v·i
    double c1_rms_ma = 0;
    // C2's ripple current, RMS: its mean is nothing once settled.
    double c2_rms_ma = 0;
    // How far the output's mean moved against the cycles before.
    double drift_volts = 0;
    bool settled = false;
    double simulated_seconds = 0;
    std::vector<Sample> trace;
};

// A pulse at the mains peak, the surge resistor at the bottom of its
// tolerance: switching on, or a hot re-plug with C1 charged to the opposite
// peak. The mains current is the fuse's, the surge resistor's and the
// conducting diodes' alike.
struct SwitchOn {
    double peak_amps = 0;
    double i2t = 0;              // A²s over the first half-cycle
    double resistor_joules = 0;  // in the surge resistor over the first half-cycle
    double settle_ms = -1;       // until the output reaches the window; −1: not within the run
    double zener_peak_ma = 0;
    double simulated_seconds = 0;
};

// A line surge at the strong corner's mains peak, of the opposite polarity,
// the surge resistor at the bottom of its tolerance. The rectifier's current
// is C1's; the fuse carries it and the varistor's.
struct LineSurge {
    double kilovolts = 0;  // the generator's open-circuit peak
    double diode_peak_amps = 0;
    double diode_i2t = 0;  // A²s over the run
    double resistor_joules = 0;
    double resistor_peak_volts = 0;
    double varistor_peak_amps = 0;
    double varistor_peak_volts = 0;
    double varistor_joules = 0;
    double fuse_i2t = 0;
    double simulated_seconds = 0;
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
    Corner weak;
    Corner strong;
    Corner no_load;          // the strong corner with the load disconnected
    Corner weak_small_c2;    // the weak corner with C2 at its smallest
    Corner strong_small_c2;  // the strong corner with C2 at its smallest
    SwitchOn switch_on;
    SwitchOn replug;                    // C1 charged to the opposite peak; one cycle
    double bleeder_residual_volts = 0;  // after the discharge time
    // The zener-open fault, the backup clamp in place: C2's highest voltage
    // over the run, the clamp's mean power over the last cycles, and how
    // long the run lasted.
    double zener_open_volts = 0;
    double backup_watts = 0;
    double zener_open_seconds = 0;
    LineSurge line_surge;
    int runs = 0;  // ngspice processes started
};

struct SimulationOptions {
    std::string ngspice = "ngspice";
    std::chrono::milliseconds time_limit{30000};
    // When set and it turns true, the running ngspice is ended at once.
    const std::atomic<bool>* cancel = nullptr;
};

// The kinds of run, each its own deck.
enum class Run {
    Weak,
    Strong,
    NoLoad,
    SwitchOn,
    Replug,
    Bleeder,
    ZenerOpen,
    WeakSmallC2,
    StrongSmallC2,
    LineSurge
};

// The deck ngspice runs for one kind of run, simulating `seconds`; it writes
// its waveforms to kWavesFile. Plain SPICE with its models, so that it also
// opens in ngspice by hand.
Deck DeckOf(const Circuit& circuit, Run run, double seconds);
// The same deck as text.
std::string Netlist(const Circuit& circuit, Run run, double seconds);

// The simulated time of the line surge's run.
double LineSurgeSeconds(const Circuit& circuit);

// The combination-wave generator alone, charged for `kilovolts` open-circuit
// peak, into an open circuit or a short (through a 0 V source VSHORT), over
// `seconds`: its node "out" against ground.
std::string SurgeGeneratorDeck(double kilovolts, bool short_circuit, double seconds);

// The circuit of a steady run at one condition, without a title or control
// block: for decks that run it many times with other values (the yield).
// Its parts are named VMAINS, C1, RS, C2, RLOAD (present when the load is
// not zero) and the zener's model DZ.
std::string SteadyCircuit(const Circuit& circuit, const Condition& at, double c2_microfarads);

// What one ngspice process gave: the text of the file it was to write, or
// why there is none (status other than Done), told in the language of the
// thread that calls Message.
struct DeckRun {
    Simulation::Status status = Simulation::Status::Failed;
    HelperFailure failure;
    std::string results;
    std::string Message() const { return failure.Message(); }
};

// Runs one deck in a private folder that is removed afterwards, with the
// options' time limit and cancellation, and reads back results_file, which
// the deck writes in that folder. Such a deck runs many analyses, so one
// that stops short does not fail the run: the deck must print how far each
// got, and its reader judge that.
DeckRun RunDeck(const std::string& deck, const std::string& results_file,
                const SimulationOptions& options);

// Runs every kind of run, each in a private folder, in parallel, and reads
// the waveforms back by their names.
Simulation Simulate(const Circuit& circuit, const SimulationOptions& options);

// Only the two corners, as the search for values that hold needs.
Simulation SimulateCorners(const Circuit& circuit, const SimulationOptions& options);

}  // namespace zerval::design
