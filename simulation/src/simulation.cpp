#include "zerval/simulation/simulation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "zerval/design/rules.h"
#include "zerval/platform/child_files.h"
#include "zerval/platform/private_folder.h"
#include "zerval/platform/process.h"
#include "zerval/platform/start_task.h"
#include "zerval/simulation/helper_failure.h"
#include "zerval/text/format.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

constexpr char kDeckFile[] = "deck.cir";
// Some 3 MB in a good run.
constexpr std::size_t kLargestWaves = std::size_t{64} << 20;

// The deck is built from numbers only, never from a field's text.
std::string Number(double value) {
    return PlainNumber(value);
}

double Period(const Circuit& circuit) {
    return 1 / circuit.hertz;
}

// Breaking down at BV with IBV, and RS adding Zzt·I: BV is set so that the
// zener holds its datasheet voltage at its test current.
void AddZenerModel(Deck& deck, const char* name, const ZenerModel& z) {
    deck.AddModel(name, "D(IS=1e-12 N=1 RS=" + Number(z.slope_ohms) +
                            " BV=" + Number(z.volts - z.test_ma / 1000 * z.slope_ohms) +
                            " IBV=" + Number(z.test_ma / 1000) + ")");
}

// The charge of the generator's storage capacitor that gives `kilovolts` at
// its open output. The open-circuit voltage is the double exponential
// E·(Rs2/Lr)/(β−α)·(e^−αt − e^−βt), with α + β = (Rm + Rs2)/Lr + 1/(Rs1·Cc)
// and αβ = (Rs1 + Rm + Rs2)/(Rs1·Lr·Cc), largest at t = ln(β/α)/(β − α).
double GeneratorCharge(double kilovolts) {
    const rules::SurgeGenerator& g = rules::kSurgeGenerator;
    const double sum = (g.rm_ohms + g.rs2_ohms) / g.lr_henries + 1 / (g.rs1_ohms * g.cc_farads);
    const double product =
        (g.rs1_ohms + g.rm_ohms + g.rs2_ohms) / (g.rs1_ohms * g.lr_henries * g.cc_farads);
    const double half_gap = std::sqrt(sum * sum / 4 - product);
    const double alpha = sum / 2 - half_gap;
    const double beta = sum / 2 + half_gap;
    const double at_peak = std::log(beta / alpha) / (beta - alpha);
    const double per_volt = g.rs2_ohms / g.lr_henries / (beta - alpha) *
                            (std::exp(-alpha * at_peak) - std::exp(-beta * at_peak));
    return kilovolts * 1000 / per_volt;
}

void AddGenerator(Deck& deck, double charge, const std::string& out, const std::string& back) {
    const rules::SurgeGenerator& g = rules::kSurgeGenerator;
    deck.Comment(
        "the combination-wave generator (1.2/50 us open, 8/20 us short): Cc charged, Rs1 across "
        "it, Lr and Rm to the output, Rs2 across the output");
    deck.Add("CGEN", {"gc", back}, Number(g.cc_farads) + " IC=" + Number(charge));
    deck.Add("RGEN1", {"gc", back}, Number(g.rs1_ohms));
    deck.Add("LGEN", {"gc", "gl"}, Number(g.lr_henries) + " IC=0");
    deck.Add("RGENM", {"gl", out}, Number(g.rm_ohms));
    deck.Add("RGEN2", {out, back}, Number(g.rs2_ohms));
}

// The varistor as the power law through its datasheet's two points, a
// behavioural current source: ngspice's diode model follows an exponential,
// which cannot pass through both the 1 mA point and the clamping point of a
// curve that rises some twenty decades per decade of voltage; the power law
// does so exactly, and is the same in both polarities.
void AddVaristor(Deck& deck, const Circuit& c, const std::string& n) {
    const double alpha = std::log(c.varistor_clamp_amps / rules::kVaristorTestAmps) /
                         std::log(c.varistor_clamp_volts / c.varistor_volts_at_1ma);
    const std::string v = "v";
    std::vector<ValuePiece> across = {{"V("}, {v, true}};
    if (n != "0") {
        across.insert(across.end(), {{","}, {n, true}});
    }
    across.push_back({")"});
    std::vector<ValuePiece> current = {{"I=" + Number(rules::kVaristorTestAmps) + "*sgn("}};
    current.insert(current.end(), across.begin(), across.end());
    current.push_back({")*pow(abs("});
    current.insert(current.end(), across.begin(), across.end());
    current.push_back({")/" + Number(c.varistor_volts_at_1ma) + "," + Number(alpha) + ")"});
    deck.Comment("the varistor across the line after the fuse, I = " +
                 Number(rules::kVaristorTestAmps) + " A * (V / " + Number(c.varistor_volts_at_1ma) +
                 " V)^" + Number(alpha) + ", with a 0 V source that measures its current");
    deck.Add(probes::kVaristor.target, {probes::kLine.target, v}, "0");
    deck.AddExpression("BVARISTOR", {v, n}, std::move(current));
}

// The circuit at one condition. The output's negative rail is ground; the
// mains floats on the rectifier. In the line surge's run the generator is
// coupled across the line, and the mains is fed through the decoupling
// inductor.
void AddCircuit(Deck& deck, const Circuit& c, const Condition& at, bool switch_on,
                bool zener_fitted, double c2_microfarads, const ZenerModel& backup,
                double c1_initial_volts = 0, bool line_surge = false) {
    // The half-wave scheme's neutral is the output's ground.
    const std::string n = c.scheme == RectifierScheme::Bridge ? probes::kNeutral.target : "0";
    const std::string& x = probes::kLine.target;
    const std::string& p = probes::kOutput.target;
    const double peak = std::numbers::sqrt2 * at.mains_volts;
    if (line_surge) {
        deck.Comment("mains: " + Number(at.mains_volts) + " V RMS, " + Number(c.hertz) +
                     " Hz, from its peak, through the decoupling inductor");
        deck.Add("VMAINS", {"m", n}, "SIN(0 " + Number(peak) + " " + Number(c.hertz) + " 0 0 90)");
        deck.Add("LDECOUPLE", {"m", "l"}, Number(rules::kSurgeDecouplingHenries) + " IC=0");
        AddGenerator(deck, -GeneratorCharge(c.surge_kilovolts), "s", n);
        deck.Comment("coupled line to line, the coupling capacitor charged to the mains peak");
        deck.Add("CCOUPLE", {"s", "l"},
                 Number(rules::kSurgeCouplingFarads) + " IC=" + Number(-peak));
    } else {
        deck.Comment("mains: " + Number(at.mains_volts) + " V RMS, " + Number(c.hertz) + " Hz" +
                     (switch_on ? ", switched on at its peak" : ""));
        deck.Add("VMAINS", {"l", n},
                 "SIN(0 " + Number(peak) + " " + Number(c.hertz) + " 0 0 " +
                     (switch_on ? "90" : "0") + ")");
    }
    deck.Comment("fuse: a 0 V source that measures the mains current");
    deck.Add(probes::kFuse.target, {"l", x}, "0");
    if (line_surge) {
        AddVaristor(deck, c, n);
    }
    deck.Comment("C1, the dropper capacitor, and RB, its bleeder");
    if (line_surge) {
        deck.Comment("C1 charged as at the mains peak in steady running");
    } else if (c1_initial_volts != 0) {
        deck.Comment("C1 still charged to the opposite peak");
    }
    deck.Add("C1", {x, "k"}, Number(at.c1_microfarads * 1e-6) + " IC=" + Number(c1_initial_volts));
    deck.Add("RB", {x, "k"}, Number(c.bleeder_ohms));
    const bool lowest = switch_on || line_surge;
    deck.Comment(lowest ? "RS, the surge resistor, at the bottom of its tolerance"
                        : "RS, the surge resistor");
    deck.Add("RS", {"k", "a"}, Number(lowest ? c.surge_lowest_ohms : c.surge_ohms));
    if (c.scheme == RectifierScheme::Bridge) {
        deck.Comment("the bridge rectifier");
        deck.AddWithModel("D1", {"a", p}, "DR");
        deck.AddWithModel("D2", {n, p}, "DR");
        deck.AddWithModel("D3", {"0", "a"}, "DR");
        deck.AddWithModel("D4", {"0", n}, "DR");
        deck.Add("RFLOAT", {n, "0"}, "1e9");
    } else {
        deck.Comment(
            "the half-wave rectifier: a series diode feeds the output, a shunt diode returns the "
            "other half-cycle");
        deck.AddWithModel("D1", {"a", p}, "DR");
        deck.AddWithModel("D2", {"0", "a"}, "DR");
    }
    // In steady state C2 starts charged to the zener voltage, so that the
    // measured cycles are not its first charge.
    deck.Comment("C2, the smoothing capacitor, with a 0 V source that measures its current");
    deck.Add(probes::kSmoothing.target, {p, "c"}, "0");
    deck.Add("C2", {"c", "0"},
             Number(c2_microfarads * 1e-6) + " IC=" + Number(switch_on ? 0 : at.zener.volts));
    if (zener_fitted) {
        deck.Comment("the zener, with a 0 V source that measures its current");
        deck.Add(probes::kZener.target, {p, "z"}, "0");
        deck.AddWithModel("DZ", {"0", "z"}, "DZ");
    } else {
        deck.Comment("the zener has failed open");
    }  // A circuit made without one (volts 0) has no backup clamp.
    if (backup.volts > 0) {
        deck.Comment(
            "the backup clamp, a second zener, with a 0 V source that measures its current");
        deck.Add(probes::kBackup.target, {p, "b"}, "0");
        deck.AddWithModel("DB", {"0", "b"}, "DZB");
    }
    if (at.load_ma > 0) {
        deck.Comment("the load");
        deck.Add("RLOAD", {p, "0"}, Number(c.load_volts / (at.load_ma / 1000)));
    }
    // The same diodes in every copy of the circuit.
    deck.AddModel("DR",
                  "D(IS=7.03e-09 RS=0.0342 N=1.81 EG=1.06 XTI=5 BV=1000 IBV=5e-08 CJO=1e-11 "
                  "VJ=0.7 M=0.5 FC=0.5 TT=1e-07)",
                  true);
    AddZenerModel(deck, "DZ", at.zener);
    if (backup.volts > 0) {
        AddZenerModel(deck, "DZB", backup);
    }
}

// The waveforms as ngspice wrote them, each column found by its name.
struct Waves {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;

    std::optional<std::size_t> Column(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].size() == name.size() &&
                std::equal(name.begin(), name.end(), names[i].begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return i;
            }
        }
        return std::nullopt;
    }
    double End() const { return rows.back()[0]; }
};

bool ParseWaves(const std::string& text, Waves& waves) {
    std::istringstream file(text);
    std::string line;
    if (!std::getline(file, line)) {
        return false;  // not even the header
    }
    std::istringstream header(line);
    for (std::string name; header >> name;) {
        waves.names.push_back(name);
    }
    if (waves.names.empty() || waves.names[0] != "time") {
        return false;
    }
    while (std::getline(file, line)) {
        std::vector<double> row(waves.names.size());
        const char* at = line.data();
        const char* const end = line.data() + line.size();
        for (double& value : row) {
            while (at < end && (*at == ' ' || *at == '\t' || *at == '+')) {
                ++at;
            }
            const char* const token_end =
                std::find_if(at, end, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
            const std::optional<double> read = ReadWholePlainNumber(
                std::string_view(at, static_cast<std::size_t>(token_end - at)));
            if (!read || !std::isfinite(*read)) {
                return false;
            }
            value = *read;
            at = token_end;
        }
        waves.rows.push_back(std::move(row));
    }
    return waves.rows.size() > 2;
}

// Trapezoidal integral of f over the steps that lie within [from, to] of
// the simulated time, and the time those steps span.
struct Area {
    double area = 0;
    double span = 0;
};

template <typename F>
Area Integral(const Waves& waves, double from, double to, F f) {
    Area a;
    for (std::size_t i = 1; i < waves.rows.size(); ++i) {
        const double t0 = waves.rows[i - 1][0], t1 = waves.rows[i][0];
        if (t0 < from || t1 > to) {
            continue;
        }
        a.area += (f(waves.rows[i - 1]) + f(waves.rows[i])) / 2 * (t1 - t0);
        a.span += t1 - t0;
    }
    return a;
}

// Trapezoidal mean of f over [from, to] of the simulated time.
template <typename F>
double Mean(const Waves& waves, double from, double to, F f) {
    const Area a = Integral(waves, from, to, f);
    return a.span > 0 ? a.area / a.span : 0;
}

struct Columns {
    std::size_t out, zener, c1, c2;
};

Corner Measure(const Waves& waves, const Columns& col, const Circuit& circuit, const Condition& at,
               double zener_min_ma) {
    Corner corner;
    corner.mains_volts = at.mains_volts;
    corner.load_ma = at.load_ma;
    corner.c1_microfarads = at.c1_microfarads;
    const double end = waves.End();
    const double period = Period(circuit);
    const double from = end - rules::kMeasuredCycles * period;
    const double plot_from = end - rules::kPlottedCycles * period;
    corner.out_min = corner.zener_min_ma = INFINITY;
    corner.out_max = corner.zener_max_ma = -INFINITY;
    for (const auto& row : waves.rows) {
        if (row[0] < from) {
            continue;
        }
        corner.out_min = std::min(corner.out_min, row[col.out]);
        corner.out_max = std::max(corner.out_max, row[col.out]);
        corner.zener_min_ma = std::min(corner.zener_min_ma, row[col.zener] * 1000);
        corner.zener_max_ma = std::max(corner.zener_max_ma, row[col.zener] * 1000);
        if (row[0] >= plot_from) {
            corner.trace.push_back({(row[0] - plot_from) * 1000, row[col.out],
                                    row[col.zener] * 1000, row[col.c1] * 1000});
        }
    }
    corner.ripple = corner.out_max - corner.out_min;
    const auto out = [&col](const auto& r) { return r[col.out]; };
    corner.out_mean = Mean(waves, from, end, out);
    corner.zener_mean_ma =
        1000 * Mean(waves, from, end, [&col](const auto& r) { return r[col.zener]; });
    corner.below_minimum_share = Mean(waves, from, end, [&col, zener_min_ma](const auto& r) {
        return r[col.zener] * 1000 < zener_min_ma ? 1.0 : 0.0;
    });
    corner.zener_watts =
        Mean(waves, from, end, [&col](const auto& r) { return r[col.out] * r[col.zener]; });
    corner.c1_rms_ma =
        1000 *
        std::sqrt(Mean(waves, from, end, [&col](const auto& r) { return r[col.c1] * r[col.c1]; }));
    corner.c2_rms_ma =
        1000 *
        std::sqrt(Mean(waves, from, end, [&col](const auto& r) { return r[col.c2] * r[col.c2]; }));
    corner.drift_volts =
        corner.out_mean - Mean(waves, from - rules::kMeasuredCycles * period, from, out);
    corner.settled =
        std::abs(corner.drift_volts) <=
        std::max(rules::kSettledVolts, rules::kSettledRippleShare * circuit.permitted_ripple);
    corner.simulated_seconds = end;
    return corner;
}

bool Contains(std::string text, std::string_view what) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text.find(what) != std::string::npos;
}

constexpr HelperWords kNgspiceWords{
    TrLater("ngspice is not installed ({1} was not found); install the Debian package ngspice"),
    TrLater("ngspice did not finish within {1} and was stopped"),
    TrLater("ngspice was ended by a signal"),
    TrLater("ngspice could not be started: {1}"),
    TrLater("the simulation was cancelled"),
    TrLater("ngspice failed (exit status {1}): {2}"),
};

Simulation::Status StatusOf(ProcessOutcome::Kind kind) {
    using Kind = ProcessOutcome::Kind;
    using Status = Simulation::Status;
    switch (kind) {
        case Kind::NotFound:
            return Status::Missing;
        case Kind::TimedOut:
            return Status::TimedOut;
        case Kind::Cancelled:
            return Status::Cancelled;
        case Kind::Exited:
        case Kind::Killed:
        case Kind::Failed:
            break;
    }
    return Status::Failed;
}

// What one ngspice process gave: its waveforms, or why there are none, told
// on the report's own thread (Message).
struct Outcome {
    Simulation::Status status = Simulation::Status::Failed;
    HelperFailure failure;
    Waves waves;
    // A failed run's files, kept until every sibling run has been judged:
    // freeing them early makes room on a full disk, and a sibling still
    // running would then blame ngspice for what the disk did.
    std::shared_ptr<const PrivateFolder> files;
    std::string text;             // a results file read as it is
    const char* incomplete = "";  // why results that were read cannot be used
    int runs = 0;                 // ngspice processes it stands for
    std::string Message() const { return failure.Message(); }
    bool Done() const { return status == Simulation::Status::Done; }
};

Outcome Fail(Simulation::Status status, HelperFailure failure) {
    Outcome outcome;
    outcome.status = status;
    outcome.failure = std::move(failure);
    return outcome;
}

Outcome Fail(Simulation::Status status, const char* why, std::vector<std::string> details = {}) {
    return Fail(status, HelperFailure{why, std::move(details)});
}

// A run whose results cannot be used is still a run that was made.
Outcome Unusable(const Outcome& ran, const char* why, std::vector<std::string> details = {}) {
    Outcome outcome = Fail(Simulation::Status::Failed, why, std::move(details));
    outcome.runs = ran.runs;
    return outcome;
}

// Whether an analysis that stops short fails the whole run, or the deck
// looks at how far each of its analyses got and says so in its results.
enum class ShortAnalyses { FailTheRun, JudgedByTheDeck };

// The process and its results file; parse reads the file and says whether
// it could.
template <typename ParseResults>
Outcome RunIn(const PrivateFolder& folder, const std::string& deck, const std::string& results_file,
              const SimulationOptions& options, ParseResults parse,
              ShortAnalyses short_analyses = ShortAnalyses::FailTheRun) {
    const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
    if (std::string failed = WriteNewFile(folder.Path() / kDeckFile, deck); !failed.empty()) {
        return Fail(Simulation::Status::Failed, "{1}", {std::move(failed)});
    }
    // -n: no .spiceinit, neither the user's nor one in the folder.
    const ProcessOutcome run = RunProcess({options.ngspice, "-b", "-n", kDeckFile}, folder.Path(),
                                          options.time_limit, options.cancel);
    using Status = Simulation::Status;
    // Looked at the moment ngspice ends, before anything is blamed on it:
    // a sibling run that fails on the same disk frees its room as soon as
    // it ends, and ngspice itself may not notice that a write failed.
    const std::string full_disk = FullDisk(folder.Path());
    const auto full_disk_failure = [&] { return Fail(Status::Failed, "{1}", {full_disk}); };
    if (!full_disk.empty() && run.kind == ProcessOutcome::Kind::Killed) {
        return full_disk_failure();
    }
    if (auto failure = NotRunToItsEnd(run, kNgspiceWords, options.ngspice, options.time_limit)) {
        return Fail(StatusOf(run.kind), std::move(*failure));
    }
    if (short_analyses == ShortAnalyses::FailTheRun && Contains(run.output, "timestep too small")) {
        return Fail(Status::NotConverged, TrLater("ngspice did not converge: {1}"),
                    {OutputExcerpt(run.output)});
    }
    Outcome outcome;
    const ChildFile results = ReadChildFile(folder.Path() / results_file, kLargestWaves, deadline);
    if (run.exit_code != 0 || !results.read || !parse(results.text, outcome)) {
        if (!full_disk.empty()) {
            return full_disk_failure();
        }
        std::string reason =
            run.exit_code == 0 && !results.read ? results.error : OutputExcerpt(run.output);
        if (reason.empty()) {
            return Fail(Status::Failed,
                        TrLater("ngspice failed (exit status {1}): no waveforms in its results"),
                        {std::to_string(run.exit_code)});
        }
        return Fail(Status::Failed, FailedWithStatus(kNgspiceWords, run.exit_code, reason));
    }
    if (*outcome.incomplete != '\0') {
        if (!full_disk.empty()) {
            return full_disk_failure();
        }
        return Fail(Status::Failed, outcome.incomplete);
    }
    outcome.status = Status::Done;
    return outcome;
}

Outcome Execute(const std::string& deck, double seconds, const SimulationOptions& options) {
    auto folder = std::make_shared<const PrivateFolder>("zerval-sim-");
    Outcome outcome =
        RunIn(*folder, deck, kWavesFile, options, [seconds](const std::string& text, Outcome& out) {
            if (!ParseWaves(text, out.waves)) {
                return false;
            }
            if (out.waves.End() < seconds * (1 - 1e-6)) {
                out.incomplete = TrLater("ngspice stopped before the end of the simulated time");
            }
            return true;
        });
    outcome.runs = 1;
    if (!outcome.Done()) {
        outcome.files = std::move(folder);
    }
    return outcome;
}

// What a steady run, switching on and the re-plug write: the output, the
// zener's current and C1's.
std::vector<Probe> SteadyProbes() {
    return {probes::kOutput, probes::kZener, probes::kFuse, probes::kSmoothing};
}

// The line surge's: the rectifier's current is the fuse's less the
// varistor's, the varistor's voltage the line's less the neutral's.
std::vector<Probe> LineSurgeProbes(RectifierScheme scheme) {
    std::vector<Probe> written = {probes::kOutput, probes::kFuse, probes::kVaristor, probes::kLine};
    if (scheme == RectifierScheme::Bridge) {
        written.push_back(probes::kNeutral);
    }
    return written;
}

std::optional<Columns> SteadyColumns(const Waves& waves) {
    const auto out = waves.Column(probes::kOutput.VectorName());
    const auto zener = waves.Column(probes::kZener.VectorName());
    const auto c1 = waves.Column(probes::kFuse.VectorName());
    const auto c2 = waves.Column(probes::kSmoothing.VectorName());
    if (!out || !zener || !c1 || !c2) {
        return std::nullopt;
    }
    return Columns{*out, *zener, *c1, *c2};
}

// The conditions of a run of the circuit: the weak corner's, or the strong
// corner's, without its load for the no-load run.
Condition ConditionOf(const Circuit& circuit, Run run) {
    Condition at = run == Run::Weak || run == Run::WeakSmallC2 ? circuit.weak : circuit.strong;
    if (run == Run::NoLoad) {
        at.load_ma = 0;
    }
    return at;
}

// C2 in a run: at its smallest for that run, nominal in every other.
double C2Of(const Circuit& circuit, Run run) {
    return run == Run::WeakSmallC2 || run == Run::StrongSmallC2 ? circuit.c2_smallest_microfarads
                                                                : circuit.c2_microfarads;
}

struct CornerRun {
    Outcome outcome;  // with every run it lengthened to
    Corner corner;
};

// Lengthens the run while the output still drifts, up to the longest run.
CornerRun RunCorner(const Circuit& circuit, Run run, const SimulationOptions& options,
                    double zener_min_ma) {
    const Condition condition = ConditionOf(circuit, run);
    CornerRun result;
    int runs = 0;
    for (int cycles = rules::kFirstRunCycles; cycles <= rules::kLongestRunCycles; cycles *= 2) {
        const double seconds = cycles * Period(circuit);
        result.outcome = Execute(Netlist(circuit, run, seconds), seconds, options);
        runs += result.outcome.runs;
        result.outcome.runs = runs;
        if (!result.outcome.Done()) {
            return result;
        }
        const auto columns = SteadyColumns(result.outcome.waves);
        if (!columns) {
            result.outcome =
                Unusable(result.outcome,
                         TrLater("ngspice's waveforms lack the output, zener, C1 or C2 current"));
            return result;
        }
        result.corner = Measure(result.outcome.waves, *columns, circuit, condition, zener_min_ma);
        result.corner.c2_microfarads = C2Of(circuit, run);
        if (result.corner.settled) {
            break;
        }
    }
    result.outcome.waves = {};
    return result;
}

// The cycles in which C2 charges by `volts` three times over, from the
// current C1 leaves for it at the strong corner as a half-wave rectifier
// passes it (a bridge passes twice as much).
double ChargeCycles(const Circuit& circuit, double volts) {
    const Condition& s = circuit.strong;
    const double available_amps =
        2 * std::numbers::sqrt2 * s.mains_volts * s.c1_microfarads * 1e-6 * circuit.hertz;
    const double charge = circuit.c2_microfarads * 1e-6 * volts / available_amps;
    return std::ceil(3 * charge * circuit.hertz);
}

double WithinRunLimits(double cycles, const Circuit& circuit) {
    return std::clamp(cycles, double{rules::kFirstRunCycles}, double{rules::kLongestRunCycles}) *
           Period(circuit);
}

// Switching on charges C2 from nothing to the zener's voltage.
double SwitchOnSeconds(const Circuit& circuit) {
    return WithinRunLimits(ChargeCycles(circuit, circuit.strong.zener.volts), circuit);
}

// When the zener fails open, C2 charges from the zener's voltage to the
// backup clamp's highest; the run lasts until then and for the cycles the
// clamp's mean power is taken over.
double ZenerOpenSeconds(const Circuit& circuit) {
    return WithinRunLimits(
        ChargeCycles(circuit, circuit.backup_largest_volts - circuit.strong.zener.volts) +
            rules::kMeasuredCycles,
        circuit);
}

// Switching on runs until C2 has charged; the re-plug's pulse is over
// within its first half-cycle, and one cycle shows it.
Outcome RunSwitchOn(const Circuit& circuit, Run run, const SimulationOptions& options,
                    SwitchOn& result) {
    const double seconds = run == Run::Replug ? Period(circuit) : SwitchOnSeconds(circuit);
    Outcome outcome = Execute(Netlist(circuit, run, seconds), seconds, options);
    if (!outcome.Done()) {
        return outcome;
    }
    const Waves& waves = outcome.waves;
    const auto columns = SteadyColumns(waves);
    if (!columns) {
        return Unusable(outcome, TrLater("ngspice's switch-on waveforms are incomplete"));
    }
    for (const auto& row : waves.rows) {
        result.peak_amps = std::max(result.peak_amps, std::abs(row[columns->c1]));
        result.zener_peak_ma = std::max(result.zener_peak_ma, row[columns->zener] * 1000);
        if (result.settle_ms < 0 && row[columns->out] >= circuit.window_low) {
            result.settle_ms = row[0] * 1000;
        }
    }
    const std::size_t c1 = columns->c1;
    result.i2t = Integral(waves, 0, Period(circuit) / 2, [c1](const std::vector<double>& row) {
                     return row[c1] * row[c1];
                 }).area;
    result.resistor_joules = result.i2t * circuit.surge_lowest_ohms;
    result.simulated_seconds = waves.End();
    outcome.waves = {};
    return outcome;
}

Outcome RunLastValue(const Circuit& circuit, Run run, const SimulationOptions& options,
                     const Probe& probe, double& value) {
    Outcome outcome =
        Execute(Netlist(circuit, run, rules::kFaultSeconds), rules::kFaultSeconds, options);
    if (!outcome.Done()) {
        return outcome;
    }
    const auto column = outcome.waves.Column(probe.VectorName());
    if (!column) {
        return Unusable(outcome, TrLater("ngspice's waveforms lack {1}"), {probe.VectorName()});
    }
    value = outcome.waves.rows.back()[*column];
    outcome.waves = {};
    return outcome;
}

// The zener-open fault: C2's highest voltage over the whole run, and the
// backup clamp's mean power over the last cycles, when it carries all of
// C1's current.
struct ZenerOpen {
    double volts = 0;
    double backup_watts = 0;
    double simulated_seconds = 0;
};

Outcome RunZenerOpen(const Circuit& circuit, const SimulationOptions& options, ZenerOpen& result) {
    const double seconds = ZenerOpenSeconds(circuit);
    Outcome outcome = Execute(Netlist(circuit, Run::ZenerOpen, seconds), seconds, options);
    if (!outcome.Done()) {
        return outcome;
    }
    const Waves& waves = outcome.waves;
    const auto out = waves.Column(probes::kOutput.VectorName());
    const auto backup = waves.Column(probes::kBackup.VectorName());
    if (!out || !backup) {
        return Unusable(outcome,
                        TrLater("ngspice's zener-open waveforms lack the output or the backup "
                                "clamp's current"));
    }
    for (const auto& row : waves.rows) {
        result.volts = std::max(result.volts, row[*out]);
    }
    const double end = waves.End();
    result.backup_watts = Mean(waves, end - rules::kMeasuredCycles * Period(circuit), end,
                               [&](const auto& r) { return r[*out] * r[*backup]; });
    result.simulated_seconds = end;
    outcome.waves = {};
    return outcome;
}

// The line surge: the rectifier's current is the fuse's less the
// varistor's; every figure is taken over the whole run.
Outcome RunLineSurge(const Circuit& circuit, const SimulationOptions& options, LineSurge& result) {
    const double seconds = LineSurgeSeconds(circuit);
    Outcome outcome = Execute(Netlist(circuit, Run::LineSurge, seconds), seconds, options);
    if (!outcome.Done()) {
        return outcome;
    }
    const Waves& waves = outcome.waves;
    const bool bridge = circuit.scheme == RectifierScheme::Bridge;
    const auto fuse = waves.Column(probes::kFuse.VectorName());
    const auto varistor = waves.Column(probes::kVaristor.VectorName());
    const auto line = waves.Column(probes::kLine.VectorName());
    const auto neutral = waves.Column(probes::kNeutral.VectorName());
    if (!fuse || !varistor || !line || (bridge && !neutral)) {
        return Unusable(outcome,
                        TrLater("ngspice's line surge waveforms lack the fuse's or the varistor's "
                                "current"));
    }
    // The half-wave scheme's neutral is ground.
    const std::size_t neutral_column = neutral.value_or(0);
    const auto across = [&](const std::vector<double>& row) {
        return row[*line] - (bridge ? row[neutral_column] : 0);
    };
    const auto diode = [&](const std::vector<double>& row) { return row[*fuse] - row[*varistor]; };
    for (const auto& row : waves.rows) {
        result.diode_peak_amps = std::max(result.diode_peak_amps, std::abs(diode(row)));
        result.varistor_peak_amps = std::max(result.varistor_peak_amps, std::abs(row[*varistor]));
        result.varistor_peak_volts = std::max(result.varistor_peak_volts, std::abs(across(row)));
    }
    const double end = waves.End();
    const auto over_the_run = [&](auto f) { return Integral(waves, 0, end, f).area; };
    result.diode_i2t = over_the_run([&](const auto& row) { return diode(row) * diode(row); });
    result.fuse_i2t = over_the_run([&](const auto& row) { return row[*fuse] * row[*fuse]; });
    result.varistor_joules =
        over_the_run([&](const auto& row) { return across(row) * row[*varistor]; });
    result.kilovolts = circuit.surge_kilovolts;
    result.resistor_joules = result.diode_i2t * circuit.surge_lowest_ohms;
    result.resistor_peak_volts = result.diode_peak_amps * circuit.surge_lowest_ohms;
    result.simulated_seconds = waves.End();
    outcome.waves = {};
    return outcome;
}

// The first failure in run order, so that the message does not depend on
// which process finished first; the runs made, counted from the outcomes.
Simulation Combine(Simulation simulation, std::initializer_list<const Outcome*> outcomes) {
    simulation.runs = 0;
    for (const Outcome* outcome : outcomes) {
        simulation.runs += outcome->runs;
    }
    for (const Outcome* outcome : outcomes) {
        if (!outcome->Done()) {
            simulation.status = outcome->status;
            simulation.message = outcome->Message();
            return simulation;
        }
    }
    simulation.status = Simulation::Status::Done;
    return simulation;
}

struct CornerPair {
    CornerRun weak;
    CornerRun strong;
};

CornerPair RunCorners(const Circuit& circuit, const SimulationOptions& options) {
    auto strong = StartTask(RunCorner, std::cref(circuit), Run::Strong, std::cref(options),
                            circuit.zener_min_ma);
    CornerRun weak = RunCorner(circuit, Run::Weak, options, circuit.zener_min_ma);
    return {std::move(weak), strong.get()};
}

Simulation FromCorners(const CornerPair& corners) {
    Simulation simulation;
    simulation.weak = corners.weak.corner;
    simulation.strong = corners.strong.corner;
    return simulation;
}

}  // namespace

Deck DeckOf(const Circuit& circuit, Run run, double seconds) {
    const double step = Period(circuit) / rules::kStepsPerCycle;
    const std::string title = "capacitor dropper supply: ";
    switch (run) {
        case Run::Weak:
        case Run::Strong:
        case Run::NoLoad:
        case Run::WeakSmallC2:
        case Run::StrongSmallC2:
        case Run::SwitchOn: {
            const Condition at = ConditionOf(circuit, run);
            const char* what = run == Run::Weak            ? "weak corner"
                               : run == Run::Strong        ? "strong corner"
                               : run == Run::NoLoad        ? "strong corner, load disconnected"
                               : run == Run::WeakSmallC2   ? "weak corner, C2 at its smallest"
                               : run == Run::StrongSmallC2 ? "strong corner, C2 at its smallest"
                                                           : "switch-on at the mains peak";
            Deck deck(title + what);
            AddCircuit(deck, circuit, at, run == Run::SwitchOn, true, C2Of(circuit, run),
                       circuit.backup_low);
            deck.SetControl(step, seconds, SteadyProbes());
            return deck;
        }
        case Run::Replug: {
            // Plugged in again at the mains' positive peak with C1 still
            // holding the negative one: twice the peak drives the pulse.
            const Condition at = ConditionOf(circuit, run);
            Deck deck(title + "hot re-plug at the mains peak, C1 charged to the opposite peak");
            AddCircuit(deck, circuit, at, true, true, circuit.c2_microfarads, circuit.backup_low,
                       -std::numbers::sqrt2 * at.mains_volts);
            deck.SetControl(Period(circuit) / rules::kPulseStepsPerCycle, seconds, SteadyProbes());
            return deck;
        }
        case Run::LineSurge: {
            const Condition at = ConditionOf(circuit, run);
            Deck deck(title + "line surge of " + Number(circuit.surge_kilovolts) +
                      " kV (IEC 61000-4-5) at the strong corner's mains peak, of the opposite "
                      "polarity");
            AddCircuit(deck, circuit, at, false, true, circuit.c2_microfarads, circuit.backup_low,
                       std::numbers::sqrt2 * at.mains_volts - at.zener.volts, true);
            // The bridge's neutral floats; where the surge swings it by a
            // kilovolt in a microsecond, ngspice finds no step small enough
            // without a path to ground at every node. A teraohm changes no
            // current that is measured by more than a nanoampere.
            deck.Option("rshunt=1e12");
            deck.SetControl(rules::kSurgeStepSeconds, seconds, LineSurgeProbes(circuit.scheme));
            return deck;
        }
        case Run::ZenerOpen: {
            // The load disconnected too: the clamp then carries all of C1's
            // current, and C2 sees the most.
            Deck deck(title +
                      "strong corner, load disconnected, the zener failed open, the backup clamp "
                      "in place");
            AddCircuit(deck, circuit, ConditionOf(circuit, Run::NoLoad), false, false,
                       circuit.c2_microfarads, circuit.backup_high);
            deck.SetControl(step, seconds, {probes::kOutput, probes::kBackup});
            return deck;
        }
        case Run::Bleeder: {
            const double peak = std::numbers::sqrt2 * circuit.strong.mains_volts;
            Deck deck(title +
                      "C1 discharging through its bleeder after the plug is pulled at the mains "
                      "peak");
            deck.Comment("C1 at plus tolerance, the bleeder at plus tolerance");
            const std::string& x = probes::kLine.target;
            deck.Add("C1", {x, "0"},
                     Number(circuit.strong.c1_microfarads * 1e-6) + " IC=" + Number(peak));
            deck.Add("RB", {x, "0"}, Number(circuit.bleeder_worst_ohms));
            deck.SetControl(seconds / 1000, seconds, {probes::kLine});
            return deck;
        }
    }
    throw std::logic_error("a kind of run without a deck");
}

std::string Netlist(const Circuit& circuit, Run run, double seconds) {
    return DeckOf(circuit, run, seconds).Text();
}

double LineSurgeSeconds(const Circuit& circuit) {
    return std::min(Period(circuit) / 4,
                    rules::kSurgeWaveSeconds + rules::kSurgeTimeConstants *
                                                   circuit.surge_lowest_ohms *
                                                   circuit.strong.c1_microfarads * 1e-6);
}

std::string SurgeGeneratorDeck(double kilovolts, bool short_circuit, double seconds) {
    Deck deck(std::string("combination-wave generator, ") +
              (short_circuit ? "short circuit" : "open circuit"));
    const std::string& out = probes::kGeneratorOut.target;
    AddGenerator(deck, GeneratorCharge(kilovolts), out, "0");
    if (short_circuit) {
        deck.Add(probes::kGeneratorShort.target, {out, "0"}, "0");
    }
    deck.SetControl(rules::kSurgeStepSeconds, seconds,
                    {short_circuit ? probes::kGeneratorShort : probes::kGeneratorOut});
    return deck.Text();
}

Simulation SimulateCorners(const Circuit& circuit, const SimulationOptions& options) {
    const CornerPair corners = RunCorners(circuit, options);
    return Combine(FromCorners(corners), {&corners.weak.outcome, &corners.strong.outcome});
}

std::string SteadyCircuit(const Circuit& circuit, const Condition& at, double c2_microfarads) {
    Deck deck;
    AddCircuit(deck, circuit, at, false, true, c2_microfarads, circuit.backup_low);
    return deck.CircuitText();
}

DeckRun RunDeck(const std::string& deck, const std::string& results_file,
                const SimulationOptions& options) {
    const PrivateFolder folder("zerval-sim-");
    Outcome outcome = RunIn(
        folder, deck, results_file, options,
        [](const std::string& text, Outcome& out) {
            out.text = text;
            return true;
        },
        ShortAnalyses::JudgedByTheDeck);
    return {outcome.status, std::move(outcome.failure), std::move(outcome.text)};
}

Simulation Simulate(const Circuit& circuit, const SimulationOptions& options) {
    // Separate processes: two cores finish them in about half the time.
    auto no_load = StartTask(RunCorner, std::cref(circuit), Run::NoLoad, std::cref(options),
                             circuit.zener_min_ma);
    auto small_c2 = StartTask(RunCorner, std::cref(circuit), Run::WeakSmallC2, std::cref(options),
                              circuit.zener_min_ma);
    auto strong_small_c2 = StartTask(RunCorner, std::cref(circuit), Run::StrongSmallC2,
                                     std::cref(options), circuit.zener_min_ma);
    SwitchOn switch_on;
    auto switched = StartTask(RunSwitchOn, std::cref(circuit), Run::SwitchOn, std::cref(options),
                              std::ref(switch_on));
    SwitchOn replug;
    auto replugged = StartTask(RunSwitchOn, std::cref(circuit), Run::Replug, std::cref(options),
                               std::ref(replug));
    double residual = 0;
    ZenerOpen open_fault;
    auto bleeder = StartTask(RunLastValue, std::cref(circuit), Run::Bleeder, std::cref(options),
                             std::cref(probes::kLine), std::ref(residual));
    auto open =
        StartTask(RunZenerOpen, std::cref(circuit), std::cref(options), std::ref(open_fault));
    // A circuit without a surge level (none is asked) has no line surge run.
    const bool surged = circuit.surge_kilovolts > 0;
    LineSurge line_surge;
    std::future<Outcome> surge_run;
    if (surged) {
        surge_run =
            StartTask(RunLineSurge, std::cref(circuit), std::cref(options), std::ref(line_surge));
    }
    const CornerPair corner_runs = RunCorners(circuit, options);
    const CornerRun no_load_run = no_load.get();
    const CornerRun small_c2_run = small_c2.get();
    const CornerRun strong_small_c2_run = strong_small_c2.get();
    const Outcome switch_on_outcome = switched.get();
    const Outcome replug_outcome = replugged.get();
    const Outcome bleeder_outcome = bleeder.get();
    const Outcome open_outcome = open.get();
    Outcome surge_outcome;
    surge_outcome.status = Simulation::Status::Done;
    if (surged) {
        surge_outcome = surge_run.get();
    }
    Simulation corners =
        Combine(FromCorners(corner_runs), {&corner_runs.weak.outcome, &corner_runs.strong.outcome});
    if (corners.status != Simulation::Status::Done) {
        return corners;
    }
    corners.no_load = no_load_run.corner;
    corners.weak_small_c2 = small_c2_run.corner;
    corners.strong_small_c2 = strong_small_c2_run.corner;
    corners.switch_on = switch_on;
    corners.replug = replug;
    corners.bleeder_residual_volts = residual;
    corners.zener_open_volts = open_fault.volts;
    corners.backup_watts = open_fault.backup_watts;
    corners.zener_open_seconds = open_fault.simulated_seconds;
    corners.line_surge = line_surge;
    return Combine(std::move(corners),
                   {&corner_runs.weak.outcome, &corner_runs.strong.outcome, &no_load_run.outcome,
                    &small_c2_run.outcome, &strong_small_c2_run.outcome, &switch_on_outcome,
                    &replug_outcome, &bleeder_outcome, &open_outcome, &surge_outcome});
}

}  // namespace zerval::design
