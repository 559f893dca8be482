// The design report: the parts, their ratings, the simulation and whether
// the design holds, as text, JSON or one HTML file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zerval/design/design.h"
#include "zerval/design/simulation.h"

namespace zerval::design {

// One condition the simulated design must meet.
struct Check {
    std::string key;   // stable: "zener_current", "ripple_weak", "ripple_strong", "zener_power"
    std::string what;  // in words
    bool holds = false;
    double value = 0;  // simulated
    double limit = 0;
    std::string unit;
    bool at_least = false;  // value must be >= limit (otherwise <=)
};

std::vector<Check> Verdict(const Design& design, const Simulation& simulation);
bool AllHold(const std::vector<Check>& checks);

// The smallest standard C1 and C2 that hold in simulation, found by stepping
// through the series from the chosen ones. Stands beside the three results,
// never in their place.
struct Suggestion {
    bool found = false;
    std::string message;  // why none was found
    Design design;        // the parts chosen again for the suggested values
    Simulation simulation;
    std::vector<Check> checks;
};

struct Report {
    Design design;
    bool simulation_run = false;  // false when the design has no parts
    Simulation simulation;
    std::vector<Check> checks;
    std::optional<Suggestion> suggestion;
};

struct ReportOptions {
    // Used by the overload that makes the design; a design already made
    // carries its own.
    WorstCase worst_case;
    SimulationOptions simulation;
    bool simulate = true;
    // At most this many further simulations look for values that hold.
    int search_steps = 16;
};

// The calculation exactly as the window runs it (its errors propagate), the
// parts, and the simulation.
Report BuildReport(const FieldTexts& texts, RectifierScheme scheme, char separator,
                   const ReportOptions& options);

// The same for a design already made, as the window makes it on its own
// thread before handing the simulation to another.
Report BuildReport(Design design, const ReportOptions& options);

std::string RenderText(const Report& report);
std::string RenderJson(const Report& report);

struct HtmlOptions {
    std::string gnuplot = "gnuplot";
    std::chrono::milliseconds time_limit{30000};
    // When set and it turns true, the running gnuplot is ended at once.
    const std::atomic<bool>* cancel = nullptr;
};
// One self-contained file: styles, schematic and plots inline, nothing
// fetched. Plots are gnuplot's SVG; without gnuplot the report says so.
std::string RenderHtml(const Report& report, const HtmlOptions& options);

}  // namespace zerval::design
