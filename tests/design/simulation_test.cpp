// The simulation of the reference designs against hand estimates, and every
// way ngspice can fail to give figures.
#include "zerval/design/simulation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "test_support.h"
#include "zerval/design/private_folder.h"
#include "zerval/design/report.h"

namespace zerval::design {
namespace {

namespace fs = std::filesystem;
using testing::Installed;
using testing::kFiveVoltHalfWave;
using testing::kTwelveVoltBridge;
using testing::kTwentyFourVoltBridge;
using testing::Reference;

class ReferenceSimulation : public ::testing::TestWithParam<Reference> {
  protected:
    void SetUp() override {
        if (!Installed("ngspice")) {
            GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
        }
        EstablishFloatingPointEnvironment();
    }
};

// Hand estimates, each within a stated tolerance:
//  - the output sits at the zener voltage plus its slope resistance times its
//    mean current: within 2 % of Uout at both corners;
//  - C1's RMS current is about 2π·f·C1·U, C1's reactance dominating: within 5 %;
//  - the mean zener current at the strong corner is the delivered current
//    (Uc max − V·Uout)·C1/F minus the load, the calculator's own formula:
//    within 10 %;
//  - the switch-on peak is √2·Uc max / R less the diode drops: within 5 %.
TEST_P(ReferenceSimulation, AgreesWithHandEstimates) {
    const Reference& reference = GetParam();
    ReportOptions options;
    const Report report = BuildReport(reference.texts, reference.scheme, ',', options);
    ASSERT_EQ(report.simulation.status, Simulation::Status::Done) << report.simulation.message;
    const Design& d = report.design;
    const Simulation& sim = report.simulation;
    const double uout = d.inputs.OutputVoltage;
    for (const Corner* corner : {&sim.weak, &sim.strong}) {
        EXPECT_NEAR(corner->out_mean, uout + kZenerSlopeOhms * corner->zener_mean_ma / 1000,
                    0.02 * uout);
        EXPECT_GE(corner->out_mean, corner->out_min);
        EXPECT_LE(corner->out_mean, corner->out_max);
        EXPECT_NEAR(corner->ripple, corner->out_max - corner->out_min, 1e-12);
        const double hand_rms =
            2 * std::numbers::pi * 50 * d.c1.microfarads * 1e-6 * corner->mains_volts * 1000;
        EXPECT_NEAR(corner->c1_rms_ma, hand_rms, 0.05 * hand_rms);
        EXPECT_FALSE(corner->trace.empty());
        // Settled: the output's mean no longer moves from cycle to cycle.
        EXPECT_LT(std::abs(corner->drift_volts), 0.001 * uout);
    }
    const double hand_zener =
        DeliveredCurrent(d, d.inputs.MainsVoltageMax, d.c1.microfarads) - d.inputs.LoadCurrentMin;
    EXPECT_NEAR(sim.strong.zener_mean_ma, hand_zener, 0.10 * hand_zener);
    EXPECT_NEAR(sim.strong.zener_watts, hand_zener / 1000 * uout, 0.12 * hand_zener / 1000 * uout);
    EXPECT_NEAR(sim.switch_on_peak_amps, d.surge.switch_on_peak_amps,
                0.05 * d.surge.switch_on_peak_amps);
    // The surge goes into the discharged C2, not the zener: at switch-on the
    // zener carries no more than it does in steady state.
    EXPECT_LE(sim.switch_on_zener_peak_ma, 1.05 * sim.strong.zener_max_ma);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferenceSimulation,
                         ::testing::Values(kTwelveVoltBridge, kFiveVoltHalfWave,
                                           kTwentyFourVoltBridge),
                         [](const auto& p) { return std::string(p.param.name); });

// Half-wave: no current arrives for half the period, so C2 alone feeds the
// load and the zener, and the output falls by about I·(1/2f)/C2, with I the
// whole delivered current at the smallest mains: (200 − 1.75)/7 = 28.3 mA,
// 28.3 mA·10 ms / 680 µF = 0.417 V. Within 10 %.
TEST(HalfWaveRipple, IsTheDroopOfC2OverHalfAPeriod) {
    if (!Installed("ngspice")) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    EstablishFloatingPointEnvironment();
    const Report report = BuildReport(kFiveVoltHalfWave.texts, kFiveVoltHalfWave.scheme, ',', {});
    ASSERT_EQ(report.simulation.status, Simulation::Status::Done);
    const Design& d = report.design;
    const double hand = DeliveredCurrent(d, d.inputs.MainsVoltageMin, d.c1.microfarads) / 1000 *
                        0.01 / (d.c2.microfarads * 1e-6);
    EXPECT_NEAR(report.simulation.weak.ripple, hand, 0.10 * hand);
}

// Verdicts and the values found by simulation for the reference designs.
// The calculated C2 of the half-wave design ripples far more than permitted;
// the bridges' standard C1 leaves too little zener current between pulses.
struct VerdictCase {
    Reference reference;
    bool holds;
    double suggested_c1, suggested_c2;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.reference.name;
}

class ReferenceVerdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(ReferenceVerdict, FindsTheSmallestStandardValuesThatHold) {
    if (!Installed("ngspice")) {
        GTEST_SKIP() << "ngspice is not installed: the simulation is not checked";
    }
    EstablishFloatingPointEnvironment();
    const VerdictCase& c = GetParam();
    const Report report = BuildReport(c.reference.texts, c.reference.scheme, ',', {});
    ASSERT_EQ(report.simulation.status, Simulation::Status::Done);
    EXPECT_EQ(AllHold(report.checks), c.holds);
    ASSERT_TRUE(report.suggestion.has_value());
    const Suggestion& s = *report.suggestion;
    ASSERT_TRUE(s.found) << s.message;
    EXPECT_DOUBLE_EQ(s.design.c1.microfarads, c.suggested_c1);
    EXPECT_DOUBLE_EQ(s.design.c2.microfarads, c.suggested_c2);
    EXPECT_TRUE(AllHold(s.checks));
    // The suggestion stands beside the results; it never replaces them.
    EXPECT_EQ(report.design.result_texts,
              CalculateSupply(c.reference.texts, c.reference.scheme, ','));
    EXPECT_EQ(s.design.result_texts, report.design.result_texts);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferenceVerdict,
                         ::testing::Values(VerdictCase{kTwelveVoltBridge, false, 2.7, 1500},
                                           VerdictCase{kFiveVoltHalfWave, false, 1.2, 4700},
                                           VerdictCase{kTwentyFourVoltBridge, false, 0.56, 470}),
                         [](const auto& p) { return std::string(p.param.reference.name); });

// A stand-in for ngspice: a shell script that behaves as told.
class FakeNgspice : public ::testing::Test {
  protected:
    void SetUp() override {
        EstablishFloatingPointEnvironment();
        // Temporary folders of the simulation go here, so that the test can
        // see that none is left behind.
        setenv("TMPDIR", folder_.Path().c_str(), 1);
        circuit_.c1_microfarads = 2.2;
        circuit_.c2_microfarads = 1500;
        circuit_.surge_ohms = 39;
        circuit_.bleeder_ohms = 168e3;
        circuit_.zener_volts = 12;
        circuit_.mains_min_volts = 200;
        circuit_.load_max_ma = 100;
        circuit_.mains_max_volts = 250;
        circuit_.load_min_ma = 20;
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

// ngspice runs in its own private folder on a deck of numbers only.
TEST_F(FakeNgspice, RunsInAPrivateFolderOnTheDeckItWasGiven) {
    const std::string out = scripts_.Path().string();
    SimulationOptions options;
    options.ngspice = Script("ngspice", "stat -c %a . > '" + out + "/mode'; cp \"$3\" '" + out +
                                            "/deck'; pwd > '" + out + "/pwd'; exit 1");
    (void)Simulate(circuit_, options);
    EXPECT_EQ(FoldersLeft(), 0);
    const auto read = [&](const char* name) {
        std::ifstream file(scripts_.Path() / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_EQ(read("mode"), "700\n");
    EXPECT_NE(read("pwd").find("zerval-sim-"), std::string::npos) << read("pwd");
    EXPECT_EQ(read("deck"), Netlist(circuit_));
}

}  // namespace
}  // namespace zerval::design
