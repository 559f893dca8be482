#include "zerval/yield/batch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <future>
#include <mutex>
#include <numbers>
#include <sstream>
#include <thread>

#include "zerval/platform/start_task.h"
#include "zerval/simulation/probes.h"
#include "zerval/text/format.h"
#include "zerval/text/language.h"

namespace zerval::design {
namespace {

constexpr char kResultsFile[] = "samples.txt";
// The figures each sample prints, in this order, one "name = value" line each.
constexpr const char* kPrinted[] = {"sample",   "cycles", "reached",    "out_min",    "out_max",
                                    "out_mean", "drift",  "zener_mean", "zener_watts"};
constexpr std::size_t kPrintedCount = std::size(kPrinted);

// ngspice's own list of numbers for one quantity of every sample.
template <typename F>
std::string Vector(const char* name, std::span<const Draw> draws, F value) {
    std::string line = std::string("compose ") + name + " values";
    for (const Draw& draw : draws) {
        line += " " + PlainNumber(value(draw));
    }
    return line + "\n";
}

// A load current as the load resistor that draws it at the nominal zener
// voltage; none at all as a resistor no current flows through.
double LoadOhms(const Circuit& c, double load_ma) {
    return load_ma > 0 ? c.load_volts / (load_ma / 1000) : 1e12;
}

// The model's BV for a zener of that voltage at its test current and that
// slope, as the report's own model sets it.
double ZenerBreakdown(const ZenerModel& z, double volts, double slope_ohms) {
    return volts - z.test_ma / 1000 * slope_ohms;
}

// What a batch's results file says: every sample whole, or the first whose
// last analysis stopped short of its end, or nothing that can be read.
struct Parsed {
    enum class Kind { Whole, StoppedShort, Unreadable } kind = Kind::Unreadable;
};

Parsed ParseSamples(const std::string& text, std::size_t count, std::vector<SampleRun>& runs,
                    double settled_volts, double period) {
    using Kind = Parsed::Kind;
    runs.assign(count, SampleRun{});
    std::vector<bool> seen(count, false), whole(count, false);
    std::istringstream in(text);
    std::string name, equals, value;
    std::array<double, kPrintedCount> row{};
    std::size_t field = 0;
    while (in >> name >> equals >> value) {
        if (equals != "=" || name != kPrinted[field]) {
            return {};
        }
        const std::optional<double> read = ReadWholePlainNumber(value);
        if (!read || !std::isfinite(*read)) {
            return {};
        }
        row[field] = *read;
        if (++field < kPrintedCount) {
            continue;
        }
        field = 0;
        if (row[0] < 0 || row[0] >= static_cast<double>(count)) {
            return {};
        }
        // A sample lengthened prints each of its runs; the last one counts.
        const auto index = static_cast<std::size_t>(row[0]);
        SampleRun& run = runs[index];
        run.cycles = static_cast<int>(row[1]);
        whole[index] = row[2] >= (run.cycles - 1 / rules::kStepsPerCycle) * period;
        run.out_min = row[3];
        run.out_max = row[4];
        run.out_mean = row[5];
        run.settled = row[6] <= settled_volts;
        run.zener_mean_ma = row[7] * 1000;
        run.zener_watts = row[8];
        run.ripple = run.out_max - run.out_min;
        seen[index] = true;
    }
    if (field != 0 || !std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) {
        return {};
    }
    if (std::find(whole.begin(), whole.end(), false) != whole.end()) {
        return {Kind::StoppedShort};
    }
    return {Kind::Whole};
}

double SettledVolts(const Circuit& c) {
    return std::max(rules::kSettledVolts, rules::kSettledRippleShare * c.permitted_ripple);
}

BatchResult RunBatch(const Circuit& nominal, std::span<const Draw> draws, SimulationOptions options,
                     Settling settling) {
    const auto batches =
        (draws.size() + rules::kYieldSamplesPerTimeLimit - 1) / rules::kYieldSamplesPerTimeLimit;
    options.time_limit *= static_cast<long>(std::max<std::size_t>(batches, 1)) *
                          std::max(1, settling.first_cycles / rules::kYieldFirstCycles);
    const DeckRun run = RunDeck(BatchDeck(nominal, draws, settling), kResultsFile, options);
    BatchResult result;
    result.status = run.status;
    result.failure = run.failure;
    if (run.status != Simulation::Status::Done) {
        return result;
    }
    const Parsed parsed = ParseSamples(run.results, draws.size(), result.runs,
                                       SettledVolts(nominal), 1 / nominal.hertz);
    if (parsed.kind == Parsed::Kind::Unreadable) {
        result.status = Simulation::Status::Failed;
        result.failure = {TrLater("ngspice's results lack samples of the yield run"), {}};
    } else if (parsed.kind == Parsed::Kind::StoppedShort) {
        result.status = Simulation::Status::NotConverged;
        result.failure = {
            TrLater("ngspice did not converge on one of the yield run's samples, even when it "
                    "was run again with gear integration"),
            {}};
        result.runs.clear();
    }
    return result;
}

// The samples done so far, told one count at a time.
class Progress {
  public:
    explicit Progress(const SamplesDone& told) : told_(told) {}
    void Add(std::size_t samples) {
        if (!told_) {
            return;
        }
        const std::lock_guard lock(mutex_);
        done_ += static_cast<int>(samples);
        told_(done_);
    }

  private:
    const SamplesDone& told_;
    std::mutex mutex_;
    int done_ = 0;
};

// One process's samples, a share at a time; the first share that does not
// run to its end ends them.
BatchResult RunShares(const Circuit& nominal, std::span<const Draw> draws,
                      const SimulationOptions& options, Settling settling, std::size_t share,
                      Progress& progress) {
    BatchResult result;
    result.status = Simulation::Status::Done;
    result.processes = 1;
    for (std::size_t from = 0; from < draws.size(); from += share) {
        const BatchResult part = RunBatch(
            nominal, draws.subspan(from, std::min(share, draws.size() - from)), options, settling);
        ++result.starts;
        if (part.status != Simulation::Status::Done) {
            result.status = part.status;
            result.failure = part.failure;
            result.runs.clear();
            return result;
        }
        result.runs.insert(result.runs.end(), part.runs.begin(), part.runs.end());
        progress.Add(part.runs.size());
    }
    return result;
}

}  // namespace

std::string BatchDeck(const Circuit& nominal, std::span<const Draw> draws, Settling settling) {
    const Condition& at = nominal.weak;
    Condition start = at;
    // RLOAD is in the deck only for a load; every sample alters it.
    start.load_ma = std::max(at.load_ma, 1.0);
    const double period = 1 / nominal.hertz;
    const std::string step = PlainNumber(period / rules::kStepsPerCycle);
    const std::string measured = PlainNumber(settling.measured_cycles * period);
    // Named as ngspice names the vectors in its control language.
    const std::string out = probes::kOutput.VectorName();
    const std::string zener = probes::kZener.VectorName();
    std::ostringstream deck;
    deck << "capacitor dropper supply: " << draws.size() << " samples of a yield run\n";
    deck << SteadyCircuit(nominal, start, nominal.c2_microfarads);
    deck << ".control\n"
            "set numdgt=12\n";
    deck << Vector("c1v", draws, [](const Draw& d) { return d.C1Microfarads() * 1e-6; });
    deck << Vector("c2v", draws, [](const Draw& d) { return d.C2Microfarads() * 1e-6; });
    deck << Vector("rsv", draws, [](const Draw& d) { return d.SurgeOhms(); });
    deck << Vector("rlv", draws,
                   [&nominal](const Draw& d) { return LoadOhms(nominal, d.LoadMilliamps()); });
    deck << Vector("rbv", draws, [](const Draw& d) { return d.BleederOhms(); });
    deck << Vector("rzv", draws, [](const Draw& d) { return d.ZenerSlopeOhms(); });
    deck << Vector("bvv", draws, [&at](const Draw& d) {
        return ZenerBreakdown(at.zener, d.ZenerVolts(), d.ZenerSlopeOhms());
    });
    deck << Vector("pkv", draws,
                   [](const Draw& d) { return std::numbers::sqrt2 * d.MainsVolts(); });
    // Comparisons are written gt / lt: "<" and ">" would redirect.
    deck << "let n = " << draws.size() << "\n"
         << "let i = 0\n"
            "while i lt n\n"
            "  alter c1 = c1v[i]\n"
            "  alter c2 = c2v[i]\n"
            "  alter rs = rsv[i]\n"
            "  alter rb = rbv[i]\n"
            "  alter rload = rlv[i]\n"
            "  altermod dz rs = rzv[i]\n"
            "  altermod dz bv = bvv[i]\n"
            "  let pk = pkv[i]\n"
            "  alter vmains sin = [ 0 $&pk "
         << PlainNumber(nominal.hertz) << " 0 0 0 ]\n"
         << "  set cycles = " << settling.first_cycles << "\n"
         << "  set more = 1\n"
            "  while $more\n"
            "    let tend = $cycles * "
         << PlainNumber(period) << "\n"
         << "    let tfrom = tend - " << measured << "\n"
         << "    let tbefore = tfrom - " << measured << "\n"
         << "    tran " << step << " $&tend 0 " << step
         << " uic\n"
         // A sample whose run stops short of its end by more than a step is
         // run again with the more damped gear integration, alone.
         << "    let reached = time[length(time) - 1]\n"
            "    if reached lt tend - "
         << step << "\n"
         << "      destroy all\n"
            "      option method=gear\n"
            "      tran "
         << step << " $&tend 0 " << step << " uic\n"
         << "      option method=trapezoidal\n"
            "      let reached = time[length(time) - 1]\n"
            "    end\n"
         << "    meas tran out_min min " << out << " from=$&tfrom to=$&tend\n"
         << "    meas tran out_max max " << out << " from=$&tfrom to=$&tend\n"
         << "    meas tran out_mean avg " << out << " from=$&tfrom to=$&tend\n"
         << "    meas tran out_before avg " << out << " from=$&tbefore to=$&tfrom\n"
         << "    meas tran zener_mean avg " << zener << " from=$&tfrom to=$&tend\n"
         << "    let pz = " << out << " * " << zener << "\n"
         << "    meas tran zener_watts avg pz from=$&tfrom to=$&tend\n"
            "    let drift = abs(out_mean - out_before)\n"
            "    let sample = i\n"
            "    let cycles = $cycles\n"
            "    print sample cycles reached out_min out_max out_mean drift zener_mean zener_watts "
            ">> "
         << kResultsFile << "\n"
         << "    let grow = drift gt " << PlainNumber(SettledVolts(nominal)) << " and $cycles lt "
         << rules::kLongestRunCycles << "\n"
         << "    set more = \"$&grow\"\n"
            "    let next = $cycles * 2\n"
            "    if next gt "
         << rules::kLongestRunCycles << "\n"
         << "      let next = " << rules::kLongestRunCycles << "\n"
         << "    end\n"
            "    set cycles = \"$&next\"\n"
            "    destroy all\n"
            "  end\n"
            "  let i = i + 1\n"
            "end\n"
            "quit\n"
            ".endc\n"
            ".end\n";
    return deck.str();
}

BatchResult SimulateSamples(const Circuit& nominal, const std::vector<Draw>& draws,
                            const SimulationOptions& options, Settling settling, int processes,
                            const SamplesDone& progress) {
    if (processes <= 0) {
        processes = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                               rules::kMostYieldProcesses);
    }
    const std::size_t count = std::min(draws.size(), static_cast<std::size_t>(processes));
    BatchResult result;
    result.status = Simulation::Status::Done;
    if (count == 0) {
        return result;
    }
    const std::size_t steps = count * static_cast<std::size_t>(rules::kYieldProgressSteps);
    const std::size_t share =
        std::clamp((draws.size() + steps - 1) / steps,
                   static_cast<std::size_t>(rules::kFewestYieldSamplesPerShare),
                   static_cast<std::size_t>(rules::kYieldSamplesPerTimeLimit));
    Progress told(progress);
    // Contiguous parts, so that the results keep the draws' order.
    std::vector<std::future<BatchResult>> running;
    const std::span<const Draw> all(draws);
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t from = draws.size() * b / count, to = draws.size() * (b + 1) / count;
        const auto part = all.subspan(from, to - from);
        running.push_back(StartTask(RunShares, std::cref(nominal), part, std::cref(options),
                                    settling, share, std::ref(told)));
    }
    // The first failure in draw order, so that the message does not depend
    // on which process ended first.
    for (auto& batch : running) {
        BatchResult part = batch.get();
        if (part.status != Simulation::Status::Done && result.status == Simulation::Status::Done) {
            result.status = part.status;
            result.failure = part.failure;
        }
        result.runs.insert(result.runs.end(), part.runs.begin(), part.runs.end());
        result.processes += part.processes;
        result.starts += part.starts;
    }
    if (result.status != Simulation::Status::Done) {
        result.runs.clear();
    }
    return result;
}

}  // namespace zerval::design
