// The three forms of the report: what each must say, and that the HTML is
// safe and self-contained.
#include "zerval/report/report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>

#include "reference_designs.h"
#include "zerval/errors.h"

namespace zerval::design {
namespace {

using testing::Installed;
using testing::kFiveVoltHalfWave;
using testing::kTwelveVoltBridge;
using testing::Reference;

ReportOptions WithoutNgspice() {
    ReportOptions options;
    options.simulation.ngspice = "/nonexistent/ngspice";
    return options;
}

// The simulated reference report, shared with the other suites.
class SimulatedReport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Installed("ngspice")) {
            GTEST_SKIP() << "ngspice is not installed: the simulated report is not checked";
        }
        report_ = &testing::SimulatedReport(kTwelveVoltBridge);
    }
    const Report* report_ = nullptr;
};

TEST(TextReport, OpensWithTheIsolationNoticeAndShowsTheResultsUnchanged) {
    EstablishFloatingPointEnvironment();
    const Report report =
        BuildReport(kTwelveVoltBridge.texts, kTwelveVoltBridge.scheme, ',', WithoutNgspice());
    const std::string text = RenderText(report);
    const std::size_t notice = text.find("not isolated from the mains");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_LT(notice, text.find("Inputs"));
    EXPECT_NE(text.find("C1, dropper capacitor: 1,91805845511482\u00a0µF"), std::string::npos);
    EXPECT_NE(text.find("Largest zener current: 112,400835073069\u00a0mA"), std::string::npos);
    EXPECT_NE(text.find("C2, smoothing capacitor: 1500\u00a0µF"), std::string::npos);
    EXPECT_NE(text.find("Value: 2,7\u00a0µF (calculated 1,918\u00a0µF)"), std::string::npos);
    // Without ngspice the report says so, and shows no simulated figure.
    EXPECT_NE(text.find("Skipped: ngspice is not installed"), std::string::npos);
    EXPECT_EQ(text.find("Weak corner"), std::string::npos);
    EXPECT_EQ(text.find("Ripple at the weak corner"), std::string::npos);
    EXPECT_NE(text.find("Whether the design holds is not known"), std::string::npos);
}

TEST(JsonReport, HasStableKeysAndTheExactResultTexts) {
    EstablishFloatingPointEnvironment();
    const Report report =
        BuildReport(kTwelveVoltBridge.texts, kTwelveVoltBridge.scheme, ',', WithoutNgspice());
    const auto json = nlohmann::json::parse(RenderJson(report));
    EXPECT_EQ(json["scheme"], "bridge");
    EXPECT_EQ(json["results"]["c1_uF"], "1,91805845511482");
    EXPECT_EQ(json["results"]["zener_current_max_mA"], "112,400835073069");
    EXPECT_EQ(json["results"]["c2_uF"], "1500");
    EXPECT_EQ(json["parts"]["c1"]["uF"], 2.7);
    EXPECT_EQ(json["parts"]["c1"]["rated_VAC"], 275);
    EXPECT_EQ(json["parts"]["zener"]["part"], "1N5349B");
    EXPECT_EQ(json["parts"]["bleeder"]["count"], 2);
    EXPECT_EQ(json["parts"]["c1"]["needed_VAC"], 275);
    EXPECT_EQ(json["parts"]["c1"]["impulse_kV"], 2.5);
    EXPECT_EQ(json["parts"]["surge_resistor"]["ohm"], 39);
    EXPECT_EQ(json["parts"]["surge_resistor"]["line_surge_kV"], 1);
    EXPECT_EQ(json["parts"]["varistor"]["V_at_1mA"], 430);
    EXPECT_EQ(json["parts"]["fuse"]["breaking_A"], 1500);
    EXPECT_EQ(json["parts"]["fuse"]["breaking_standard"], "IEC 60127-2/5");
    EXPECT_EQ(json["parts"]["fuse"]["prospective_A"], 320);
    EXPECT_EQ(json["parts"]["varistor"]["part"], "S14K275");
    EXPECT_EQ(json["parts"]["c2"]["rated_V"], 25);
    EXPECT_EQ(json["options"]["mains_Hz"], 50);
    EXPECT_EQ(json["simulation"]["status"], "missing");
    // The part rules' conditions hold; without the simulation the verdict
    // is not claimed.
    EXPECT_TRUE(json["holds"].is_null());
    ASSERT_FALSE(json["checks"].empty());
    for (const auto& check : json["checks"]) {
        EXPECT_EQ(check["simulated"], false) << check["key"];
        EXPECT_EQ(check["holds"], true) << check["key"];
    }
}

TEST(JsonReport, UnbuildableInputsGiveProblemsAndNoParts) {
    EstablishFloatingPointEnvironment();
    const Report report =
        BuildReport({"0", "0", "0", "240", "200", "5", "0,2"}, RectifierScheme::Bridge, ',', {});
    EXPECT_FALSE(report.simulation.has_value());
    const auto json = nlohmann::json::parse(RenderJson(report));
    EXPECT_EQ(json["results"]["c1_uF"], "0,0875");
    EXPECT_FALSE(json["buildable"]);
    EXPECT_FALSE(json["problems"].empty());
    EXPECT_TRUE(json["parts"].is_null());
    EXPECT_TRUE(json["simulation"].is_null());
}

TEST_F(SimulatedReport, JsonCarriesTheSimulatedFiguresAndTheVerdict) {
    const auto json = nlohmann::json::parse(RenderJson(*report_));
    EXPECT_EQ(json["simulation"]["status"], "done");
    for (const char* corner : {"weak", "strong"}) {
        for (const char* key : {"out_mean_V", "ripple_V", "zener_min_mA", "zener_mean_mA",
                                "zener_max_mA", "zener_W", "c1_rms_mA"}) {
            EXPECT_TRUE(json["simulation"][corner][key].is_number()) << corner << " " << key;
        }
    }
    for (const char* key : {"peak_A", "i2t_A2s", "settle_ms", "zener_peak_mA"}) {
        EXPECT_TRUE(json["simulation"]["switch_on"][key].is_number()) << key;
    }
    for (const char* key : {"peak_A", "i2t_A2s", "resistor_J", "fuse_melting_i2t_needed_A2s"}) {
        EXPECT_TRUE(json["simulation"]["replug"][key].is_number()) << key;
    }
    EXPECT_TRUE(json["simulation"]["zener_open_V"].is_number());
    EXPECT_TRUE(json["simulation"]["bleeder_residual_V"].is_number());
    EXPECT_TRUE(json["simulation"]["zener_open_backup_W"].is_number());
    EXPECT_TRUE(json["parts"]["backup_clamp"]["load_withstand_V"].is_number());
    // Every condition is an entry with its figures. With the backup clamp
    // holding C2 when the zener fails open, every one holds but the tops of
    // the weak corner, where the zener at the top of its tolerance rises by
    // its temperature coefficient, up to 0.99 V at its hot junction, past
    // 12.21 V: a verdict that only another zener mends, which the search
    // says.
    std::vector<std::string> failing;
    for (const auto& check : json["checks"]) {
        for (const char* key : {"key", "holds", "value", "limit", "unit", "verdict", "mends"}) {
            EXPECT_TRUE(check.contains(key)) << check["key"] << " " << key;
        }
        if (check["verdict"] == true && check["holds"] == false) {
            failing.push_back(check["key"]);
        }
    }
    EXPECT_EQ(failing, (std::vector<std::string>{"window_weak_top", "window_weak_small_c2_top"}));
    EXPECT_EQ(json["holds"], false);
    EXPECT_EQ(json["suggestion"]["found"], false);
}

TEST(TextReport, SaysWhetherItHoldsAndByHowMuch) {
    if (!Installed("ngspice")) {
        GTEST_SKIP() << "ngspice is not installed: the simulated report is not checked";
    }
    const std::string text = RenderText(testing::SimulatedReport(testing::kFortyEightVoltHalfWave));
    EXPECT_NE(text.find("Ripple at the weak corner: "), std::string::npos);
    EXPECT_NE(text.find("condition NOT met: over by"), std::string::npos);
    // The ripple's dips, with the zener's voltage 1.13 V lower at 5 °C, also
    // take the output below the window; a larger C2 mends both. The 0.16 A
    // fuse is not sure to carry the line surge; a larger fuse mends it.
    EXPECT_NE(text.find("The design does not hold: Ripple at the weak corner; Ripple at the "
                        "strong corner; Ripple at the weak corner with C2 at its smallest; Ripple "
                        "at the strong corner with C2 at its smallest; Lowest output at the weak "
                        "corner with C2 at its smallest; Lowest output at the strong corner with "
                        "C2 at its smallest; Lowest output at the strong corner; Lowest output "
                        "with the load disconnected; Melting I²t the pulses ask of the fuse, "
                        "against the least it has."),
              std::string::npos);
    EXPECT_NE(text.find("Standard values that hold"), std::string::npos);
    // The suggestion stands beside the results, which keep their texts.
    EXPECT_NE(text.find("C1, dropper capacitor: 0,573144104803493\u00a0µF"), std::string::npos);
}

// Where the output leaves the window asked for, the verdict gives the
// tolerance these parts keep, and that tolerance, asked for, holds with the
// same parts: the 12 V design's 5 % zener, hot, reaches 11.8 %.
TEST_F(SimulatedReport, VerdictGivesTheOutputToleranceThesePartsKeep) {
    const std::string text = RenderText(*report_);
    EXPECT_NE(text.find("lies within ±11,8\u00a0% of the 12\u00a0V asked for: the output "
                        "conditions hold from an output tolerance of ±12\u00a0%."),
              std::string::npos);
    const auto json = nlohmann::json::parse(RenderJson(*report_));
    EXPECT_NEAR(json["output_window"]["reached_tolerance"].get<double>(), 0.118, 0.0005);

    WorstCase wider;
    wider.output_tolerance = 0.12;
    const Report& asked = testing::SimulatedReport(kTwelveVoltBridge, wider);
    EXPECT_EQ(asked.design.zener.part, report_->design.zener.part);
    EXPECT_TRUE(AllHold(asked.checks));
    EXPECT_EQ(RenderText(asked).find("from an output tolerance of"), std::string::npos);
}

TEST_F(SimulatedReport, HtmlIsSelfContainedWithNoticeSchematicAndPlots) {
    if (!Installed("gnuplot")) {
        GTEST_SKIP() << "gnuplot is not installed: the plots are not checked";
    }
    const std::string html = RenderHtml(*report_, {});
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    const std::size_t notice = html.find("class='danger'");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_LT(notice, html.find("<h1>"));
    EXPECT_NE(html.find("Content-Security-Policy"), std::string::npos);
    // Nothing is fetched: no source attribute, and every link points inside
    // the file, at a part of the page or at an export the page carries.
    // Scanned by hand: std::regex recurses over the exports' long URLs.
    EXPECT_EQ(html.find("src="), std::string::npos);
    for (std::size_t at = 0; (at = html.find("href=", at)) != std::string::npos; ++at) {
        const std::string target = html.substr(at + 6, 5);
        EXPECT_TRUE(target.starts_with("#") || target == "data:") << html.substr(at, 80);
    }
    EXPECT_NE(html.find("class='schematic'"), std::string::npos);
    EXPECT_NE(html.find("C1 2,7 µF"), std::string::npos);
    // Two panels per corner, each with its curve.
    for (const char* id : {"weak-gnuplot_plot_1a", "weak-gnuplot_plot_1b", "strong-gnuplot_plot_1a",
                           "strong-gnuplot_plot_1b"}) {
        EXPECT_NE(html.find(std::string("id=\"") + id + "\""), std::string::npos) << id;
    }
    EXPECT_EQ(html.find("Plot not made"), std::string::npos);
}

TEST_F(SimulatedReport, HtmlSaysSoWhenGnuplotIsMissing) {
    HtmlOptions options;
    options.gnuplot = "/nonexistent/gnuplot";
    const std::string html = RenderHtml(*report_, options);
    EXPECT_NE(html.find("Plot not made: gnuplot is not installed"), std::string::npos);
    EXPECT_EQ(html.find("<figure class='plot'>"), std::string::npos);
}

// The separator is any ASCII character the user picked; a markup character
// there must reach the page as text, in the tables, the schematic and the
// plots alike.
// The forms that leave the simulation's code out give the bytes of the full
// ones for a report without simulation, and refuse one that has a part they
// would leave out rather than show the report without it.
TEST(ReportWithoutSimulation, GivesTheFullFormsBytesAndRefusesASimulatedReport) {
    EstablishFloatingPointEnvironment();
    const Reference needs_shunt{
        "24V_100mA_shunt", {"24", "100", "95", "253", "207", "5", "1"}, RectifierScheme::Bridge};
    for (const Reference& reference : {kTwelveVoltBridge, kFiveVoltHalfWave, needs_shunt}) {
        for (const char* language : {"en", "ru"}) {
            SCOPED_TRACE(std::string(reference.name) + " " + language);
            ReportOptions options;
            options.simulate = false;
            options.language = language;
            const Report full = BuildReport(reference.texts, reference.scheme, ',', options);
            const Report without = BuildReportWithoutSimulation(full.design, language);
            EXPECT_EQ(RenderJsonWithoutSimulation(without), RenderJson(full));
            EXPECT_EQ(RenderSectionsJsonWithoutSimulation(without), RenderSectionsJson(full));
        }
    }
    Report simulated = BuildReportWithoutSimulation(
        MakeDesign(kTwelveVoltBridge.texts, kTwelveVoltBridge.scheme, ',', {}), "en");
    simulated.simulation = Simulation{};
    EXPECT_THROW(RenderJsonWithoutSimulation(simulated), std::logic_error);
    EXPECT_THROW(RenderSectionsJsonWithoutSimulation(simulated), std::logic_error);
}

// Escaping is the renderer's: checked on the report without its simulation.
TEST(HtmlReport, EscapesEveryText) {
    EstablishFloatingPointEnvironment();
    const struct {
        char separator;
        const char* escaped;  // C1 as the page holds it
        const char* raw;      // what must not appear
    } cases[] = {
        {'<', "1&lt;91805845511482", "1<9"},
        {'&', "1&amp;91805845511482", "1&9"},
        {'\'', "1&#39;91805845511482", "1'9"},
        {'"', "1&quot;91805845511482", "1\"9"},
    };
    ReportOptions options;
    options.simulate = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("separator ") + c.separator);
        FieldTexts texts = kTwelveVoltBridge.texts;
        texts[6] = std::string("0") + c.separator + "5";
        const Report report = BuildReport(texts, RectifierScheme::Bridge, c.separator, options);
        const std::string html = RenderHtml(report, {});
        EXPECT_NE(html.find(c.escaped), std::string::npos);
        EXPECT_EQ(html.find(c.raw), std::string::npos);
    }
    // No tag is opened by a digit anywhere, whatever the separator.
    FieldTexts texts = kTwelveVoltBridge.texts;
    texts[6] = "0<5";
    const std::string html =
        RenderHtml(BuildReport(texts, RectifierScheme::Bridge, '<', options), {});
    EXPECT_FALSE(std::regex_search(html, std::regex("<[0-9]")));
}

}  // namespace
}  // namespace zerval::design
