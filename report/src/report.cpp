#include "zerval/report/report.h"

#include <algorithm>
#include <utility>

#include "zerval/design/rules.h"
#include "zerval/design/standard_values.h"
#include "zerval/design/zener_catalogue.h"
#include "zerval/text/format.h"
#include "zerval/text/quantity.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

ZenerModel ModelAt(const ZenerSeries& series, const ZenerPart& part, int offset) {
    return {part.volts * (1 + offset * series.tolerance), part.test_ma, part.slope_ohms};
}

// The failing verdict conditions that a part mends, in words.
std::string NamesOf(const std::vector<const Check*>& checks) {
    std::string names;
    for (const Check* check : checks) {
        names += (names.empty() ? "" : "; ") + std::string(Tr(check->label));
    }
    return names;
}

bool AnyMendedBy(const std::vector<const Check*>& failing, Mend part) {
    return std::any_of(failing.begin(), failing.end(),
                       [part](const Check* check) { return (check->mends & part) != 0; });
}

// How many times its limit the worst failing ripple is; 1 when no ripple
// fails.
double RippleExcess(const std::vector<const Check*>& failing) {
    double excess = 1;
    for (const Check* check : failing) {
        if (check->key.starts_with("ripple_") && check->limit > 0) {
            excess = std::max(excess, check->value / check->limit);
        }
    }
    return excess;
}

// The next value to try, changing one part: a larger fuse or surge resistor
// while the pulses ask it, C2 while the ripple fails, a zener of a larger
// series while its power or the output's window fails where neither
// capacitor mends it, C1 while the weak corner lacks current. C2 skips the
// values the ripple's bound rules out (rules::kRippleBoundShare). The fuse,
// the surge resistor and the zener's series are asked for only once the
// search has changed them, so that the rules choose them again for another
// C1. Nothing when none can help, with the reason.
struct Step {
    PartValues values;
    std::string stop;
};

bool RaisesOnly(const Check* check, Mend part) {
    return check->mends == (part | kMendLarger);
}

Step NextStep(const Design& design, const std::vector<Check>& checks, const PartValues& asked) {
    Step step{asked, ""};
    step.values.c1_microfarads = design.c1.microfarads;
    step.values.c2_microfarads = design.c2.microfarads;
    double& c1 = step.values.c1_microfarads;
    double& c2 = step.values.c2_microfarads;
    const char sep = design.separator;
    std::vector<const Check*> mendable, beyond;
    for (const Check* check : Failing(checks)) {
        ((check->mends & (kMendC1 | kMendC2 | kMendZener | kMendLarger)) != 0 ? mendable : beyond)
            .push_back(check);
    }
    if (mendable.empty()) {
        // What C1 and C2 mend holds; the rest needs another part or another
        // design, which the search does not choose.
        std::string stop;
        for (const Check* check : beyond) {
            const std::string parts = MendWords(check->mends);
            stop += (stop.empty() ? "" : "; ") +
                    (parts.empty() ? Fill(Tr("{1} fails, and no part the search changes mends it"),
                                          {Tr(check->label)})
                                   : Fill(Tr("{1} fails, which only another choice of {2} mends"),
                                          {Tr(check->label), parts}));
        }
        step.stop =
            Fill(Tr("with C1 = {1} and C2 = {2}, {3}"),
                 {Show({c1, units::kMicrofarad}, sep), Show({c2, units::kMicrofarad}, sep), stop});
        return step;
    }
    // The fuse first: the smallest listed rating sure to melt at no less
    // than the pulses ask.
    for (const Check* check : mendable) {
        if (!RaisesOnly(check, kMendFuse)) {
            continue;
        }
        const auto amps = FuseAmpsMelting(design, check->value);
        if (!amps || *amps <= design.fuse.amps) {
            step.stop =
                Fill(Tr("{1} fails: the pulses ask a fuse melting at {2} or more, more than any "
                        "listed fuse of its class is sure to"),
                     {Tr(check->label), Show({check->value, units::kAmpSquaredSecond}, sep)});
            return step;
        }
        step.values.fuse_amps = *amps;
        return step;
    }
    // Then the surge resistor, one E12 value up, for the pulses' peak and
    // I²t.
    for (const Check* check : mendable) {
        if (!RaisesOnly(check, kMendSurgeResistor)) {
            continue;
        }
        const auto ohms = NextAbove(design.surge.ohms, Series::E12);
        if (!ohms) {
            step.stop = Fill(Tr("{1} fails, and the E12 series ends at {2}"),
                             {Tr(check->label), Show({design.surge.ohms, units::kOhm}, sep)});
            return step;
        }
        step.values.surge_ohms = *ohms;
        return step;
    }
    // The ripple first: raising C1 only adds zener power and mains current.
    if (AnyMendedBy(mendable, kMendC2)) {
        auto next = NextAbove(c2, Series::E6);
        const double bound = c2 * RippleExcess(mendable) * rules::kRippleBoundShare;
        if (bound > rules::kLargestElectrolyticMicrofarads) {
            step.stop =
                Fill(Tr("{1} fails, and the ripple's bound asks C2 of at least {2}, "
                        "more than {3}, the largest practical electrolytic"),
                     {NamesOf(mendable), Show({bound, units::kMicrofarad}, sep),
                      Show({rules::kLargestElectrolyticMicrofarads, units::kMicrofarad}, sep)});
            return step;
        }
        if (next && bound > *next) {
            next = SmallestAtLeast(bound, Series::E6);
        }
        if (!next || *next > rules::kLargestElectrolyticMicrofarads) {
            step.stop = Fill(Tr("{1} still fails with C2 at {2}, the largest practical "
                                "electrolytic"),
                             {NamesOf(mendable), Show({c2, units::kMicrofarad}, sep)});
            return step;
        }
        c2 = *next;
        return step;
    }
    // Then a zener of a larger series, for what neither capacitor mends:
    // its power, and the output's window where only the zener moves it.
    for (const Check* check : mendable) {
        if ((check->mends & kMendZener) == 0 || (check->mends & (kMendC1 | kMendC2)) != 0) {
            continue;
        }
        const auto catalogue = ZenerCatalogue();
        const auto at = static_cast<std::size_t>(design.zener.series - catalogue.data());
        const auto larger = std::find_if(
            catalogue.begin() + static_cast<std::ptrdiff_t>(at) + 1, catalogue.end(),
            [&](const ZenerSeries& series) {
                return std::any_of(
                    series.parts.begin(), series.parts.end(),
                    [&](const ZenerPart& part) { return part.volts == design.zener.volts; });
            });
        if (larger == catalogue.end()) {
            if (!AnyMendedBy(mendable, kMendC1)) {
                step.stop = Fill(Tr("{1} fails, and {2} is the largest listed zener series of {3}"),
                                 {Tr(check->label), design.zener.series->name,
                                  Show({design.zener.volts, units::kVolt}, sep)});
                return step;
            }
            break;
        }
        step.values.zener_series_from = static_cast<std::size_t>(larger - catalogue.begin());
        return step;
    }
    const auto next = NextAbove(c1, Series::E12);
    if (!next) {
        step.stop =
            Fill(Tr("the E12 series ends at C1 = {1}"), {Show({c1, units::kMicrofarad}, sep)});
        return step;
    }
    if (*next > rules::kLargestFilmMicrofarads) {
        step.stop = Fill(Tr("C1 cannot grow beyond {1}, the largest film capacitor made"),
                         {Show({rules::kLargestFilmMicrofarads, units::kMicrofarad}, sep)});
        return step;
    }
    c1 = *next;
    return step;
}

Suggestion Search(const Report& report, const ReportOptions& options) {
    Suggestion suggestion;
    suggestion.design = report.design;
    suggestion.simulation = *report.simulation;
    suggestion.checks = report.checks;
    PartValues asked;
    for (int tried = 0; tried < options.search_steps; ++tried) {
        const Step step = NextStep(suggestion.design, suggestion.checks, asked);
        asked = step.values;
        if (!step.stop.empty()) {
            suggestion.message =
                Fill(Tr("{1} (values tried: {2})"), {step.stop, std::to_string(tried)});
            return suggestion;
        }
        Design next = report.design;
        next.problems.clear();
        ChooseParts(next, step.values);
        if (!next.Buildable()) {
            const char sep = report.design.separator;
            suggestion.message = Fill(
                Tr("with C1 = {1} and C2 = {2}: {3}"),
                {Show({step.values.c1_microfarads, units::kMicrofarad}, sep),
                 Show({step.values.c2_microfarads, units::kMicrofarad}, sep), next.problems[0]});
            return suggestion;
        }
        suggestion.design = std::move(next);
        // Every run again: a larger C1 or C2 changes the pulses, the faults
        // and the discharge as well as the corners.
        suggestion.simulation = Simulate(CircuitOf(suggestion.design), options.simulation);
        suggestion.simulations += suggestion.simulation.runs;
        if (suggestion.simulation.status != Simulation::Status::Done) {
            suggestion.message =
                Fill(Tr("the search stopped: {1}"), {suggestion.simulation.message});
            return suggestion;
        }
        suggestion.checks = EvaluateConditions(suggestion.design, &suggestion.simulation);
        if (AllHold(suggestion.checks)) {
            suggestion.found = true;
            return suggestion;
        }
    }
    suggestion.message =
        Fill(Tr("none of the {1} values tried holds"), {std::to_string(options.search_steps)});
    return suggestion;
}

}  // namespace

Circuit CircuitOf(const Design& design) {
    const SupplyInputs& in = design.inputs;
    const Zener& zener = design.zener;
    Circuit circuit;
    circuit.scheme = design.scheme;
    circuit.hertz = design.worst_case.mains_hertz;
    circuit.c2_microfarads = design.c2.microfarads;
    circuit.c2_smallest_microfarads = design.c2.smallest_microfarads;
    circuit.surge_ohms = design.surge.ohms;
    circuit.surge_lowest_ohms = design.surge.lowest_ohms;
    circuit.bleeder_ohms = design.bleeder.total_ohms;
    circuit.load_volts = zener.volts;
    circuit.weak = {in.MainsVoltageMin, design.c1.weak_microfarads, in.LoadCurrentMax,
                    ModelAt(*zener.series, *zener.part, +1)};
    circuit.strong = {in.MainsVoltageMax, design.c1.strong_microfarads, in.LoadCurrentMin,
                      ModelAt(*zener.series, *zener.part, -1)};
    circuit.backup_low = ModelAt(*design.backup.series, *design.backup.part, -1);
    circuit.backup_high = ModelAt(*design.backup.series, *design.backup.part, +1);
    circuit.backup_largest_volts = design.backup.largest_volts;
    circuit.permitted_ripple = in.RippleVoltage;
    circuit.window_low = design.output_low;
    circuit.zener_min_ma = in.ZenerCurrentMin;
    circuit.bleeder_worst_ohms = design.bleeder.total_ohms * (1 + rules::kResistorTolerance);
    circuit.surge_kilovolts = design.surge.line_surge_kilovolts;
    circuit.varistor_volts_at_1ma = design.varistor.volts_at_1ma;
    circuit.varistor_clamp_volts = design.varistor.clamp_volts;
    circuit.varistor_clamp_amps = rules::kVaristorClampAmps;
    return circuit;
}

Report BuildReport(const FieldTexts& texts, RectifierScheme scheme, char separator,
                   const ReportOptions& options) {
    const LanguageScope language(options.language);
    return BuildReport(MakeDesign(texts, scheme, separator, options.worst_case), options);
}

Report BuildReportWithoutSimulation(Design design, const std::string& language) {
    const LanguageScope scope(language);
    Report report;
    report.design = std::move(design);
    report.language = language;
    if (report.design.Buildable()) {
        report.checks = EvaluateConditions(report.design, nullptr);
    }
    return report;
}

Report BuildReport(Design design, const ReportOptions& options) {
    if (!options.simulate) {
        return BuildReportWithoutSimulation(std::move(design), options.language);
    }
    const LanguageScope language(options.language);
    Report report;
    report.design = std::move(design);
    report.language = options.language;
    if (!report.design.Buildable()) {
        return report;
    }
    report.simulation = Simulate(CircuitOf(report.design), options.simulation);
    report.checks = EvaluateConditions(report.design, &*report.simulation);
    if (report.Simulated() && !AllHold(report.checks)) {
        report.suggestion = Search(report, options);
    }
    if (report.Simulated() && options.yield_samples > 0) {
        report.yield =
            RunYield(report.design, *report.simulation, report.checks, options.yield_samples,
                     options.yield_seed, options.simulation, options.yield_progress);
    }
    return report;
}

}  // namespace zerval::design
