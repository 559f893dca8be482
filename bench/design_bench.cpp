// The design report with its simulation, as the window makes it (parts,
// ngspice at both corners and at switch-on, the search for values that hold,
// gnuplot's plots, the HTML), beside its peer: ngspice started in batch mode
// on a deck with nothing to simulate, the fixed cost of every run. Both are
// child processes, so the time is wall-clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "zerval/design/private_folder.h"
#include "zerval/design/process.h"
#include "zerval/design/report.h"
#include "zerval/extended.h"

namespace {

const zerval::FieldTexts kTwelveVolts = {"12", "100", "20", "250", "200", "5", "0,5"};

void BM_DesignReportWithSimulation(benchmark::State& state) {
    zerval::EstablishFloatingPointEnvironment();
    for (auto _ : state) {
        const zerval::design::Report report =
            zerval::design::BuildReport(kTwelveVolts, zerval::RectifierScheme::Bridge, ',', {});
        if (report.simulation.status != zerval::design::Simulation::Status::Done) {
            state.SkipWithError(report.simulation.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(zerval::design::RenderHtml(report, {}));
    }
}
BENCHMARK(BM_DesignReportWithSimulation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NgspiceEmptyDeck(benchmark::State& state) {
    zerval::design::PrivateFolder folder("zerval-bench-");
    std::ofstream(folder.Path() / "empty.cir") << "empty\nR1 1 0 1k\nV1 1 0 1\n.op\n.end\n";
    for (auto _ : state) {
        const auto run = zerval::design::RunProcess({"ngspice", "-b", "empty.cir"}, folder.Path(),
                                                    std::chrono::seconds(30));
        if (run.kind != zerval::design::ProcessOutcome::Kind::Exited) {
            state.SkipWithError("ngspice did not run");
            break;
        }
    }
}
BENCHMARK(BM_NgspiceEmptyDeck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
