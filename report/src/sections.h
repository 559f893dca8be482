// The report's content as titled tables of label, figure and rule, shared by
// the text and the HTML form so that both say the same. What a section is
// and whether a row holds are part of the model, never read back from words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zerval/report/report.h"

namespace zerval::design {

struct Row {
    std::string label;
    std::string value;
    std::string rule;           // the rule that chose the value, one line; may be empty
    std::optional<bool> holds;  // set on a row that is a condition
};

enum class SectionKind {
    Inputs,
    Results,   // the calculator's three results, unchanged
    Parts,     // a part and its ratings
    Problems,  // why no parts can be chosen
    Simulation,
    Verdict,
    Suggestion,
};

struct Section {
    SectionKind kind;
    std::string title;
    std::vector<Row> rows;
    std::string note;  // a paragraph under the table; may be empty
};

// The notice that stands first in every form of the report.
std::string IsolationNotice();

std::string SchemeName(RectifierScheme scheme);

// The report's title line.
std::string ReportTitle(const Design& design);

// The verdict in one sentence: that the design holds, that it does not and
// which conditions fail, or that it is not known without the simulation.
std::string VerdictLine(const Report& report);

// The yield in one sentence; empty when no yield run was made.
std::string YieldLine(const Report& report);

// The failing verdict conditions' names, separated by semicolons.
std::string FailingNames(const std::vector<Check>& checks);

// Inputs, the three results, the parts and the mains side.
std::vector<Section> DesignSections(const Report& report);

// The simulation's figures and the verdict; a single note when it did not run.
std::vector<Section> SimulationSections(const Report& report);

// What SimulationSections gives for a report that holds no simulation,
// without the code that shows one: for the forms of a report built without
// simulation (BuildReportWithoutSimulation).
std::vector<Section> SectionsWithoutSimulation(const Report& report);

// Those forms would leave a simulation, a yield run or a search out: a report
// that holds one is refused (std::logic_error), never shown without it.
void RequireNotSimulated(const Report& report);

}  // namespace zerval::design
