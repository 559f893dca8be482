#include "zerval/design/report.h"

#include <algorithm>
#include <utility>

#include "format.h"
#include "zerval/design/standard_values.h"

namespace zerval::design {
namespace {

Circuit CircuitOf(const Design& design) {
    Circuit circuit;
    circuit.scheme = design.scheme;
    circuit.c1_microfarads = design.c1.microfarads;
    circuit.c2_microfarads = design.c2.microfarads;
    circuit.surge_ohms = design.surge.ohms;
    circuit.bleeder_ohms = design.bleeder.total_ohms;
    circuit.zener_volts = design.inputs.OutputVoltage;
    circuit.mains_min_volts = design.inputs.MainsVoltageMin;
    circuit.load_max_ma = design.inputs.LoadCurrentMax;
    circuit.mains_max_volts = design.inputs.MainsVoltageMax;
    circuit.load_min_ma = design.inputs.LoadCurrentMin;
    return circuit;
}

const Check* Failing(const std::vector<Check>& checks, std::string_view prefix) {
    for (const Check& check : checks) {
        if (!check.holds && check.key.starts_with(prefix)) {
            return &check;
        }
    }
    return nullptr;
}

Suggestion Search(const Report& report, const ReportOptions& options) {
    Suggestion suggestion;
    suggestion.design = report.design;
    suggestion.simulation = report.simulation;
    suggestion.checks = report.checks;
    for (int step = 0; step < options.search_steps; ++step) {
        double c1 = suggestion.design.c1.microfarads;
        double c2 = suggestion.design.c2.microfarads;
        // Too much ripple needs a larger C2, which also keeps the zener
        // conducting between the pulses; too little zener current once the
        // ripple holds needs more current, a larger C1.
        if (Failing(suggestion.checks, "ripple")) {
            const auto next = NextAbove(c2, Series::E6);
            if (!next) {
                break;
            }
            c2 = *next;
        } else if (Failing(suggestion.checks, "zener_current")) {
            const auto next = NextAbove(c1, Series::E12);
            if (!next) {
                break;
            }
            c1 = *next;
        } else {
            suggestion.message =
                "the zener's power exceeds its rating; a larger C1 or C2 does not help";
            return suggestion;
        }
        Design next = report.design;
        next.problems.clear();
        ChooseParts(next, c1, c2);
        if (!next.Buildable()) {
            suggestion.message =
                "with C1 = " + Figure(c1, report.design.separator) + " µF: " + next.problems[0];
            return suggestion;
        }
        suggestion.design = next;
        suggestion.simulation = Simulate(CircuitOf(next), options.simulation);
        if (suggestion.simulation.status != Simulation::Status::Done) {
            suggestion.message = "the search stopped: " + suggestion.simulation.message;
            return suggestion;
        }
        suggestion.checks = Verdict(next, suggestion.simulation);
        if (AllHold(suggestion.checks)) {
            suggestion.found = true;
            return suggestion;
        }
    }
    suggestion.message = "no standard value within " + std::to_string(options.search_steps) +
                         " steps of the series holds";
    return suggestion;
}

}  // namespace

std::vector<Check> Verdict(const Design& design, const Simulation& simulation) {
    const double ripple = design.inputs.RippleVoltage;
    return {
        {"zener_current", "smallest zener current at the smallest mains and largest load",
         simulation.weak.zener_min_ma >= design.inputs.ZenerCurrentMin,
         simulation.weak.zener_min_ma, design.inputs.ZenerCurrentMin, "mA", true},
        {"ripple_weak", "ripple at the smallest mains and largest load",
         simulation.weak.ripple <= ripple, simulation.weak.ripple, ripple, "V", false},
        {"ripple_strong", "ripple at the largest mains and smallest load",
         simulation.strong.ripple <= ripple, simulation.strong.ripple, ripple, "V", false},
        {"zener_power", "zener power at the largest mains and smallest load",
         simulation.strong.zener_watts <= design.zener.rated_watts, simulation.strong.zener_watts,
         design.zener.rated_watts, "W", false},
    };
}

bool AllHold(const std::vector<Check>& checks) {
    return std::all_of(checks.begin(), checks.end(), [](const Check& c) { return c.holds; });
}

Report BuildReport(const FieldTexts& texts, RectifierScheme scheme, char separator,
                   const ReportOptions& options) {
    return BuildReport(MakeDesign(texts, scheme, separator, options.worst_case), options);
}

Report BuildReport(Design design, const ReportOptions& options) {
    Report report;
    report.design = std::move(design);
    if (!report.design.Buildable() || !options.simulate) {
        return report;
    }
    report.simulation_run = true;
    report.simulation = Simulate(CircuitOf(report.design), options.simulation);
    if (report.simulation.status != Simulation::Status::Done) {
        return report;
    }
    report.checks = Verdict(report.design, report.simulation);
    if (!AllHold(report.checks)) {
        report.suggestion = Search(report, options);
    }
    return report;
}

}  // namespace zerval::design
