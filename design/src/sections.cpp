#include "sections.h"

#include <cmath>
#include <numbers>
#include <span>

#include "format.h"
#include "zerval/design/standard_values.h"

namespace zerval::design {
namespace {

class Writer {
  public:
    explicit Writer(char separator) : separator_(separator) {}
    std::string F(double value, int significant = 3) const {
        return Figure(value, separator_, significant);
    }
    std::string R(double ohms) const { return Ohms(ohms, separator_); }
    std::string List(std::span<const double> values, const char* unit) const {
        std::string text;
        for (double value : values) {
            text += (text.empty() ? "" : ", ") + F(value);
        }
        return text + " " + unit;
    }

  private:
    char separator_;
};

std::string Verdict(const Check& check, const Writer& w) {
    if (check.holds) {
        return "holds";
    }
    const double by = std::abs(check.value - check.limit);
    return std::string("DOES NOT HOLD: ") + (check.at_least ? "short by " : "over by ") + w.F(by) +
           " " + check.unit;
}

Section CornerSection(const std::string& title, const Corner& corner, const Design& design,
                      double c1_microfarads, const Writer& w) {
    const double hand_rms =
        2 * std::numbers::pi * kMainsHertz * c1_microfarads * 1e-6 * corner.mains_volts * 1000;
    const double hand_zener =
        DeliveredCurrent(design, corner.mains_volts, c1_microfarads) - corner.load_ma;
    Section section{
        title + ": " + w.F(corner.mains_volts) + " V mains, " + w.F(corner.load_ma) + " mA load",
        {},
        ""};
    auto& rows = section.rows;
    rows.push_back({"Output voltage, mean", w.F(corner.out_mean, 4) + " V",
                    "min " + w.F(corner.out_min, 4) + " V, max " + w.F(corner.out_max, 4) + " V"});
    rows.push_back({"Ripple, peak to peak", w.F(corner.ripple) + " V",
                    "permitted " + w.F(design.inputs.RippleVoltage) + " V"});
    rows.push_back({"Zener current, min / mean / max",
                    w.F(corner.zener_min_ma) + " / " + w.F(corner.zener_mean_ma) + " / " +
                        w.F(corner.zener_max_ma) + " mA",
                    "hand estimate of the mean: " + w.F(std::max(hand_zener, 0.0)) + " mA"});
    rows.push_back({"Zener power, mean", w.F(corner.zener_watts) + " W",
                    "rating " + w.F(design.zener.rated_watts) + " W"});
    rows.push_back({"C1 current, RMS", w.F(corner.c1_rms_ma) + " mA",
                    "hand estimate 2π·f·C1·U: " + w.F(hand_rms) + " mA"});
    rows.push_back({"Output drift over the last 5 cycles", w.F(corner.drift_volts) + " V",
                    "mean of the last 5 cycles against the 5 before"});
    return section;
}

Section Checks(const std::string& title, const std::vector<Check>& checks, const Writer& w) {
    Section section{title, {}, ""};
    for (const Check& check : checks) {
        section.rows.push_back({check.what,
                                w.F(check.value) + " " + check.unit +
                                    (check.at_least ? " ≥ " : " ≤ ") + w.F(check.limit) + " " +
                                    check.unit + "?",
                                Verdict(check, w)});
    }
    return section;
}

}  // namespace

std::string SchemeName(RectifierScheme scheme) {
    return scheme == RectifierScheme::Bridge ? "bridge" : "half-wave";
}

std::vector<Section> DesignSections(const Design& d) {
    const Writer w(d.separator);
    const SupplyInputs& in = d.inputs;
    std::vector<Section> sections;
    sections.push_back(
        {"Inputs (" + SchemeName(d.scheme) + " rectifier)",
         {
             {"Output voltage, Uout", w.F(in.OutputVoltage, 6) + " V", ""},
             {"Load current, largest / smallest",
              w.F(in.LoadCurrentMax, 6) + " / " + w.F(in.LoadCurrentMin, 6) + " mA", ""},
             {"Mains voltage, largest / smallest",
              w.F(in.MainsVoltageMax, 6) + " / " + w.F(in.MainsVoltageMin, 6) + " V",
              "RMS, " + w.F(kMainsHertz) + " Hz"},
             {"Smallest zener current", w.F(in.ZenerCurrentMin, 6) + " mA", ""},
             {"Permitted ripple, peak to peak", w.F(in.RippleVoltage, 6) + " V", ""},
         },
         ""});
    sections.push_back({"Results of the calculation",
                        {
                            {"C1, dropper capacitor", d.result_texts[0] + " µF", ""},
                            {"Largest zener current", d.result_texts[1] + " mA", ""},
                            {"C2, smoothing capacitor", d.result_texts[2] + " µF", ""},
                        },
                        ""});
    if (!d.Buildable()) {
        std::string note = "No parts can be chosen for these inputs:";
        for (const std::string& problem : d.problems) {
            note += "\n- " + problem;
        }
        sections.push_back({"Parts", {}, note});
        return sections;
    }
    const double peak = std::numbers::sqrt2 * in.MainsVoltageMax;

    sections.push_back(
        {"C1, dropper capacitor",
         {
             {"Value", w.F(d.c1.microfarads) + " µF",
              "smallest E12 value not below the calculated C1"},
             {"Type", "class X2 film, " + w.F(d.c1.rated_vac) + " VAC",
              "X2 (IEC 60384-14), the smallest of " + w.List(kX2RatedVoltages, "VAC") +
                  " not below the largest mains voltage; never an ordinary DC film or ceramic "
                  "part"},
             {"Largest zener current with this C1", w.F(d.c1.zener_current_max) + " mA",
              "(Uc max − V·Uout)·C1 / F − Iload min, the calculator's formula and factors"},
             {"Load current available at the smallest mains",
              w.F(d.c1.load_current_available) + " mA", "(Uc min − V·Uout)·C1 / F − Iz min"},
         },
         ""});

    const Bleeder& b = d.bleeder;
    sections.push_back(
        {"Bleeder across C1",
         {
             {"Resistors",
              std::to_string(b.count) + " × " + w.R(b.each_ohms) +
                  " in series = " + w.R(b.total_ohms),
              "largest E12 value per resistor with the chain ≤ 1 s / (C1·ln(" + w.F(peak) +
                  " V / 34 V)) = " + w.R(b.largest_ohms)},
             {"Voltage left 1 s after the plug is pulled at the peak", w.F(b.residual_volts) + " V",
              "at most 34 V (IEC 60335-1, 22.5)" +
                  (b.exempt ? "; C1 of " + w.F(kExemptMicrofarads) +
                                  " µF or less is exempt, the bleeder is fitted anyway"
                            : std::string())},
             {"Dissipation at the largest mains",
              w.F(b.watts) + " W, " + w.F(b.watts / b.count) + " W each",
              "Uc max² / R; each resistor " + w.F(kBleederPartWatts) +
                  " W, at most half of it used"},
             {"Voltage rating",
              w.F(kBleederPartVolts) + " V each, " + w.F(peak / b.count) +
                  " V across each at the peak",
              "the mains peak shared by the chain; one ordinary resistor takes " +
                  w.F(kBleederPartVolts) + " V"},
         },
         ""});

    const SurgeResistor& s = d.surge;
    sections.push_back(
        {"Series (surge) resistor",
         {
             {"Value", w.R(s.ohms),
              "smallest E12 value keeping the switch-on peak √2·Uc max / R within " +
                  w.F(kSwitchOnPeakLimitAmps) + " A, a third of a 1N4007's 30 A surge rating"},
             {"Switch-on peak current", w.F(s.switch_on_peak_amps) + " A",
              "at the mains peak into a discharged C1; C2, also discharged, takes it past the "
              "zener"},
             {"Dissipation", w.F(s.watts) + " W", "C1's RMS current² × R at the largest mains"},
             {"Rating", w.F(s.rated_watts) + " W",
              "the next standard rating at least twice the dissipation"},
             {"Switch-on pulse energy", w.F(s.pulse_joules) + " J",
              "½·C1·(√2·Uc max)²; choose a type rated for this pulse"},
             {"Type", "flameproof, fusible", "it opens instead of burning when a part fails short"},
         },
         ""});

    sections.push_back(
        {"Other parts",
         {
             {"Fuse", w.F(d.fuse.amps) + " A time-lag, " + w.F(d.fuse.rated_vac) + " VAC",
              "the next standard rating at least twice C1's RMS current; time-lag to pass the "
              "switch-on pulse"},
             {"Rectifier diodes",
              std::to_string(d.rectifier.count) + " × 1N4007 (1000 V, 1 A, 30 A surge)",
              std::string(d.scheme == RectifierScheme::Bridge ? "a bridge of four"
                                                              : "a series and a shunt diode") +
                  "; the reverse rating covers mains transients"},
             {"Diode stress",
              "reverse " + w.F(d.rectifier.steady_reverse_volts) + " V in steady state, " +
                  w.F(d.rectifier.average_ma_each) + " mA average each",
              "the whole current C1 delivers at the largest mains"},
             {"Zener", w.F(d.zener.volts, 6) + " V, " + w.F(d.zener.rated_watts) + " W",
              "its voltage is the output voltage"},
             {"Zener worst-case power", w.F(d.zener.worst_watts) + " W",
              "largest zener current with this C1 × Uout; the rating is the smallest of " +
                  w.List(kZenerPowers, "W") + " at least twice it"},
             {"C2, smoothing capacitor",
              w.F(d.c2.microfarads) + " µF, " + w.F(d.c2.rated_volts) + " V electrolytic",
              "smallest E6 value not below the calculated C2; smallest standard voltage at least " +
                  w.F(kSmoothingVoltageMargin) + " × Uout"},
         },
         ""});

    sections.push_back(
        {"Mains side",
         {
             {"C1's RMS current", w.F(d.mains.c1_rms_ma) + " mA", "2π·f·C1·Uc max"},
             {"Apparent power", w.F(d.mains.apparent_va) + " VA", "Uc max × C1's RMS current"},
             {"Real power lost with no load", w.F(d.mains.no_load_watts) + " W",
              "zener + bleeder + surge resistor at the largest mains"},
         },
         ""});
    return sections;
}

std::vector<Section> SimulationSections(const Report& report) {
    const Design& d = report.design;
    const Writer w(d.separator);
    std::vector<Section> sections;
    if (!report.simulation_run) {
        sections.push_back({"Simulation", {}, "Not run: the design has no parts."});
        return sections;
    }
    const Simulation& sim = report.simulation;
    if (sim.status != Simulation::Status::Done) {
        const std::string what = sim.status == Simulation::Status::Missing
                                     ? "Skipped: "
                                     : "The simulation gave no figures. ";
        sections.push_back({"Simulation (ngspice)", {}, what + sim.message});
        return sections;
    }
    const std::string models = "ngspice transient, " + w.F(kSimulatedSeconds) +
                               " s with C2 starting at Uout, steps of at most " +
                               w.F(kMaxStepSeconds * 1e6) + " µs, figures over the last " +
                               w.F(kMeasuredSeconds * kMainsHertz) +
                               " cycles; rectifier diodes of the 1N4007 kind; the zener a diode "
                               "with breakdown at Uout at " +
                               w.F(kZenerTestMilliamps) + " mA and " + w.F(kZenerSlopeOhms) +
                               " Ω slope resistance; the load a resistor Uout / I.";
    sections.push_back(CornerSection("Weak corner", sim.weak, d, d.c1.microfarads, w));
    sections.back().note = models;
    sections.push_back(CornerSection("Strong corner", sim.strong, d, d.c1.microfarads, w));
    sections.push_back(
        {"Switch-on at the mains peak",
         {{"Peak current", w.F(sim.switch_on_peak_amps) + " A",
           "hand estimate √2·Uc max / R: " + w.F(d.surge.switch_on_peak_amps) + " A"},
          {"Zener's largest current in the first " + w.F(kSimulatedSeconds) + " s",
           w.F(sim.switch_on_zener_peak_ma) + " mA",
           "C2, discharged, takes the surge until it reaches the zener voltage"}},
         ""});
    Section verdict = Checks("Does the design hold?", report.checks, w);
    verdict.note = AllHold(report.checks) ? "The design holds at both corners."
                                          : "The design does NOT hold with the parts above.";
    sections.push_back(verdict);
    if (report.suggestion) {
        const Suggestion& s = *report.suggestion;
        if (s.found) {
            Section found =
                Checks("Smallest standard values that hold, found by simulation", s.checks, w);
            found.rows.insert(
                found.rows.begin(),
                {{"C1",
                  w.F(s.design.c1.microfarads) + " µF X2 " + w.F(s.design.c1.rated_vac) + " VAC",
                  "E12, from the chosen value up"},
                 {"C2", w.F(s.design.c2.microfarads) + " µF " + w.F(s.design.c2.rated_volts) + " V",
                  "E6, from the chosen value up"},
                 {"Zener", w.F(s.design.zener.rated_watts) + " W", "rated again for this C1"}});
            found.note =
                "This stands beside the calculated results, which are unchanged. With these "
                "values, also re-choose the surge resistor, bleeder and fuse by the rules above "
                "(bleeder " +
                std::to_string(s.design.bleeder.count) + " × " + w.R(s.design.bleeder.each_ohms) +
                ", surge resistor " + w.R(s.design.surge.ohms) + " " +
                w.F(s.design.surge.rated_watts) + " W, fuse " + w.F(s.design.fuse.amps) + " A).";
            sections.push_back(found);
        } else {
            sections.push_back(
                {"Smallest standard values that hold", {}, "None found: " + s.message + "."});
        }
    }
    return sections;
}

}  // namespace zerval::design
