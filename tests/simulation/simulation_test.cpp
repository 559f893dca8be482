// The simulation of the reference designs against hand estimates, and every
// way ngspice can fail to give figures.
#include "zerval/simulation/simulation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>

#include "reference_designs.h"
#include "zerval/design/standard_values.h"
#include "zerval/platform/private_folder.h"
#include "zerval/report/exports.h"
#include "zerval/report/report.h"

namespace zerval::design {
namespace {

namespace fs = std::filesystem;
using testing::Installed;
using testing::kTwelveVoltBridge;
using testing::Reference;

using testing::SimulatedReport;

bool NgspiceMissing() {
    static const bool missing = !Installed("ngspice");
    return missing;
}

// The verdict conditions that fail, by key, in the table's order.
std::vector<std::string> FailingKeys(const std::vector<Check>& checks) {
    std::vector<std::string> keys;
    for (const Check* check : Failing(checks)) {
        keys.push_back(check->key);
    }
    return keys;
}

struct SimulationCase {
    Reference reference;
    WorstCase worst_case;
    std::vector<std::string> failing;  // the verdict conditions that fail
};

void PrintTo(const SimulationCase& c, std::ostream* os) {
    *os << c.reference.name;
}

// With the zener failed open, the backup clamp holds C2 within its margin
// in every design. The half-wave designs' calculated C2 ripples far more
// than permitted at both corners, and more again at the end of its life,
// 64 % of nominal. Low-voltage zeners have steep slopes: at 3.3 V no run
// stays within 2.97 … 3.63 V; at 5.1 V the 5 W zener, chosen for its power
// with the load disconnected at 40 °C, is flat enough to hold 5 V ± 10 %.
// The window's ends are narrowed by the zener's temperature coefficient: at
// 12 V from 100 mA, the weak corner's top (zener at +5 %) passes 13.2 V less
// the 0.99 V it rises at its hot junction; at 48 V the ripple's dips pass
// 43.2 V plus the 1.13 V it falls at 5 °C. At 12 V from 50 mA and 60 Hz the
// zener dissipates less and rises 0.59 V, which the window still holds,
// but its 0.25 A fuse, sure to melt only at 0.031 A²s, would melt in the
// 1 kV line surge (0.70 A²s asked); the half-wave designs' fuses too.
const SimulationCase kSimulated[] = {
    {kTwelveVoltBridge, {}, {"window_weak_top", "window_weak_small_c2_top"}},
    {testing::kFiveVoltBridge, {}, {}},
    {testing::kThreeVoltHalfWave,
     {},
     {"ripple_weak", "ripple_strong", "ripple_weak_small_c2", "ripple_strong_small_c2",
      "window_weak", "window_weak_small_c2_bottom", "window_strong_small_c2_bottom",
      "window_strong_small_c2_top", "window_strong_bottom", "window_strong",
      "window_no_load_bottom", "window_no_load_top", "fuse_pulse_i2t"}},
    {testing::kFortyEightVoltHalfWave,
     {},
     {"ripple_weak", "ripple_strong", "ripple_weak_small_c2", "ripple_strong_small_c2",
      "window_weak_small_c2_bottom", "window_strong_small_c2_bottom", "window_strong_bottom",
      "window_no_load_bottom", "fuse_pulse_i2t"}},
    {testing::kTwelveVoltSixtyHertz, {.mains_hertz = 60}, {"fuse_pulse_i2t"}},
    // Its zener-open run lasts longer than a second: a 470 µF C2 charged
    // through a small C1.
    {testing::kTwentyFourVoltBridge, {}, {"fuse_pulse_i2t"}},
};

class ReferenceSimulation : public ::testing::TestWithParam<SimulationCase> {
  protected:
    void SetUp() override {
        if (NgspiceMissing()) {
            GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
        }
    }
};

// Hand estimates, each within a stated tolerance:
//  - the bleeder leaves Upk·exp(−t / (1,05·R · 1,1·C1)) after 1 s, at most
//    34 V: within 1 %;
//  - C1's RMS current is about 2π·f·C1·U at each corner's C1: within 5 %;
//  - the mean zener current at the strong corner is the delivered current
//    by the calculator's formula at f, minus the load: within 10 %;
//  - the switch-on peak is √2·Umax / R less the diode drops, and a hot
//    re-plug's twice that, R at −5 %: within 5 %; its I²t Ipk²·R·C1/2 within
//    10 %;
//  - with the zener failed open, the backup clamp at the top of its
//    tolerance carries the whole delivered current: within 10 % of that
//    power, and C2 rises above the clamp's lowest breakdown but not above
//    its top at C1's peak current.
TEST_P(ReferenceSimulation, AgreesWithHandEstimates) {
    const SimulationCase& c = GetParam();
    const Report& report = SimulatedReport(c.reference, c.worst_case);
    ASSERT_TRUE(report.Simulated()) << (report.simulation ? report.simulation->message : "");
    const Design& d = report.design;
    const Simulation& sim = *report.simulation;
    EXPECT_LE(sim.bleeder_residual_volts, 34);
    EXPECT_NEAR(sim.bleeder_residual_volts, d.bleeder.residual_volts, 0.01 * 34);
    for (const Corner* corner : {&sim.weak, &sim.strong}) {
        const double hand_rms = 2 * std::numbers::pi * c.worst_case.mains_hertz *
                                corner->c1_microfarads * 1e-6 * corner->mains_volts * 1000;
        EXPECT_NEAR(corner->c1_rms_ma, hand_rms, 0.05 * hand_rms);
        // C2 carries the rectified current less its mean: something, and
        // less than all of C1's.
        EXPECT_GT(corner->c2_rms_ma, 0);
        EXPECT_LT(corner->c2_rms_ma, corner->c1_rms_ma);
        EXPECT_TRUE(corner->settled);
        EXPECT_EQ(corner->trace.empty(), false);
    }
    EXPECT_DOUBLE_EQ(sim.weak.c1_microfarads, d.c1.weak_microfarads);
    EXPECT_DOUBLE_EQ(sim.strong.c1_microfarads, d.c1.strong_microfarads);
    EXPECT_NEAR(sim.weak_small_c2.c2_microfarads, 0.64 * d.c2.microfarads, 1e-9);
    EXPECT_DOUBLE_EQ(sim.weak_small_c2.c1_microfarads, d.c1.weak_microfarads);
    EXPECT_GE(sim.weak_small_c2.ripple, sim.weak.ripple);
    const double hand_zener =
        DeliveredCurrent(d, d.inputs.MainsVoltageMax, d.c1.strong_microfarads, d.zener.low_volts) -
        d.inputs.LoadCurrentMin;
    EXPECT_NEAR(sim.strong.zener_mean_ma, hand_zener, 0.10 * hand_zener);
    EXPECT_NEAR(sim.switch_on.peak_amps, d.surge.switch_on_peak_amps,
                0.05 * d.surge.switch_on_peak_amps);
    EXPECT_LE(sim.switch_on.i2t, d.surge.i2t_limit);
    // The hot re-plug: twice the peak across the surge resistor at −5 %.
    EXPECT_NEAR(sim.replug.peak_amps, d.surge.replug_peak_amps, 0.05 * d.surge.replug_peak_amps);
    EXPECT_LE(sim.replug.peak_amps, 30);
    EXPECT_LE(sim.replug.i2t, d.surge.i2t_limit);
    EXPECT_NEAR(sim.replug.i2t, d.surge.replug_i2t, 0.10 * d.surge.replug_i2t);
    EXPECT_DOUBLE_EQ(sim.replug.resistor_joules, sim.replug.i2t * d.surge.lowest_ohms);
    const double backup_volts = d.backup.volts * (1 + d.backup.series->tolerance);
    const double hand_backup =
        DeliveredCurrent(d, d.inputs.MainsVoltageMax, d.c1.strong_microfarads, backup_volts) /
        1000 * backup_volts;
    EXPECT_NEAR(sim.backup_watts, hand_backup, 0.10 * hand_backup);
    EXPECT_GT(sim.zener_open_volts, d.backup.lowest_volts);
    EXPECT_LE(sim.zener_open_volts, d.backup.largest_volts);
    // The line surge keeps within the bound the surge resistor is sized
    // with, the varistor's voltage at the generator's short-circuit current
    // (or the level) plus the peak C1 holds, across R at −5 %.
    const LineSurge& surge = sim.line_surge;
    EXPECT_EQ(surge.kilovolts, d.surge.line_surge_kilovolts);
    EXPECT_LE(surge.varistor_peak_volts, d.surge.line_surge_volts);
    EXPECT_LE(surge.diode_peak_amps,
              (d.surge.line_surge_volts + std::numbers::sqrt2 * d.inputs.MainsVoltageMax) /
                  d.surge.lowest_ohms);
    EXPECT_GT(surge.diode_peak_amps, sim.switch_on.peak_amps);
    EXPECT_DOUBLE_EQ(surge.resistor_joules, surge.diode_i2t * d.surge.lowest_ohms);
    EXPECT_EQ(FailingKeys(report.checks), c.failing);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferenceSimulation, ::testing::ValuesIn(kSimulated),
                         [](const auto& p) { return std::string(p.param.reference.name); });

// The combination-wave generator alone gives the waveforms of
// IEC 61000-4-5 within their tolerances: into an open circuit 1.2 µs ± 30 %
// front (1.67 × the 30–90 % rise), 50 µs ± 20 % duration (50 % to 50 %),
// and the level's peak; into a short 8 µs ± 20 % front (1.25 × the 10–90 %
// rise), 20 µs ± 20 % duration (1.18 × the 50 %-to-50 % width), and the
// level / 2 Ω peak, each peak within 10 %.
struct WaveCase {
    bool short_circuit;
    double kilovolts;
    double peak;  // V or A
    double front_us, front_share;
    double rise_from, rise_to, front_factor;
    double duration_us, duration_factor;
};

void PrintTo(const WaveCase& c, std::ostream* os) {
    *os << (c.short_circuit ? "short circuit, " : "open circuit, ") << c.kilovolts << " kV";
}

class SurgeGenerator : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SurgeGenerator, GivesTheCombinationWave) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed";
    }
    const WaveCase& c = GetParam();
    const DeckRun run = RunDeck(SurgeGeneratorDeck(c.kilovolts, c.short_circuit, 150e-6),
                                "waves.txt", SimulationOptions{});
    ASSERT_EQ(run.status, Simulation::Status::Done) << run.Message();
    std::istringstream lines(run.results);
    std::string header;
    std::getline(lines, header);
    std::vector<std::pair<double, double>> wave;
    for (double t = 0, y = 0; lines >> t >> y;) {
        wave.emplace_back(t * 1e6, y);
    }
    ASSERT_GT(wave.size(), 100u);
    const auto top = std::max_element(
        wave.begin(), wave.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const double peak = top->second;
    // When the wave crosses share of its peak, rising or falling.
    const auto crossing = [&](double share, bool rising) {
        const auto begin = rising ? wave.begin() : top;
        const auto end = rising ? top + 1 : wave.end();
        for (auto i = begin + 1; i < end; ++i) {
            const double a = (i - 1)->second / peak, b = i->second / peak;
            if (rising ? a < share && b >= share : a >= share && b < share) {
                return (i - 1)->first + (share - a) / (b - a) * (i->first - (i - 1)->first);
            }
        }
        return std::nan("");
    };
    EXPECT_NEAR(peak, c.peak, 0.10 * c.peak);
    EXPECT_NEAR(c.front_factor * (crossing(c.rise_to, true) - crossing(c.rise_from, true)),
                c.front_us, c.front_share * c.front_us);
    EXPECT_NEAR(c.duration_factor * (crossing(0.5, false) - crossing(0.5, true)), c.duration_us,
                0.2 * c.duration_us);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, SurgeGenerator,
    ::testing::Values(WaveCase{false, 1, 1000, 1.2, 0.3, 0.3, 0.9, 1.67, 50, 1},
                      WaveCase{true, 2, 1000, 8, 0.2, 0.1, 0.9, 1.25, 20, 1.18}));

// The calculation's C1 rule balances mean current; the dip while C1
// reverses shows in the ripple. A design whose zener current dips below the
// smallest asked for within each cycle, but holds on its mean, holds.
TEST(Verdict, JudgesTheMeanZenerCurrentNotTheInstantaneousDip) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    const Report& report = SimulatedReport(kTwelveVoltBridge);
    ASSERT_TRUE(report.Simulated());
    const Corner& weak = report.simulation->weak;
    ASSERT_LT(weak.zener_min_ma, report.design.inputs.ZenerCurrentMin);
    EXPECT_GT(weak.below_minimum_share, 0);
    EXPECT_GE(weak.zener_mean_ma, report.design.inputs.ZenerCurrentMin);
    EXPECT_TRUE(FindCheck(report.checks, "zener_current")->holds);
    const Check* dip = FindCheck(report.checks, "zener_dip_weak");
    ASSERT_NE(dip, nullptr);
    EXPECT_FALSE(dip->holds);
    EXPECT_FALSE(dip->verdict);
}

// Where the ripple is what C1 and C2 can mend, the search raises C2 and
// never C1: raising C1 would only add zener power and mains current. (The
// fuse rises too, for the line surge.)
TEST(Search, ChangesC2AndNeverC1WhenTheRippleFails) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    const Report& report = SimulatedReport(testing::kFortyEightVoltHalfWave);
    ASSERT_TRUE(report.Simulated());
    ASSERT_TRUE(report.suggestion.has_value());
    const Suggestion& s = *report.suggestion;
    EXPECT_TRUE(s.found) << s.message;
    EXPECT_TRUE(AllHold(s.checks));
    EXPECT_DOUBLE_EQ(s.design.c1.microfarads, report.design.c1.microfarads);
    EXPECT_GT(s.design.c2.microfarads, report.design.c2.microfarads);
    // Raised until even C2 at the end of its life holds the ripple.
    EXPECT_DOUBLE_EQ(s.simulation.weak_small_c2.c2_microfarads, s.design.c2.smallest_microfarads);
    EXPECT_LE(s.simulation.weak_small_c2.ripple, report.design.inputs.RippleVoltage);
    EXPECT_GT(s.simulations, 0);
    EXPECT_EQ(s.design.result_texts, report.design.result_texts);
    // The smallest that holds: the search skips values by the ripple's
    // bound, and must never skip one that holds.
    const auto below = LargestAtMost(s.design.c2.microfarads * 0.99, Series::E6);
    ASSERT_TRUE(below.has_value());
    Design smaller = report.design;
    smaller.problems.clear();
    ChooseParts(smaller, {.c1_microfarads = s.design.c1.microfarads,
                          .c2_microfarads = *below,
                          .fuse_amps = s.design.fuse.amps,
                          .surge_ohms = s.design.surge.ohms});
    ASSERT_TRUE(smaller.Buildable());
    const Simulation simulated = Simulate(CircuitOf(smaller), SimulationOptions{});
    ASSERT_EQ(simulated.status, Simulation::Status::Done) << simulated.message;
    EXPECT_FALSE(AllHold(EvaluateConditions(smaller, &simulated))) << *below;
}

// Where only the pulses' melting I²t fails, the search raises the fuse to
// the smallest rating sure to carry them, and changes nothing else: at 24 V
// and 10 mA the 0.125 A fuse is sure only of 0.0078 A²s, and the line surge
// asks 0.016 A²s.
TEST(Search, RaisesTheFuseForThePulses) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    const Report& report = SimulatedReport(testing::kTwentyFourVoltBridge);
    ASSERT_TRUE(report.Simulated());
    ASSERT_EQ(FailingKeys(report.checks), std::vector<std::string>{"fuse_pulse_i2t"});
    ASSERT_TRUE(report.suggestion.has_value());
    const Suggestion& s = *report.suggestion;
    EXPECT_TRUE(s.found) << s.message;
    EXPECT_TRUE(AllHold(s.checks));
    EXPECT_DOUBLE_EQ(s.design.c1.microfarads, report.design.c1.microfarads);
    EXPECT_DOUBLE_EQ(s.design.c2.microfarads, report.design.c2.microfarads);
    EXPECT_GT(s.design.fuse.amps, report.design.fuse.amps);
    EXPECT_EQ(FuseAmpsMelting(report.design, FindCheck(report.checks, "fuse_pulse_i2t")->value),
              s.design.fuse.amps);
    // The fuse is marked as suggested; C2, unchanged, is not, though the
    // ripple current it must be rated for comes from the new simulation.
    const std::string bom = BillOfMaterials(report);
    const auto row = [&bom](const std::string& reference) {
        const std::size_t at = bom.find("\r\n" + reference) + 2;
        return bom.substr(at, bom.find("\r\n", at) - at);
    };
    EXPECT_NE(row("F1").find("suggested, in place of"), std::string::npos) << row("F1");
    const std::string c2_row = row("C2");
    EXPECT_EQ(c2_row.find("suggested"), std::string::npos) << c2_row;
    EXPECT_NE(c2_row.find("the most it carries in the simulated runs"), std::string::npos)
        << c2_row;
}

// Where the zener's slope carries the output past the window's top, the
// search moves it to a larger series: at 5 V and 10 mA the 0.5 W
// BZX79-C5V1's 60 Ω slope fails, the 1 W 1N4733A's 7 Ω holds (with the fuse
// raised for the pulses and C2 for the ripple at its smallest). C1 stays.
TEST(Search, MovesTheZenerToALargerSeries) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    const testing::Reference five_volts_10_ma{
        "5V_10mA_bridge", {"5", "10", "0", "250", "200", "5", "0,5"}, RectifierScheme::Bridge};
    const Report& report = SimulatedReport(five_volts_10_ma);
    ASSERT_STREQ(report.design.zener.series->name, "BZX79-C");
    ASSERT_FALSE(FindCheck(report.checks, "window_no_load_top")->holds);
    ASSERT_TRUE(report.suggestion.has_value());
    const Suggestion& s = *report.suggestion;
    EXPECT_TRUE(s.found) << s.message;
    EXPECT_TRUE(AllHold(s.checks));
    EXPECT_STREQ(s.design.zener.series->name, "1N47xxA");
    EXPECT_EQ(s.design.zener.volts, report.design.zener.volts);
    EXPECT_DOUBLE_EQ(s.design.c1.microfarads, report.design.c1.microfarads);
}

// What no part the search changes mends it names, and does not claim a
// design that holds: the 12 V design's zener is of the largest series
// already, and the output's top at the weak corner still fails.
TEST(Search, NamesWhatItCannotMend) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    const Report& report = SimulatedReport(kTwelveVoltBridge);
    ASSERT_TRUE(report.suggestion.has_value());
    const Suggestion& s = *report.suggestion;
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.simulations, 0);
    EXPECT_NE(s.message.find("Highest output at the weak corner fails, and 1N53xxB is the largest "
                             "listed zener series of 12 V"),
              std::string::npos)
        << s.message;
}

// When the series ends the search says so, with the count it really tried.
TEST(Search, StopsWithATrueMessage) {
    if (NgspiceMissing()) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    EstablishFloatingPointEnvironment();
    ReportOptions options;
    options.search_steps = 2;
    const Report report = BuildReport(testing::kFortyEightVoltHalfWave.texts,
                                      testing::kFortyEightVoltHalfWave.scheme, ',', options);
    ASSERT_TRUE(report.suggestion.has_value());
    EXPECT_FALSE(report.suggestion->found);
    EXPECT_EQ(report.suggestion->message, "none of the 2 values tried holds");
}

// A stand-in for ngspice: a shell script that behaves as told.
class FakeNgspice : public ::testing::Test {
  protected:
    void SetUp() override {
        EstablishFloatingPointEnvironment();
        // Temporary folders of the simulation go here, so that the test can
        // see that none is left behind.
        setenv("TMPDIR", folder_.Path().c_str(), 1);
        circuit_ = CircuitOf(MakeDesign(kTwelveVoltBridge.texts, kTwelveVoltBridge.scheme, ','));
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    std::string Script(const std::string& name, const std::string& body) {
        const fs::path path = scripts_.Path() / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    int FoldersLeft() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.Path())) {
            ++count;
        }
        return count;
    }

    PrivateFolder folder_{"zerval-test-tmp-"};
    PrivateFolder scripts_{"zerval-test-bin-"};
    Circuit circuit_;
};

struct FailureCase {
    const char* name;
    const char* script;  // empty: no such program
    Simulation::Status status;
    const char* message_part;
};

const FailureCase kFailures[] = {
    {"missing", "", Simulation::Status::Missing, "ngspice is not installed"},
    {"hangs", "exec sleep 30", Simulation::Status::TimedOut, "did not finish within 0.5 s"},
    {"error_exit", "echo 'Error: unknown subcircuit'; exit 1", Simulation::Status::Failed,
     "Error: unknown subcircuit"},
    {"no_waveforms", "echo done; exit 0", Simulation::Status::Failed, "exit status 0"},
    {"timestep_too_small", "echo 'doAnalyses: TRAN:  Timestep too small; time = 0.0123'; exit 0",
     Simulation::Status::NotConverged, "Timestep too small"},
    {"stops_early",
     "printf 'time v\\n0 1 2 3 4 5 6 7 8\\n0.1 1 2 3 4 5 6 7 8\\n0.2 1 2 3 4 5 6 7 8\\n' > "
     "waves.txt",
     Simulation::Status::Failed, "stopped before the end"},
    {"garbage_waveforms", "printf 'time v\\n0 x y\\n' > waves.txt", Simulation::Status::Failed,
     "ngspice failed"},
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulationFailure : public FakeNgspice, public ::testing::WithParamInterface<FailureCase> {};

// No figure is shown that ngspice did not produce: every failure comes back
// as its own status with a message, and the private folder is gone.
TEST_P(SimulationFailure, IsReportedAsSuchAndLeavesNothingBehind) {
    const FailureCase& c = GetParam();
    SimulationOptions options;
    options.ngspice =
        *c.script ? Script("ngspice", c.script) : (scripts_.Path() / "no-such-ngspice").string();
    options.time_limit = std::chrono::milliseconds(500);
    const Simulation sim = Simulate(circuit_, options);
    EXPECT_EQ(sim.status, c.status);
    EXPECT_NE(sim.message.find(c.message_part), std::string::npos) << sim.message;
    EXPECT_EQ(FoldersLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, SimulationFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& p) { return std::string(p.param.name); });

struct CountCase {
    const char* name;
    double surge_kilovolts;  // none: no line surge run
    int runs;
};

const CountCase kCounts[] = {
    {"with_line_surge", 2, 10},
    {"without_line_surge", 0, 9},
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class RunCount : public FakeNgspice, public ::testing::WithParamInterface<CountCase> {};

// The runs told are the processes started: a stand-in that writes every
// vector its deck asks for, each settled at 1, and leaves a folder behind
// for each start.
TEST_P(RunCount, IsTheProcessesStarted) {
    const CountCase& c = GetParam();
    const std::string out = scripts_.Path().string();
    SimulationOptions options;
    options.ngspice =
        Script("ngspice", "mkdir '" + out +
                              "/run-'$$ || exit 1\n"
                              "awk '$1 == \"tran\" { seconds = $3 }\n"
                              "  $1 == \"wrdata\" { header = \"time\"; columns = NF - 2;\n"
                              "    for (i = 3; i <= NF; ++i) header = header \" \" tolower($i) }\n"
                              "  END { print header;\n"
                              "    for (k = 0; k <= 10; ++k) {\n"
                              "      row = k < 10 ? seconds * k / 10 : seconds;\n"
                              "      for (i = 0; i < columns; ++i) row = row \" 1\";\n"
                              "      print row } }' \"$3\" > waves.txt");
    Circuit circuit = circuit_;
    circuit.surge_kilovolts = c.surge_kilovolts;
    const Simulation sim = Simulate(circuit, options);
    ASSERT_EQ(sim.status, Simulation::Status::Done) << sim.message;
    int started = 0;
    for (const auto& entry : fs::directory_iterator(scripts_.Path())) {
        started += entry.path().filename().string().starts_with("run-") ? 1 : 0;
    }
    EXPECT_EQ(sim.runs, started);
    EXPECT_EQ(sim.runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Simulate, RunCount, ::testing::ValuesIn(kCounts),
                         [](const auto& p) { return std::string(p.param.name); });

// ngspice runs in its own private folder, without any startup file, on a
// deck of numbers only. The runs go in parallel, so each fake run keeps what
// it saw in a folder named by its process id: shared files would interleave.
TEST_F(FakeNgspice, RunsInAPrivateFolderOnTheDeckItWasGiven) {
    const std::string out = scripts_.Path().string();
    SimulationOptions options;
    options.ngspice =
        Script("ngspice", "seen='" + out +
                              "/run-'$$; mkdir \"$seen\" || exit 1; "
                              "stat -c %a . > \"$seen/mode\"; "
                              "echo \"$@\" > \"$seen/args\"; "
                              "cp \"$3\" \"$seen/deck\"; pwd > \"$seen/pwd\"; exit 1");
    (void)SimulateCorners(circuit_, options);
    EXPECT_EQ(FoldersLeft(), 0);
    const auto read = [](const fs::path& file_name) {
        std::ifstream file(file_name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string decks[] = {Netlist(circuit_, Run::Weak, 0.4),
                                 Netlist(circuit_, Run::Strong, 0.4)};
    int runs = 0;
    for (const auto& entry : fs::directory_iterator(scripts_.Path())) {
        if (entry.path().filename().string().rfind("run-", 0) != 0) {
            continue;
        }
        ++runs;
        const fs::path& seen = entry.path();
        EXPECT_EQ(read(seen / "mode"), "700\n") << seen;
        EXPECT_NE(read(seen / "pwd").find("zerval-sim-"), std::string::npos) << read(seen / "pwd");
        EXPECT_EQ(read(seen / "args"), "-b -n deck.cir\n") << seen;
        const std::string deck = read(seen / "deck");
        EXPECT_TRUE(deck == decks[0] || deck == decks[1]) << deck;
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace zerval::design
