#include "zerval/design/simulation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string_view>

#include "format.h"
#include "zerval/design/child_files.h"
#include "zerval/design/private_folder.h"
#include "zerval/design/process.h"
#include "zerval/design/quoted_name.h"

namespace zerval::design {
namespace {

constexpr char kDeckFile[] = "deck.cir";
constexpr char kWavesFile[] = "waves.txt";
// Some 3 MB in a good run.
constexpr std::size_t kLargestWaves = std::size_t{64} << 20;

// The deck is built from numbers only, never from a field's text.
std::string N(double value) {
    return PlainNumber(value);
}

// One copy of the circuit, its nodes suffixed with tag. The output's
// negative rail is ground; the mains floats on the rectifier.
void AddCopy(std::ostringstream& deck, const Circuit& c, const std::string& tag, double mains_volts,
             double load_ma, bool switch_on) {
    // The half-wave scheme's neutral is the output's ground.
    const std::string n = c.scheme == RectifierScheme::Bridge ? "n" + tag : "0";
    const std::string l = "l" + tag, x = "x" + tag, k = "c" + tag, a = "a" + tag, p = "p" + tag,
                      z = "z" + tag;
    const double peak = std::numbers::sqrt2 * mains_volts;
    deck << "* copy " << tag << "\n";
    // Switch-on starts at the peak (a phase of 90°) with both capacitors empty.
    deck << "V" << tag << " " << l << " " << n << " SIN(0 " << N(peak) << " 50 0 0 "
         << (switch_on ? "90" : "0") << ")\n";
    deck << "VC" << tag << " " << l << " " << x << " 0\n";
    deck << "C1" << tag << " " << x << " " << k << " " << N(c.c1_microfarads * 1e-6) << " IC=0\n";
    deck << "RB" << tag << " " << x << " " << k << " " << N(c.bleeder_ohms) << "\n";
    deck << "RS" << tag << " " << k << " " << a << " " << N(c.surge_ohms) << "\n";
    if (c.scheme == RectifierScheme::Bridge) {
        deck << "DA" << tag << " " << a << " " << p << " DR\n";
        deck << "DB" << tag << " " << n << " " << p << " DR\n";
        deck << "DC" << tag << " 0 " << a << " DR\n";
        deck << "DD" << tag << " 0 " << n << " DR\n";
        deck << "RG" << tag << " " << n << " 0 1e9\n";
    } else {
        // The shunt diode returns the opposite half-cycle; the series diode
        // feeds the output.
        deck << "DA" << tag << " " << a << " " << p << " DR\n";
        deck << "DC" << tag << " 0 " << a << " DR\n";
    }
    // In steady state C2 starts charged to the zener voltage, so that the
    // measured cycles are not its first charge.
    deck << "C2" << tag << " " << p << " 0 " << N(c.c2_microfarads * 1e-6)
         << " IC=" << N(switch_on ? 0 : c.zener_volts) << "\n";
    deck << "VZ" << tag << " " << p << " " << z << " 0\n";
    deck << "DZ" << tag << " 0 " << z << " DZ\n";
    if (load_ma > 0) {
        deck << "RL" << tag << " " << p << " 0 " << N(c.zener_volts / (load_ma / 1000)) << "\n";
    }
}

struct Waves {
    // time, then per corner: output, zener current, C1 current; then the
    // switch-on C1 current and zener current.
    std::vector<std::array<double, 9>> rows;
};

bool ReadWaves(const std::string& text, Waves& waves) {
    std::istringstream file(text);
    std::string line;
    if (!std::getline(file, line)) {
        return false;  // not even the header
    }
    while (std::getline(file, line)) {
        std::array<double, 9> row{};
        const char* at = line.data();
        const char* const end = line.data() + line.size();
        for (double& value : row) {
            while (at < end && (*at == ' ' || *at == '\t' || *at == '+')) {
                ++at;
            }
            const auto read = std::from_chars(at, end, value);
            if (read.ec != std::errc() || !std::isfinite(value)) {
                return false;
            }
            at = read.ptr;
        }
        waves.rows.push_back(row);
    }
    return waves.rows.size() > 2;
}

// Trapezoidal mean of f over [from, to] of the simulated time.
template <typename F>
double Mean(const Waves& waves, double from, double to, F f) {
    double area = 0;
    double span = 0;
    for (std::size_t i = 1; i < waves.rows.size(); ++i) {
        const double t0 = waves.rows[i - 1][0], t1 = waves.rows[i][0];
        if (t0 < from || t1 > to) {
            continue;
        }
        area += (f(waves.rows[i - 1]) + f(waves.rows[i])) / 2 * (t1 - t0);
        span += t1 - t0;
    }
    return span > 0 ? area / span : 0;
}

Corner Measure(const Waves& waves, std::size_t first_column, double mains_volts, double load_ma) {
    Corner corner;
    corner.mains_volts = mains_volts;
    corner.load_ma = load_ma;
    const std::size_t out = first_column, zener = first_column + 1, c1 = first_column + 2;
    const double end = waves.rows.back()[0];
    const double from = end - kMeasuredSeconds;
    corner.out_min = corner.zener_min_ma = INFINITY;
    corner.out_max = corner.zener_max_ma = -INFINITY;
    for (const auto& row : waves.rows) {
        if (row[0] < from) {
            continue;
        }
        corner.out_min = std::min(corner.out_min, row[out]);
        corner.out_max = std::max(corner.out_max, row[out]);
        corner.zener_min_ma = std::min(corner.zener_min_ma, row[zener] * 1000);
        corner.zener_max_ma = std::max(corner.zener_max_ma, row[zener] * 1000);
        if (row[0] >= end - kPlottedSeconds) {
            corner.trace.push_back(
                {(row[0] - (end - kPlottedSeconds)) * 1000, row[out], row[zener] * 1000});
        }
    }
    corner.ripple = corner.out_max - corner.out_min;
    corner.out_mean = Mean(waves, from, end, [out](const auto& r) { return r[out]; });
    corner.zener_mean_ma =
        1000 * Mean(waves, from, end, [zener](const auto& r) { return r[zener]; });
    corner.zener_watts =
        Mean(waves, from, end, [out, zener](const auto& r) { return r[out] * r[zener]; });
    corner.c1_rms_ma =
        1000 * std::sqrt(Mean(waves, from, end, [c1](const auto& r) { return r[c1] * r[c1]; }));
    const double before =
        Mean(waves, from - kMeasuredSeconds, from, [out](const auto& r) { return r[out]; });
    corner.drift_volts = corner.out_mean - before;
    return corner;
}

bool Contains(std::string text, std::string_view what) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text.find(what) != std::string::npos;
}

}  // namespace

std::string Netlist(const Circuit& circuit) {
    std::ostringstream deck;
    deck << "capacitor dropper supply\n";
    // A silicon rectifier of the 1N4007 kind.
    deck << ".model DR D(IS=7.03e-09 RS=0.0342 N=1.81 EG=1.06 XTI=5 BV=1000 IBV=5e-08 "
            "CJO=1e-11 VJ=0.7 M=0.5 FC=0.5 TT=1e-07)\n";
    deck << ".model DZ D(IS=1e-12 N=1 RS=" << N(kZenerSlopeOhms) << " BV=" << N(circuit.zener_volts)
         << " IBV=" << N(kZenerTestMilliamps / 1000) << ")\n";
    AddCopy(deck, circuit, "w", circuit.mains_min_volts, circuit.load_max_ma, false);
    AddCopy(deck, circuit, "s", circuit.mains_max_volts, circuit.load_min_ma, false);
    AddCopy(deck, circuit, "o", circuit.mains_max_volts, circuit.load_min_ma, true);
    deck << ".control\n"
            "set wr_singlescale\n"
            "set wr_vecnames\n"
            "option numdgt=8\n"
            "tran "
         << N(kMaxStepSeconds) << " " << N(kSimulatedSeconds) << " 0 " << N(kMaxStepSeconds)
         << " uic\n"
            "wrdata "
         << kWavesFile
         << " v(pw) i(VZw) i(VCw) v(ps) i(VZs) i(VCs) i(VCo) i(VZo)\n"
            "quit\n"
            ".endc\n"
            ".end\n";
    return deck.str();
}

Simulation Simulate(const Circuit& circuit, const SimulationOptions& options) {
    Simulation simulation;
    PrivateFolder folder("zerval-sim-");
    const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
    simulation.message = WriteNewFile(folder.Path() / kDeckFile, Netlist(circuit));
    if (!simulation.message.empty()) {
        simulation.status = Simulation::Status::Failed;
        return simulation;
    }
    // -n: no .spiceinit, neither the user's nor one in the folder.
    const ProcessOutcome run = RunProcess({options.ngspice, "-b", "-n", kDeckFile}, folder.Path(),
                                          options.time_limit, options.cancel);
    using Kind = ProcessOutcome::Kind;
    switch (run.kind) {
        case Kind::NotFound:
            simulation.status = Simulation::Status::Missing;
            simulation.message = "ngspice is not installed (" + options.ngspice +
                                 " was not found); install the Debian package ngspice";
            return simulation;
        case Kind::TimedOut:
            simulation.status = Simulation::Status::TimedOut;
            simulation.message = "ngspice did not finish within " +
                                 N(static_cast<double>(options.time_limit.count()) / 1000) +
                                 " s and was stopped";
            return simulation;
        case Kind::Killed:
            simulation.status = Simulation::Status::Failed;
            simulation.message = "ngspice was ended by a signal";
            return simulation;
        case Kind::Failed:
            simulation.status = Simulation::Status::Failed;
            simulation.message = "ngspice could not be started: " + SystemReason(run.error);
            return simulation;
        case Kind::Cancelled:
            simulation.status = Simulation::Status::Cancelled;
            simulation.message = "the simulation was cancelled";
            return simulation;
        case Kind::Exited:
            break;
    }
    if (Contains(run.output, "timestep too small")) {
        simulation.status = Simulation::Status::NotConverged;
        simulation.message = "ngspice did not converge: " + OutputExcerpt(run.output);
        return simulation;
    }
    const ChildFile results = ReadChildFile(folder.Path() / kWavesFile, kLargestWaves, deadline);
    Waves waves;
    if (run.exit_code != 0 || !results.read || !ReadWaves(results.text, waves)) {
        // ngspice may not notice that its results did not fit on the disk.
        std::string reason = FullDisk(folder.Path());
        if (reason.empty()) {
            reason =
                run.exit_code == 0 && !results.read ? results.error : OutputExcerpt(run.output);
        }
        simulation.status = Simulation::Status::Failed;
        simulation.message = "ngspice failed (exit status " + std::to_string(run.exit_code) +
                             "): " + (reason.empty() ? "no waveforms in its results" : reason);
        return simulation;
    }
    if (waves.rows.back()[0] < kSimulatedSeconds * (1 - 1e-6)) {
        simulation.status = Simulation::Status::Failed;
        simulation.message = "ngspice stopped before the end of the simulated time";
        return simulation;
    }
    simulation.status = Simulation::Status::Done;
    simulation.weak = Measure(waves, 1, circuit.mains_min_volts, circuit.load_max_ma);
    simulation.strong = Measure(waves, 4, circuit.mains_max_volts, circuit.load_min_ma);
    for (const auto& row : waves.rows) {
        simulation.switch_on_peak_amps = std::max(simulation.switch_on_peak_amps, std::abs(row[7]));
        simulation.switch_on_zener_peak_ma =
            std::max(simulation.switch_on_zener_peak_ma, row[8] * 1000);
    }
    return simulation;
}

}  // namespace zerval::design
