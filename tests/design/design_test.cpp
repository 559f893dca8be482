// The part choices of the reference designs against values worked out by
// hand, and what happens when no part fits.
#include "zerval/design/design.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "zerval/errors.h"
#include "zerval/extended.h"

namespace zerval::design {
namespace {

using testing::kFiveVoltHalfWave;
using testing::kTwelveVoltBridge;
using testing::kTwentyFourVoltBridge;
using testing::Reference;

struct Expected {
    Reference reference;
    ResultTexts results;  // the calculator's, unchanged
    double c1_uf, x2_vac;
    double zener_max_ma, load_available_ma;  // with the standard C1
    int bleeder_count;
    double bleeder_each_ohms;
    double surge_ohms, surge_rated_w;
    double fuse_a;
    double zener_w, zener_rated_w;
    double c2_uf, c2_v;
    double c1_rms_ma;
};

// Worked by hand with f = 50 Hz, peak = √2·250 V = 353.55 V:
//  12 V bridge: C1 1.918 → 2.2 µF; I(250) = (250 − 8.4)·2.2/3.5 = 151.86 mA,
//    zener 151.86 − 20 = 131.86 mA, at 200 V (191.6·2.2/3.5) − 5 = 115.43 mA;
//    bleeder ≤ 1/(2.2 µF·ln(353.55/34)) = 194.1 kΩ: one part would see 354 V,
//    two of 82 kΩ would each take 0.19 W (> half of 0.25 W), three of 56 kΩ
//    take 0.124 W each; surge ≥ 353.55 V/10 A = 35.4 → 39 Ω, IC1 = 2π·50·2.2µ·250
//    = 172.8 mA, 172.8²·39 = 1.16 W → 3 W; fuse ≥ 345.6 mA → 0.4 A; zener
//    131.86·12 = 1.58 W → ≥ 3.16 W → 5 W; C2 1500 µF, 16 V (≥ 15 V).
//  5 V half-wave: C1 0.8827 → 1 µF; I(250) = (250 − 1.75)/7 = 35.46 mA;
//    at 200 V 198.25/7 − 5 = 23.32 mA; bleeder ≤ 427 kΩ → 2 × 180 kΩ;
//    IC1 78.54 mA, 0.24 W → 0.5 W; fuse ≥ 157 mA → 0.16 A; zener 0.177 W →
//    0.5 W; C2 500 → 680 µF, 6.3 V (≥ 6.25 V).
//  24 V bridge: C1 0.2866 → 0.33 µF; I(250) = (250 − 16.8)·0.33/3.5 =
//    21.99 mA; at 200 V 183.2·0.33/3.5 − 5 = 12.27 mA; bleeder ≤ 1.294 MΩ →
//    2 × 560 kΩ; IC1 25.92 mA, 0.026 W → 0.25 W; fuse ≥ 51.8 mA → 0.063 A;
//    zener 0.528 W → 1.3 W; C2 375 → 470 µF, 35 V (≥ 30 V).
const Expected kReferences[] = {
    {kTwelveVoltBridge,
     {"1,91805845511482", "112,400835073069", "1500"},
     2.2,
     275,
     131.86,
     115.43,
     3,
     56e3,
     39,
     3,
     0.4,
     1.582,
     5,
     1500,
     16,
     172.79},
    {kFiveVoltHalfWave,
     {"0,882723833543506", "31,3051702395965", "500"},
     1.0,
     275,
     35.46,
     23.32,
     2,
     180e3,
     39,
     0.5,
     0.16,
     0.1773,
     0.5,
     680,
     6.3,
     78.54},
    {kTwentyFourVoltBridge,
     {"0,286572052401747", "19,0938864628821", "375"},
     0.33,
     275,
     21.99,
     12.27,
     2,
     560e3,
     39,
     0.25,
     0.063,
     0.5277,
     1.3,
     470,
     35,
     25.92},
};

void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.reference.name;
}

class ReferenceDesign : public ::testing::TestWithParam<Expected> {
  protected:
    void SetUp() override { EstablishFloatingPointEnvironment(); }
};

TEST_P(ReferenceDesign, ChoosesThePartsWorkedOutByHand) {
    const Expected& e = GetParam();
    const Design d = MakeDesign(e.reference.texts, e.reference.scheme, ',');
    ASSERT_TRUE(d.Buildable()) << d.problems.front();
    EXPECT_EQ(d.result_texts, e.results);
    EXPECT_EQ(d.result_texts, CalculateSupply(e.reference.texts, e.reference.scheme, ','));

    EXPECT_DOUBLE_EQ(d.c1.microfarads, e.c1_uf);
    EXPECT_EQ(d.c1.rated_vac, e.x2_vac);
    EXPECT_NEAR(d.c1.zener_current_max, e.zener_max_ma, 0.01);
    EXPECT_NEAR(d.c1.load_current_available, e.load_available_ma, 0.01);

    EXPECT_EQ(d.bleeder.count, e.bleeder_count);
    EXPECT_DOUBLE_EQ(d.bleeder.each_ohms, e.bleeder_each_ohms);
    // Whatever was chosen meets the rule it was chosen by.
    EXPECT_LE(d.bleeder.residual_volts, kResidualVolts);
    EXPECT_LE(d.bleeder.peak_volts / d.bleeder.count, kBleederPartVolts);
    EXPECT_LE(d.bleeder.watts / d.bleeder.count * 2, kBleederPartWatts);

    EXPECT_DOUBLE_EQ(d.surge.ohms, e.surge_ohms);
    EXPECT_EQ(d.surge.rated_watts, e.surge_rated_w);
    EXPECT_LE(d.surge.switch_on_peak_amps, kSwitchOnPeakLimitAmps);
    EXPECT_EQ(d.fuse.amps, e.fuse_a);
    EXPECT_EQ(d.fuse.rated_vac, 250);
    EXPECT_EQ(d.zener.volts, std::stod(e.reference.texts[0]));
    EXPECT_NEAR(d.zener.worst_watts, e.zener_w, 0.001);
    EXPECT_EQ(d.zener.rated_watts, e.zener_rated_w);
    EXPECT_DOUBLE_EQ(d.c2.microfarads, e.c2_uf);
    EXPECT_EQ(d.c2.rated_volts, e.c2_v);
    EXPECT_NEAR(d.mains.c1_rms_ma, e.c1_rms_ma, 0.01);
    EXPECT_NEAR(d.mains.apparent_va, 250 * e.c1_rms_ma / 1000, 0.01);
    EXPECT_EQ(d.rectifier.count, e.reference.scheme == RectifierScheme::Bridge ? 4 : 2);
}

INSTANTIATE_TEST_SUITE_P(Designs, ReferenceDesign, ::testing::ValuesIn(kReferences),
                         [](const auto& p) { return std::string(p.param.reference.name); });

// C1 of 0.1 µF and less is exempt from the discharge rule; the bleeder is
// still chosen by it, which is the safer side.
TEST(Bleeder, SmallC1IsExemptButStillGetsOne) {
    EstablishFloatingPointEnvironment();
    const Design d =
        MakeDesign({"12", "3", "0", "250", "200", "1", "0,5"}, RectifierScheme::Bridge, ',');
    ASSERT_TRUE(d.Buildable());
    ASSERT_LE(d.c1.microfarads, 0.1);
    EXPECT_TRUE(d.bleeder.exempt);
    EXPECT_GT(d.bleeder.count, 0);
    EXPECT_LE(d.bleeder.residual_volts, kResidualVolts);
}

struct Unbuildable {
    const char* why;
    FieldTexts texts;
};

// Inputs the calculation accepts but no supply can be built from: the
// results are still there, exactly as calculated, and no part is shown.
const Unbuildable kUnbuildable[] = {
    {"window_defaults_zero_output", {"0", "0", "0", "240", "200", "5", "0,2"}},
    {"output_too_high_for_mains", {"400", "10", "0", "240", "200", "5", "0,2"}},
    {"mains_beyond_x2_classes", {"12", "100", "20", "500", "200", "5", "0,5"}},
    {"smallest_load_above_largest", {"12", "10", "20", "250", "200", "5", "0,5"}},
    {"negative_ripple", {"12", "100", "200", "250", "200", "5", "-0,5"}},
    {"smallest_mains_above_largest", {"12", "100", "20", "200", "250", "5", "0,5"}},
    {"zener_beyond_5_W", {"48", "100", "0", "250", "200", "5", "0,5"}},
};

void PrintTo(const Unbuildable& u, std::ostream* os) {
    *os << u.why;
}

class UnbuildableDesign : public ::testing::TestWithParam<Unbuildable> {};

TEST_P(UnbuildableDesign, KeepsTheResultsAndSaysWhy) {
    EstablishFloatingPointEnvironment();
    const Unbuildable& u = GetParam();
    const Design d = MakeDesign(u.texts, RectifierScheme::Bridge, ',');
    EXPECT_FALSE(d.Buildable());
    EXPECT_FALSE(d.problems.empty());
    EXPECT_EQ(d.result_texts, CalculateSupply(u.texts, RectifierScheme::Bridge, ','));
}

INSTANTIATE_TEST_SUITE_P(Inputs, UnbuildableDesign, ::testing::ValuesIn(kUnbuildable),
                         [](const auto& p) { return std::string(p.param.why); });

// The calculation's own errors reach the caller unchanged, as in the window.
TEST(MakeDesign, RaisesTheCalculationsErrors) {
    EstablishFloatingPointEnvironment();
    EXPECT_THROW(
        MakeDesign({"abc", "0", "0", "240", "200", "5", "0,2"}, RectifierScheme::Bridge, ','),
        EConvertError);
    EXPECT_THROW(MakeDesign({"0", "10", "0", "240", "200", "5", "0"}, RectifierScheme::Bridge, ','),
                 EZeroDivide);
    EXPECT_THROW(
        MakeDesign({"0,2", "0", "0", "240", "200", "5", "0,2"}, RectifierScheme::Bridge, '.'),
        EConvertError);
}

}  // namespace
}  // namespace zerval::design
