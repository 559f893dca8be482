// The design report: the parts, their ratings, the simulation at the worst
// corners and whether the design holds, as text, JSON or one HTML file.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "zerval/design/design.h"
#include "zerval/design/rules.h"
#include "zerval/report/conditions.h"
#include "zerval/report/yield.h"
#include "zerval/simulation/simulation.h"
#include "zerval/text/language.h"

namespace zerval::design {

// Standard values that hold at every condition, every run simulated again,
// found by changing as little as possible: a larger fuse while the pulses'
// melting I²t fails, a larger surge resistor while their peak or I²t does,
// C2 while a condition that C2 mends fails, then C1 while one that C1 mends
// fails. Stands beside the three results, never in their place.
struct Suggestion {
    bool found = false;
    std::string message;  // why none was found
    int simulations = 0;  // ngspice runs the search made
    Design design;        // the parts chosen again for the suggested values
    Simulation simulation;
    std::vector<Check> checks;
};

struct Report {
    Design design;
    // Empty when the design has no parts or the simulation was not asked for.
    std::optional<Simulation> simulation;
    // Every condition evaluated, once: those of the part rules always, the
    // simulated ones when the simulation ran to its end.
    std::vector<Check> checks;
    std::optional<Suggestion> suggestion;
    // Asked for with ReportOptions::yield_samples, after a simulation that
    // ran to its end.
    std::optional<YieldResult> yield;
    // The language it was built in, and in which its forms are rendered:
    // ReportOptions::language.
    std::string language;

    bool Simulated() const { return simulation && simulation->status == Simulation::Status::Done; }
};

struct ReportOptions {
    // Used by the overload that makes the design; a design already made
    // carries its own.
    WorstCase worst_case;
    SimulationOptions simulation;
    bool simulate = true;
    // At most this many further values are tried in the search.
    int search_steps = 16;
    // Samples of a yield run (0: none), and its seed.
    int yield_samples = 0;
    std::uint64_t yield_seed = rules::kDefaultYieldSeed;
    // Told the yield run's samples done as they are (see SamplesDone).
    SamplesDone yield_progress;
    // The report's words: "ru", "en", or "" for the language the environment
    // asks for (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The window's report is
    // always Russian: language = "ru". Figures keep the design's separator
    // and JSON keys stay as they are in every language. A design made
    // beforehand by MakeDesign holds its problems in the language in force
    // then: make it inside a LanguageScope of the same language.
    std::string language;
};

// The calculation exactly as the window runs it (its errors propagate), the
// parts, and the simulation.
Report BuildReport(const FieldTexts& texts, RectifierScheme scheme, char separator,
                   const ReportOptions& options);

// The same for a design already made, as the window makes it on its own
// thread before handing the simulation to another.
Report BuildReport(Design design, const ReportOptions& options);

// The report of a design without simulation, in `language` (as
// ReportOptions::language): what BuildReport gives when it is not to
// simulate, for a program that starts no process and should not carry the
// simulation's code (the page).
Report BuildReportWithoutSimulation(Design design, const std::string& language);

// The circuit the simulation runs for a design.
Circuit CircuitOf(const Design& design);

std::string RenderText(const Report& report);
std::string RenderJson(const Report& report);
// The text and HTML forms' content for a reader that lays it out itself (the
// page): {"notice", "title", "verdict", "holds", "schematic" (SVG, or "" for
// a design without parts), "sections": [{"title", "note", "rows": [{"label",
// "value", "rule", "holds": true, false or null}]}]}.
std::string RenderSectionsJson(const Report& report);

// RenderJson and RenderSectionsJson for a report built without simulation
// (BuildReportWithoutSimulation): the same bytes, from a program that does
// not carry the code that shows a simulation, a yield run or a search. A
// report that holds one is refused with std::logic_error.
std::string RenderJsonWithoutSimulation(const Report& report);
std::string RenderSectionsJsonWithoutSimulation(const Report& report);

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
