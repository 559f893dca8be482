// The report's content as titled tables of label, figure and rule, shared by
// the text and the HTML form so that both say the same.
#pragma once

#include <string>
#include <vector>

#include "zerval/design/report.h"

namespace zerval::design {

struct Row {
    std::string label;
    std::string value;
    std::string rule;  // the rule that chose the value, one line; may be empty
};

struct Section {
    std::string title;
    std::vector<Row> rows;
    std::string note;  // a paragraph under the table; may be empty
};

inline constexpr char kIsolationNotice[] =
    "DANGER: this circuit is not isolated from the mains. Every point of it, the output "
    "included, can carry the full mains voltage. Do not touch it while it is plugged in, "
    "build it into an insulated enclosure, and connect nothing to its output that a person "
    "can touch. Work on it only unplugged, and only after C1 has discharged.";

std::string SchemeName(RectifierScheme scheme);

// Inputs, the three results, the parts and the mains side.
std::vector<Section> DesignSections(const Design& design);

// The simulation's figures and the verdict; a single note when it did not run.
std::vector<Section> SimulationSections(const Report& report);

}  // namespace zerval::design
