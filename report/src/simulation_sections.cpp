// The report's sections from the simulation: the corners, the pulses, the
// faults, the verdict, the suggestion and the yield.
#include "sections.h"

#include "condition_rows.h"
#include "part_rules.h"
#include "writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>

#include "zerval/design/rules.h"
#include "zerval/text/format.h"
#include "zerval/text/quantity.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

std::string CornerTitle(const std::string& name, const Corner& corner, const Writer& w) {
    // The placeholders are numbered from 1 in the order of the list. A translation may move them
    // about in the sentence, but the list must keep its order.
    return Fill(
        Tr("{1}: mains {2}, load {3}, C1 {4}"),
        {name, w.Show(corner.mains_volts, units::kVolt), w.Show(corner.load_ma, units::kMilliamp),
         w.Show(corner.c1_microfarads, units::kMicrofarad)});
}

// No row made here sets holds: these are measured figures with their limits beside them, and
// passing is judged by the checks in the verdict. A caller that wants a condition adds it
// afterwards, as SimulationSections does for the disconnected load. The note is left empty for the
// caller as well.
Section CornerSection(const std::string& name, const Corner& corner, const Design& design,
                      const Writer& w) {
    Section section{SectionKind::Simulation, CornerTitle(name, corner, w), {}, ""};
    auto& rows = section.rows;
    rows.push_back(
        {Tr("Output voltage, mean"),
         w.Show(corner.out_mean, units::kVolt, 4),
         Fill(Tr("min {1}, max {2}; window {3}"),
              {w.Show(corner.out_min, units::kVolt, 4), w.Show(corner.out_max, units::kVolt, 4),
               w.Range(design.output_low, design.output_high, units::kVolt, 4)}),
         {}});
    rows.push_back({Tr("Ripple, peak to peak"),
                    w.Show(corner.ripple, units::kVolt),
                    Fill(Tr("permitted {1}"), {w.Show(design.inputs.RippleVoltage, units::kVolt)}),
                    {}});
    // The mean is the figure shown, while the instantaneous current may dip below ZenerCurrentMin
    // in part of a cycle. The rule column therefore gives the extremes and the share of the cycle
    // spent below the minimum.
    rows.push_back(
        {Tr("Zener current, mean over whole cycles"),
         w.Show(corner.zener_mean_ma, units::kMilliamp),
         Fill(Tr("for information: instantaneous min {1}, max {2}; below {3} for {4} of each "
                 "cycle"),
              {w.Show(corner.zener_min_ma, units::kMilliamp),
               w.Show(corner.zener_max_ma, units::kMilliamp),
               w.Show(design.inputs.ZenerCurrentMin, units::kMilliamp),
               w.Percent(corner.below_minimum_share)}),
         {}});
    // The limit is the rating already derated to the worst-case ambient, divided by kPowerMargin.
    // The words call that half the rating, so they and their translations are tied to the value of
    // the constant.
    rows.push_back({Tr("Zener power, mean"),
                    w.Show(corner.zener_watts, units::kWatt),
                    Fill(Tr("at most {1}, half its rating at {2}"),
                         {w.Show(design.zener.derated_watts / rules::kPowerMargin, units::kWatt),
                          w.Show(design.worst_case.ambient_celsius, units::kCelsius)}),
                    {}});
    rows.push_back({Tr("C1 current, RMS"), w.Show(corner.c1_rms_ma, units::kMilliamp), "", {}});
    rows.push_back(
        {Tr("C2 ripple current, RMS"), w.Show(corner.c2_rms_ma, units::kMilliamp), "", {}});
    // Both wordings take the same three arguments in the same order, and {2} is used twice: the
    // drift compares the mean output over the last kMeasuredCycles with the mean over as many
    // cycles before them. An unsettled corner still shows all its rows, and this one warns that
    // they are not final.
    rows.push_back(
        {Tr("Settled"),
         corner.settled ? Tr("yes") : Tr("NO"),
         Fill(corner.settled
                  ? Tr("simulated {1}; the mean output of the last {2} cycles moved {3} against "
                       "the {2} before")
                  : Tr("still drifting after {1}, the longest run: the mean output of the last "
                       "{2} cycles moved {3} against the {2} before; the figures are not final"),
              {w.Show(corner.simulated_seconds, units::kSecond),
               std::to_string(rules::kMeasuredCycles), w.Show(corner.drift_volts, units::kVolt)}),
         {}});
    return section;
}

// Serves reports with and without simulation figures: the load's voltage, the output short and the
// C1 short come from the design and its checks. It reads the chosen backup clamp's part without a
// test, so a caller must first have turned away a design that has no parts, as both callers here
// do.
Section FaultsSection(const Report& report, const Writer& w) {
    const Design& d = report.design;
    Section section{SectionKind::Parts, Tr("Faults"), {}, ""};
    const BackupClamp& b = d.backup;
    section.rows.push_back(
        {Tr("Voltage the load must withstand if the zener fails open"),
         w.Show(b.largest_volts, units::kVolt, 4),
         Fill(Tr("the backup clamp {1} at the top of its tolerance carrying C1's peak current; "
                 "the line current in this fault stays below C1's normal current, so no fuse "
                 "opens, and the backup clamp holds the output until the zener is replaced"),
              {b.part->part}),
         {}});
    // SimulationSections also comes here when the simulator was missing or gave no figures. The
    // dereference and the two rows that show simulated figures therefore stand behind this test.
    if (report.Simulated()) {
        const Simulation& sim = *report.simulation;
        section.rows.push_back(ConditionRow(
            Tr("C2 when the zener fails open"),
            Fill(Tr("at most {1} within {2}"), {w.Show(sim.zener_open_volts, units::kVolt, 4),
                                                w.Show(sim.zener_open_seconds, units::kSecond)}),
            Fill(
                Tr("simulated at the strong corner with the load disconnected and the backup "
                   "clamp in place; C2 is rated {1}, and keeps {2} × margin over it"),
                {w.Show(d.c2.rated_volts, units::kVolt), w.Figure(rules::kSmoothingVoltageMargin)}),
            FindCheck(report.checks, "zener_open")));
        // A fault is judged with its own margin, kFaultPowerMargin, and not with the kPowerMargin
        // of normal running. The words call the limit the rating itself, so they have to be
        // changed together with that constant.
        section.rows.push_back(ConditionRow(
            Tr("Backup clamp when the zener fails open"),
            Fill(Tr("{1}, mean"), {w.Show(sim.backup_watts, units::kWatt)}),
            Fill(Tr("simulated over the last {1} cycles; at most {2}, its rating at {3}"),
                 {std::to_string(rules::kMeasuredCycles),
                  w.Show(b.derated_watts / rules::kFaultPowerMargin, units::kWatt),
                  w.Show(d.worst_case.ambient_celsius, units::kCelsius)}),
            FindCheck(report.checks, "backup_power")));
    }
    section.rows.push_back({Tr("Output short"),
                            w.Show(d.faults.output_short_ma, units::kMilliamp),
                            Tr("C1 limits it to about its normal current: harmless"),
                            {}});
    // Looked up ahead of the row because it is used twice: its value is the multiple of the fuse's
    // rating named in the text, and the check itself decides whether the row holds. If the report
    // has no such check, the text shows 0 in place of the multiple.
    const Check* c1_short = FindCheck(report.checks, "c1_short_fuse");
    section.rows.push_back(ConditionRow(
        Tr("C1 fails short"), w.Show(d.fuse.c1_short_amps, units::kAmp),
        Fill(Tr("the full mains across the surge resistor: {1} × the fuse's rating; the fuse, or "
                "the fusible surge resistor, must open (a time-lag fuse opens within seconds at "
                "{2} ×)"),
             {w.Figure(c1_short != nullptr ? c1_short->value : 0), w.Figure(rules::kFuseOpensAt)}),
        c1_short));
    return section;
}

// The surge resistor as the pulses meet it, and the diodes' limit.
std::string SurgeLimit(const Design& d, const Writer& w) {
    // The lowest resistance is the one that counts, because it lets the largest current through.
    // The peak-current rows of switch-on, re-plug and line surge all append this sentence after
    // their own estimate, so the three state the same limit.
    return Fill(Tr("the surge resistor at the bottom of its tolerance, {1}; at most {2}, the "
                   "{3}'s surge rating"),
                {w.Resistance(d.surge.lowest_ohms), w.Show(rules::kDiodeSurgeAmps, units::kAmp),
                 rules::kDiodePart});
}

// A pulse's I²t in the diodes against its share of their rating: switch-on
// and re-plug alike.
Row PulseI2tRow(const SwitchOn& pulse, const Design& d, const Writer& w, const Check* check) {
    // The caller hands in the check because switch-on and re-plug are judged under different
    // names, "switch_on_i2t" and "replug_i2t". The line surge writes its own row, as its I²t is
    // not taken over a first half-cycle.
    return ConditionRow(Tr("I²t over the first half-cycle"),
                        w.Show(pulse.i2t, units::kAmpSquaredSecond),
                        Fill(Tr("at most {1}, 1/{2} of the diodes' rating"),
                             {w.Show(d.surge.i2t_limit, units::kAmpSquaredSecond),
                              w.Figure(rules::kSwitchOnI2tMargin)}),
                        check);
}

// The plug pulled at one mains peak and pushed back at the opposite one
// before the bleeder has discharged C1: the largest pulse the diodes, the
// surge resistor and the fuse see.
Section ReplugSection(const Report& report, const Writer& w) {
    // Reads the simulation without testing for it. The caller must have made sure that it is there
    // and that its run is done.
    const Design& d = report.design;
    // The fuse row turns the pulse into a demand on the part: the I²t is divided by the share of
    // its melting value a fuse withstands for the stated number of pulses. With a pulse of 0.3 A²s
    // and a share of 0.25, say, the fuse would need 1.2 A²s. That row is no condition; the
    // comparison with the chosen fuse is made in LineSurgeSection, over the largest of the pulses.
    const SwitchOn& re = report.simulation->replug;
    // For a highest mains of 253 V RMS this is about 358 V. C1 holds a charge of the opposite
    // sign, so its voltage adds to the mains, and the pulse voltage is given as
    // kReplugVoltageFactor times this peak.
    const double peak = std::numbers::sqrt2 * d.inputs.MainsVoltageMax;
    return {
        SectionKind::Simulation,
        Tr("Hot re-plug at the opposite peak"),
        {
            ConditionRow(Tr("Peak current"), w.Show(re.peak_amps, units::kAmp),
                         Fill(Tr("estimate {1} × √2·Umax / R: {2}"),
                              {w.Figure(rules::kReplugVoltageFactor),
                               w.Show(d.surge.replug_peak_amps, units::kAmp)}) +
                             "; " + SurgeLimit(d, w),
                         FindCheck(report.checks, "replug_peak")),
            PulseI2tRow(re, d, w, FindCheck(report.checks, "replug_i2t")),
            ConditionRow(
                Tr("Energy in the surge resistor"), w.Show(re.resistor_joules, units::kJoule),
                Fill(Tr("for information: its {1} rating passes {2} over {3} (IEC 60115-1); a "
                        "pulse of microseconds is judged only by the resistor's own single-pulse "
                        "rating in its datasheet, with the pulse voltage of {4}"),
                     {w.Show(d.surge.rated_watts, units::kWatt),
                      w.Show(d.surge.rated_watts * rules::kOverloadJoulesPerWatt, units::kJoule),
                      w.Show(2, units::kSecond),
                      w.Show(rules::kReplugVoltageFactor * peak, units::kVolt)}),
                FindCheck(report.checks, "replug_resistor_energy")),
            {Tr("Melting I²t the fuse needs"),
             w.Show(re.i2t / rules::kFusePulseShare, units::kAmpSquaredSecond),
             Fill(Tr("the pulse's {1} divided by {2}, the share of its melting I²t a fuse "
                     "withstands for {3} pulses (pulse-cycle withstand chart, {4})"),
                  {w.Show(re.i2t, units::kAmpSquaredSecond), w.Figure(rules::kFusePulseShare),
                   w.Count(rules::kFusePulsesSwitched), rules::kFusePulseShareSource}),
             {}},
        },
        Tr("Simulated over one cycle at the strong corner, C1 at plus tolerance charged to the "
           "opposite mains peak, C2 discharged.")};
}

// A line surge (IEC 61000-4-5): the diodes, the varistor and the fuse are
// judged; the surge resistor is stated against the single-pulse rating of
// the part bought, which the catalogue does not hold.
Section LineSurgeSection(const Report& report, const Writer& w) {
    // The bound on the peak current adds the surge voltage and the mains peak, since the two have
    // opposite polarity across C1 and the resistor, and divides by the lowest resistance. With 650
    // V of surge, 253 V RMS of mains and 100 Ω, that is (650 + 358) / 100, about 10.1 A. Like
    // ReplugSection, this needs a simulation that is done.
    const Design& d = report.design;
    // Two rows speak of the fuse's melting I²t. The first is what this surge alone asks, by
    // kFuseSurgeShare, which is a separate share from the re-plug's because the number of pulses
    // differs. The second takes the whole simulation through FuseMeltingNeeded, so that the fuse
    // is judged once against the largest demand. Constants held in amps, farads and seconds are
    // scaled to the unit shown at the call.
    const LineSurge& surge = report.simulation->line_surge;
    return {
        SectionKind::Simulation,
        Fill(Tr("Line surge of {1} (IEC 61000-4-5)"), {w.Show(surge.kilovolts, units::kKilovolt)}),
        {
            ConditionRow(Tr("Peak current"), w.Show(surge.diode_peak_amps, units::kAmp),
                         Fill(Tr("at most {1} by the bound the surge resistor is sized with"),
                              {w.Show((d.surge.line_surge_volts +
                                       std::numbers::sqrt2 * d.inputs.MainsVoltageMax) /
                                          d.surge.lowest_ohms,
                                      units::kAmp)}) +
                             "; " + SurgeLimit(d, w),
                         FindCheck(report.checks, "surge_peak")),
            ConditionRow(Tr("I²t in the diodes"), w.Show(surge.diode_i2t, units::kAmpSquaredSecond),
                         Fill(Tr("at most {1}, 1/{2} of the diodes' rating"),
                              {w.Show(d.surge.i2t_limit, units::kAmpSquaredSecond),
                               w.Figure(rules::kSwitchOnI2tMargin)}),
                         FindCheck(report.checks, "surge_i2t")),
            ConditionRow(
                Tr("Varistor's peak current"),
                Fill(Tr("{1}, up to {2} across it"),
                     {w.Show(surge.varistor_peak_amps, units::kAmp),
                      w.Show(surge.varistor_peak_volts, units::kVolt)}),
                Fill(Tr("{1} modelled by the power law through {2} at {3} and {4} at {5}, its "
                        "datasheet's figures; at most {6}, 1/{7} of its single 8/20 µs pulse "
                        "rating {8}: the test applies several pulses, and a train of surges "
                        "calls for its datasheet's derating curve"),
                     {d.varistor.part, w.Show(d.varistor.volts_at_1ma, units::kVolt),
                      w.Show(rules::kVaristorTestAmps * 1000, units::kMilliamp),
                      w.Show(d.varistor.clamp_volts, units::kVolt),
                      w.Show(rules::kVaristorClampAmps, units::kAmp),
                      w.Show(d.varistor.imax_amps / rules::kVaristorPulseMargin, units::kAmp),
                      w.Figure(rules::kVaristorPulseMargin),
                      w.Show(d.varistor.imax_amps, units::kAmp)}),
                FindCheck(report.checks, "surge_varistor_peak")),
            ConditionRow(
                Tr("Varistor's energy"), w.Show(surge.varistor_joules, units::kJoule),
                Fill(Tr("at most {1}, 1/{2} of its single 2 ms pulse rating {3}"),
                     {w.Show(d.varistor.wmax_joules / rules::kVaristorPulseMargin, units::kJoule),
                      w.Figure(rules::kVaristorPulseMargin),
                      w.Show(d.varistor.wmax_joules, units::kJoule)}),
                FindCheck(report.checks, "surge_varistor_energy")),
            {Tr("Surge resistor in the surge"),
             Fill(Tr("{1}, up to {2} across it"),
                  {w.Show(surge.resistor_joules, units::kJoule),
                   w.Show(surge.resistor_peak_volts, units::kVolt)}),
             Tr("for information: the resistor's single-pulse rating in its datasheet must "
                "cover this energy and this voltage for a pulse of tens of microseconds"),
             {}},
            {Tr("Melting I²t the fuse needs"),
             w.Show(surge.fuse_i2t / rules::kFuseSurgeShare, units::kAmpSquaredSecond),
             Fill(Tr("the pulse's {1} divided by {2}, the share of its melting I²t a fuse "
                     "withstands for {3} pulses (pulse-cycle withstand chart, {4})"),
                  {w.Show(surge.fuse_i2t, units::kAmpSquaredSecond),
                   w.Figure(rules::kFuseSurgeShare), w.Count(rules::kFuseSurgePulses),
                   rules::kFusePulseShareSource}),
             {}},
            ConditionRow(
                Tr("Fuse's melting I²t against the largest pulse"),
                w.Show(FuseMeltingNeeded(*report.simulation), units::kAmpSquaredSecond),
                Fill(Tr("the most that switching on, a re-plug or a line surge asks; a {1} fuse "
                        "of {2} melts at no less than {3}"),
                     {Tr(d.fuse.breaking_kind), w.Show(d.fuse.amps, units::kAmp),
                      w.Show(d.fuse.melting_i2t, units::kAmpSquaredSecond)}),
                FindCheck(report.checks, "fuse_pulse_i2t")),
        },
        Fill(Tr("The combination wave (1.2/50 µs open-circuit voltage, 8/20 µs short-circuit "
                "current, {1} effective impedance) coupled line to line through {2}, the mains "
                "fed through the decoupling network; at the strong corner's mains peak with "
                "the opposite polarity, C1 at plus tolerance, the surge resistor at the bottom "
                "of its tolerance, over {3}. The level is {4} for a plug-in appliance and {5} "
                "for fixed wiring."),
             {w.Show(rules::kSurgeGeneratorOhms, units::kOhm),
              w.Show(rules::kSurgeCouplingFarads * 1e6, units::kMicrofarad),
              w.Show(surge.simulated_seconds * 1000, units::kMillisecond),
              w.Show(rules::kPlugInSurgeKilovolts, units::kKilovolt),
              w.Show(rules::kFixedWiringSurgeKilovolts, units::kKilovolt)})};
}

// Makes one row from each check, in the order given. The verdict passes the report's checks and
// the suggestion passes those of the design it found, so both tables read alike; the kind keeps
// them apart for the code that lays them out.
Section ChecksSection(SectionKind kind, std::string title, const std::vector<Check>& checks,
                      const Writer& w) {
    Section section{kind, std::move(title), {}, ""};
    for (const Check& check : checks) {
        const Unit unit{check.unit};
        // A failing check says by how much it misses. The words carry the direction, so the
        // difference is shown without a sign: 4.7 V against at least 5 V is short by 0.3 V, and
        // 5.3 V against at most 5 V is over by 0.3 V.
        std::string rule =
            check.holds ? Holds(true)
                        : Fill(check.at_least ? Tr("{1}: short by {2}") : Tr("{1}: over by {2}"),
                               {Holds(false), w.Show(std::abs(check.value - check.limit), unit)});
        // A check outside the verdict has its whole sentence wrapped as information, a miss
        // included, and names no part to change. The hint about which choice mends it is added to
        // a failing verdict check, unless nothing mends it.
        if (!check.verdict) {
            rule = Fill(Tr("for information, not part of the verdict: {1}"), {rule});
        } else if (!check.holds && check.mends != kMendNothing) {
            rule += "; " + Fill(Tr("mended by another choice of {1}"), {MendWords(check.mends)});
        }
        // The value cell puts the comparison as a question and the rule cell answers it. For a
        // check outside the verdict, holds stays unset even when it fails, so that the row is not
        // taken for a failed condition.
        section.rows.push_back({Tr(check.label),
                                w.Show(check.value, unit) + (check.at_least ? " ≥ " : " ≤ ") +
                                    w.Show(check.limit, unit) + "?",
                                std::move(rule),
                                check.verdict ? std::optional<bool>(check.holds) : std::nullopt});
    }
    return section;
}

// Also used when nothing was simulated. The table then shows whatever checks the report has, and
// VerdictLine in the note says that the outcome is not known.
Section VerdictSection(const Report& report, const Writer& w) {
    Section verdict =
        ChecksSection(SectionKind::Verdict, Tr("Does the design hold?"), report.checks, w);
    verdict.note = VerdictLine(report);
    // Where the output leaves the window asked for, the tolerance these
    // parts do keep, so that the engineer can judge whether it will do.
    const Design& d = report.design;
    // Empty when there is no reached tolerance to speak of. The factor just above 1 keeps a
    // tolerance that equals the one asked for, apart from rounding in the last digits, from
    // bringing up the extra sentence.
    const auto reached = ReachedOutputTolerance(d, report.checks);
    if (reached && *reached > d.worst_case.output_tolerance * (1 + 1e-9)) {
        // The second tolerance is rounded up to a whole percent, as rounding down would name one
        // at which the output conditions still fail: 0.0612 becomes 7 %. The small amount taken
        // off first stops floating-point noise from adding a percent: 0.07 × 100 comes out a trace
        // above 7 and would otherwise become 8 %.
        verdict.note +=
            " " + Fill(Tr("With these parts every run's output, with the zener's shift over "
                          "temperature, lies within {1} of the {2} asked for: the output "
                          "conditions hold from an output tolerance of {3}."),
                       {w.PlusMinus(*reached), w.Show(d.inputs.OutputVoltage, units::kVolt, 6),
                        w.PlusMinus(std::ceil(*reached * 100 - 1e-9) / 100)});
    }
    return verdict;
}

// Needs report.suggestion to be set, which the caller tests. Gives one section in either case: a
// bare note when the search found nothing, or a table of the raised parts followed by the checks
// of the design found.
std::vector<Section> SuggestionSections(const Report& report, const Writer& w) {
    const Design& d = report.design;
    const Suggestion& s = *report.suggestion;
    // The design and the checks of the suggestion are not read on this path. The search's own
    // message gives the reason, and the count shows how much was tried.
    if (!s.found) {
        return {{SectionKind::Suggestion,
                 Tr("Standard values that hold"),
                 {},
                 Fill(Tr("None found: {1}. Simulations run: {2}."),
                      {s.message, std::to_string(s.simulations)})}};
    }
    // From here on n is the design found by the search and d is the calculated one. Values shown
    // as new come from n, and the ones they are raised from come from d.
    const Design& n = s.design;
    Section found = ChecksSection(
        SectionKind::Suggestion, Tr("Standard values that hold, found by simulation"), s.checks, w);
    // Gathered apart from the checks, because these rows are to stand above them. Each of the
    // tests that follow adds a row when its part differs between the two designs.
    std::vector<Row> parts;
    // The comparison is exact, so any difference in the value brings up the row. The words say
    // raised, here and for the fuse, the surge resistor and C1, and they fit only as long as the
    // search moves these values upward.
    if (n.c2.microfarads != d.c2.microfarads) {
        parts.push_back({"C2",
                         Fill(Tr("{1}, {2}"), {w.Show(n.c2.microfarads, units::kMicrofarad),
                                               w.Show(n.c2.rated_volts, units::kVolt)}),
                         Fill(Tr("E6, raised from {1} for the ripple"),
                              {w.Show(d.c2.microfarads, units::kMicrofarad)}),
                         {}});
    }
    // The melting I²t shown is that of the new fuse, not the demand of the pulses. It has to be at
    // least as large as that demand, which the checks below the parts judge.
    if (n.fuse.amps != d.fuse.amps) {
        parts.push_back({Tr("Fuse"),
                         w.Show(n.fuse.amps, units::kAmp),
                         Fill(Tr("raised from {1}, so that it melts at no less than {2}, what the "
                                 "pulses ask"),
                              {w.Show(d.fuse.amps, units::kAmp),
                               w.Show(n.fuse.melting_i2t, units::kAmpSquaredSecond)}),
                         {}});
    }
    // A larger resistance lowers the current of each pulse, and with it the peak and the I²t
    // together.
    if (n.surge.ohms != d.surge.ohms) {
        parts.push_back({Tr("Surge resistor"),
                         Fill(Tr("{1}, {2}"), {w.Resistance(n.surge.ohms),
                                               w.Show(n.surge.rated_watts, units::kWatt)}),
                         Fill(Tr("E12, raised from {1} for the pulses' peak current and I²t"),
                              {w.Resistance(d.surge.ohms)}),
                         {}});
    }
    // The series is compared and not the part's name. A zener that changes within its series gets
    // no row here, though its name still appears among the parts chosen again.
    if (n.zener.series != d.zener.series) {
        parts.push_back(
            {Tr("Zener"),
             Fill(Tr("{1}, {2}"), {n.zener.part->part, w.Show(n.zener.rated_watts, units::kWatt)}),
             Fill(Tr("a larger series than the {1} {2}: its power or the output's window "
                     "fails where neither capacitor mends it"),
                  {d.zener.part->part, w.Show(d.zener.rated_watts, units::kWatt)}),
             {}});
    }
    if (n.c1.microfarads != d.c1.microfarads) {
        parts.push_back({"C1",
                         Fill(Tr("{1}, class {2} {3}"),
                              {w.Show(n.c1.microfarads, units::kMicrofarad), n.c1.safety_class,
                               w.Show(n.c1.rated_vac, units::kVoltAc)}),
                         Fill(Tr("E12, raised from {1} for the zener current"),
                              {w.Show(d.c1.microfarads, units::kMicrofarad)}),
                         {}});
    }
    // Added whatever has changed, since the parts that depend on the raised ones are selected
    // anew. The backup clamp stands second in the sentence but is numbered {8} and {9}, so its two
    // arguments must stay at the end of the list.
    parts.push_back(
        {Tr("Parts chosen again"),
         Fill(Tr("zener {1} {2}; backup clamp {8} {9}; bleeder {3} × {4}; surge resistor {5} "
                 "{6}; fuse {7}"),
              {n.zener.part->part, w.Show(n.zener.rated_watts, units::kWatt),
               std::to_string(n.bleeder.count), w.Resistance(n.bleeder.each_ohms),
               w.Resistance(n.surge.ohms), w.Show(n.surge.rated_watts, units::kWatt),
               w.Show(n.fuse.amps, units::kAmp), n.backup.part->part,
               w.Show(n.backup.rated_watts, units::kWatt)}),
         Tr("by the same rules as above"),
         {}});
    // Puts the parts before the checks that ChecksSection has already filled in, so that the
    // reader sees what was changed before how it was judged.
    found.rows.insert(found.rows.begin(), parts.begin(), parts.end());
    found.note = Fill(Tr("This stands beside the calculated results, which are unchanged. "
                         "Simulations run: {1}."),
                      {std::to_string(s.simulations)});
    return {found};
}

// The words are only marked for translation here, and the caller passes them through Tr when the
// language is in force. The switch has no default, so a compiler that warns about unhandled
// enumerators can point out a spread added later. The empty string is reached by a value outside
// those listed.
const char* SpreadWords(rules::Spread spread) {
    switch (spread) {
        case rules::Spread::Uniform:
            return TrLater("uniform over its tolerance or range");
        case rules::Spread::NormalAt3Sigma:
            return TrLater("normal, its tolerance at 3 σ, cut off there");
        case rules::Spread::UniformLoss:
            return TrLater("uniform from none to the stated loss");
    }
    return "";
}

// Fixes the precision of a yield share in one place, so that the table and the sentence from
// YieldLine print the same figure for the same run.
std::string Percentage(const Writer& w, double share) {
    return w.Percent(share, 4);
}

// A run that is not done gives a section with a note and no rows. Otherwise the rows go from what
// was drawn, to the yield, to each condition, to the sensitivities, and the note then compares the
// samples with the worst-case corners.
Section YieldSection(const YieldResult& y, const Writer& w) {
    Section section{SectionKind::Simulation, Tr("Yield (Monte Carlo)"), {}, ""};
    if (!y.Done()) {
        section.note = Fill(Tr("The yield run gave no figures: {1}"), {y.message});
        return section;
    }
    section.rows.push_back(
        {Tr("Samples"),
         Fill(Tr("{1}, seed {2}"), {std::to_string(y.samples), std::to_string(y.seed)}),
         Tr("the same seed repeats the run exactly"),
         {}});
    // The table of drawn quantities is the same one the sensitivities index further down, so the
    // names agree in both places.
    for (const rules::DrawnQuantity& q : rules::kDrawnQuantities) {
        section.rows.push_back(
            {Tr(q.name), Tr(SpreadWords(q.spread)), DrawnSource(q, w.Separator()), {}});
    }
    // The row counts as holding only when no sample fails. A run with 999 of 1000 passing is shown
    // as a condition that does not hold, with the interval beside it to judge by.
    section.rows.push_back(
        {Tr("Yield"),
         Fill(Tr("{1} ({2} of {3})"),
              {Percentage(w, y.Share()), std::to_string(y.passing), std::to_string(y.samples)}),
         Fill(Tr("95 % confidence interval (Wilson): {1} … {2}"),
              {Percentage(w, y.interval.low), Percentage(w, y.interval.high)}),
         y.passing == y.samples});
    // The count of failures is given twice: as a number that picks the singular or plural form,
    // and as text that fills the placeholder. A single failing sample is enough for the row not to
    // hold.
    for (const YieldCondition& c : y.per_sample) {
        section.rows.push_back({Tr(c.label),
                                Fill(TrPlural("{1} sample fails", "{1} samples fail",
                                              static_cast<unsigned long>(c.failing)),
                                     {std::to_string(c.failing)}),
                                Fill(c.at_least ? Tr("judged in every sample: at least {1}")
                                                : Tr("judged in every sample: at most {1}"),
                                     {w.Show(c.limit, Unit{c.unit}, 4)}),
                                c.failing == 0});
    }
    // These conditions come out the same in every sample, so one that fails brings down all of
    // them. The row then adds passing_varying, the samples that pass the varying conditions alone:
    // these may be 940 of 1000 even though no sample passes everything.
    std::string once_failing;
    for (const char* label : y.once_failing_labels) {
        once_failing += (once_failing.empty() ? "" : "; ") + std::string(Tr(label));
    }
    section.rows.push_back(
        {Tr("Conditions that do not vary with the draw"),
         Fill(Tr("{1}, judged once, at the corners"), {std::to_string(y.once.size())}),
         once_failing.empty()
             ? Tr("all hold")
             : Fill(Tr("failing, and so failing in every sample: {1}; the conditions judged in "
                       "every sample hold in {2} of {3}"),
                    {once_failing, std::to_string(y.passing_varying), std::to_string(y.samples)}),
         once_failing.empty()});
    // The quantity is an index into kDrawnQuantities, so the order of that table is part of its
    // meaning. The sign is written as a true minus before the absolute value: a correlation of
    // −0.62 is the minus followed by 0.62, and zero has no sign.
    for (const Sensitivity& s : y.sensitivity) {
        section.rows.push_back(
            {Fill(Tr("Sensitivity: {1}"), {Tr(rules::kDrawnQuantities[s.quantity].name)}),
             (s.correlation < 0 ? "−" : "") + w.Figure(std::abs(s.correlation), 2),
             Tr("rank correlation (Spearman) with the deciding margin"),
             {}});
    }
    // A failing corner is dealt with first, whatever the samples show. The comparison uses
    // passing_varying and not passing, because a failing condition judged once would bring passing
    // to nothing although the corners and the samples agree on all that varies.
    section.note =
        !y.corners_hold
            ? Tr("The worst-case corners fail a condition judged in every sample; the samples "
                 "show how many built supplies fail it too.")
        : y.passing_varying == y.samples
            ? Tr("The worst-case corners hold and so does every sample: the two methods agree.")
            : Tr("The worst-case corners hold, but some samples fail: the two methods disagree, "
                 "and the samples are the better guide.");
    // From here on sentences are appended, so the assignment above must stay first. The warning
    // about drifting samples appears only when there are some.
    if (y.unsettled > 0) {
        section.note +=
            " " + Fill(TrPlural("{1} sample still drifted after {2} cycles; its figures may "
                                "differ from a fully settled run.",
                                "{1} samples still drifted after {2} cycles; their figures may "
                                "differ from fully settled runs.",
                                static_cast<unsigned long>(y.unsettled)),
                       {std::to_string(y.unsettled), std::to_string(rules::kLongestRunCycles)});
    }
    section.note += " " + Fill(Tr("Each sample starts from the nominal design's settled state and "
                                  "runs {1} cycles, lengthened while its output drifts."),
                               {std::to_string(rules::kYieldFirstCycles)});
    // The singular form has no placeholder and leaves the argument unused; it is taken when the
    // figures cover a single cycle.
    section.note += " " + Fill(TrPlural("Its figures are taken over the last cycle.",
                                        "Its figures are taken over the last {1} cycles.",
                                        static_cast<unsigned long>(rules::kYieldMeasuredCycles)),
                               {std::to_string(rules::kYieldMeasuredCycles)});
    return section;
}

}  // namespace

// A run that was made but gave no figures also yields an empty line; its message is shown in the
// note from YieldSection. Callers can therefore print the line whenever it is not empty, without
// looking at the yield themselves.
std::string YieldLine(const Report& report) {
    if (!report.yield || !report.yield->Done()) {
        return "";
    }
    const YieldResult& y = *report.yield;
    const Writer w(report.design.separator);
    return Fill(Tr("Yield: {1} of {2} samples, 95 % confidence interval {3} … {4}, seed {5}."),
                {Percentage(w, y.Share()), std::to_string(y.samples), Percentage(w, y.interval.low),
                 Percentage(w, y.interval.high), std::to_string(y.seed)});
}

// Tests whether the members are set and not whether the run succeeded, so a skipped or failed
// simulation is refused as well: its message would be lost too. The test belongs to the entry
// points that leave a simulation out. SimulationSections hands reports on to
// SectionsWithoutSimulation without it.
void RequireNotSimulated(const Report& report) {
    if (report.simulation || report.yield || report.suggestion) {
        throw std::logic_error(
            "a simulated report rendered by a form that leaves the simulation out");
    }
}

// The order of the tests decides what is shown. A design that needs a shunt regulator gets a note
// and the verdict, one without parts gets the note alone, and any other gets the faults, a note
// that no simulation was asked for, and the verdict. FaultsSection reads the chosen parts, so it
// must stay behind both tests.
std::vector<Section> SectionsWithoutSimulation(const Report& report) {
    const Design& d = report.design;
    const Writer w(d.separator);
    if (d.needs_shunt_regulator) {
        return {{SectionKind::Simulation,
                 Tr("Simulation"),
                 {},
                 Tr("Not run: the shunt regulator that holds the output is not designed here.")},
                VerdictSection(report, w)};
    }
    if (!d.Buildable()) {
        return {{SectionKind::Simulation,
                 Tr("Simulation"),
                 {},
                 Tr("Not run: the design has no parts.")}};
    }
    return {FaultsSection(report, w),
            {SectionKind::Simulation, Tr("Simulation"), {}, Tr("Not asked for.")},
            VerdictSection(report, w)};
}

// The first test sends off any design that cannot be simulated, even if the report holds a
// simulation, and any report that holds none. Past it the simulation can be dereferenced, and past
// the test of its status the figures can be shown.
std::vector<Section> SimulationSections(const Report& report) {
    const Design& d = report.design;
    const Writer w(d.separator);
    if (d.needs_shunt_regulator || !d.Buildable() || !report.simulation) {
        return SectionsWithoutSimulation(report);
    }
    const Simulation& sim = *report.simulation;
    // The run has no figures, so the sections that show them are left out, while the faults known
    // from the design and the verdict remain. A missing simulator is worded as skipped and any
    // other status as a failure, each followed by the simulation's own message.
    if (sim.status != Simulation::Status::Done) {
        return {
            FaultsSection(report, w),
            {SectionKind::Simulation,
             Tr("Simulation (ngspice)"),
             {},
             (sim.status == Simulation::Status::Missing ? Tr("Skipped: ")
                                                        : Tr("The simulation gave no figures. ")) +
                 sim.message},
            VerdictSection(report, w)};
    }
    std::vector<Section> sections;
    Section weak = CornerSection(Tr("Weak corner"), sim.weak, d, w);
    // The conditions that apply to all the runs are stated once, under the first corner, and are
    // not repeated under the others. A change in the order of the sections should keep this note
    // with whichever comes first.
    weak.note =
        Fill(TrPlural("ngspice transient simulation: {1} run, a separate process.",
                      "ngspice transient simulation: {1} runs, each a separate process.",
                      static_cast<unsigned long>(sim.runs)),
             {std::to_string(sim.runs)}) +
        " " +
        Fill(Tr("Steps of at most 1/{1} of a cycle, C2 starting at the zener voltage, figures "
                "over the last {2} cycles, runs lengthened from {3} up to {4} cycles until the "
                "output settles. Rectifier diodes of the {5} kind; the zener modelled from its "
                "datasheet at the edge of its tolerance that is worse for the corner; the load a "
                "resistor Uz / I."),
             {w.Figure(rules::kStepsPerCycle), std::to_string(rules::kMeasuredCycles),
              std::to_string(rules::kFirstRunCycles), std::to_string(rules::kLongestRunCycles),
              rules::kDiodePart});
    sections.push_back(std::move(weak));
    // CornerTitle gives the mains, the load and C1 but not C2, so the reduced C2 of this run is
    // put into the name.
    sections.push_back(
        CornerSection(Fill(Tr("Weak corner, C2 at its smallest ({1})"),
                           {w.Show(sim.weak_small_c2.c2_microfarads, units::kMicrofarad)}),
                      sim.weak_small_c2, d, w));
    sections.push_back(CornerSection(Tr("Strong corner"), sim.strong, d, w));
    sections.push_back(
        CornerSection(Fill(Tr("Strong corner, C2 at its smallest ({1})"),
                           {w.Show(sim.strong_small_c2.c2_microfarads, units::kMicrofarad)}),
                      sim.strong_small_c2, d, w));
    // The zener takes the current the load no longer draws, so this corner gets a condition of its
    // own. It shows the same mean power as the row CornerSection made, this time tied to the
    // "zener_power_no_load" check, so that it is marked as holding or not.
    Section no_load = CornerSection(Tr("Strong corner, load disconnected"), sim.no_load, d, w);
    no_load.rows.push_back(ConditionRow(
        Tr("The zener survives"), w.Show(sim.no_load.zener_watts, units::kWatt),
        Fill(Tr("at most {1}, half its rating at {2}: otherwise the load must never be "
                "disconnected"),
             {w.Show(d.zener.derated_watts / rules::kPowerMargin, units::kWatt),
              w.Show(d.worst_case.ambient_celsius, units::kCelsius)}),
        FindCheck(report.checks, "zener_power_no_load")));
    sections.push_back(std::move(no_load));
    const SwitchOn& on = sim.switch_on;
    // A negative settle_ms means that the output did not reach its window during the run, and the
    // row then gives the simulated time as a lower bound. Zero counts as reached. Neither this row
    // nor the one on the largest zener current is a condition.
    sections.push_back(
        {SectionKind::Simulation,
         Tr("Switch-on at the mains peak"),
         {
             ConditionRow(Tr("Peak current"), w.Show(on.peak_amps, units::kAmp),
                          Fill(Tr("estimate √2·Umax / R: {1}"),
                               {w.Show(d.surge.switch_on_peak_amps, units::kAmp)}) +
                              "; " + SurgeLimit(d, w),
                          FindCheck(report.checks, "switch_on_peak")),
             PulseI2tRow(on, d, w, FindCheck(report.checks, "switch_on_i2t")),
             {Tr("Time until the output is within its window"),
              on.settle_ms >= 0
                  ? w.Show(on.settle_ms, units::kMillisecond)
                  : Fill(Tr("not within {1}"), {w.Show(on.simulated_seconds, units::kSecond)}),
              Fill(Tr("the output reaches {1}"), {w.Show(d.output_low, units::kVolt, 4)}),
              {}},
             {Tr("Largest zener current after switch-on"),
              w.Show(on.zener_peak_ma, units::kMilliamp),
              Fill(Tr("over the {1} simulated"), {w.Show(on.simulated_seconds, units::kSecond)}),
              {}},
         },
         ""});
    // Both of these dereference report.simulation untested and rely on the checks made at the top
    // of this method.
    sections.push_back(ReplugSection(report, w));
    sections.push_back(LineSurgeSection(report, w));
    // Plus tolerance on both is the slowest discharge, since the time constant is resistance times
    // capacitance: with 5 % on the chain and 10 % on C1 it is 1.05 × 1.10, about 1.16 times the
    // nominal one, and more voltage is left at the same moment.
    sections.push_back(
        {SectionKind::Simulation,
         Tr("Bleeder in simulation"),
         {ConditionRow(Fill(Tr("Voltage left {1} after the plug is pulled at the peak"),
                            {w.Show(rules::kDischargeSeconds, units::kSecond)}),
                       w.Show(sim.bleeder_residual_volts, units::kVolt),
                       Fill(Tr("C1 and the chain at plus tolerance; at most {1}"),
                            {w.Show(rules::kResidualVolts, units::kVolt)}),
                       FindCheck(report.checks, "bleeder_residual_simulated"))},
         ""});
    // The faults and the verdict follow the runs they draw on. The yield and the suggestion come
    // last, each only if the report holds one, so the verdict above them concerns the calculated
    // design and not the suggested one.
    sections.push_back(FaultsSection(report, w));
    sections.push_back(VerdictSection(report, w));
    if (report.yield) {
        sections.push_back(YieldSection(*report.yield, w));
    }
    if (report.suggestion) {
        // The returned vector lives until the loop ends, so its sections can be moved out instead
        // of copied.
        for (Section& section : SuggestionSections(report, w)) {
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

}  // namespace zerval::design
