/*
 * Turns a report into one JSON string: notice, title, verdict, drawing and a flat list of
 * sections. The design's sections come first, then those the entry point passes in, which is all
 * that differs between the two. Each entry point sets the report's language for the length of its
 * call before any text is made, so the scope must stand ahead of the section builders.
 */
#include <nlohmann/json.hpp>

#include "schematic.h"
#include "sections.h"
#include "zerval/report/report.h"
#include "zerval/text/format.h"

namespace zerval::design {
namespace {

using nlohmann::json;

json SectionJson(const Section& section) {
    json rows = json::array();
    for (const Row& row : section.rows) {
        json cells = {{"label", Typeset(row.label)},
                      {"value", Typeset(row.value)},
                      {"rule", Typeset(row.rule)}};
        // Null marks a row that is no condition, so a reader must tell it from false, a condition
        // that fails.
        cells["holds"] = row.holds ? json(*row.holds) : json(nullptr);
        rows.push_back(std::move(cells));
    }
    return {{"title", Typeset(section.title)},
            {"rows", std::move(rows)},
            {"note", Typeset(section.note)}};
}

// In the language in force.
std::string SectionsJson(const Report& report, const std::vector<Section>& simulation_sections) {
    const Design& d = report.design;
    json sections = json::array();
    for (const Section& section : DesignSections(report)) {
        sections.push_back(SectionJson(section));
    }
    for (const Section& section : simulation_sections) {
        sections.push_back(SectionJson(section));
    }
    // Without a simulation "holds" is false too; the verdict sentence tells not known from failed.
    return json{{"notice", IsolationNotice()},
                {"title", ReportTitle(d)},
                {"verdict", Typeset(VerdictLine(report))},
                {"holds", report.Simulated() && AllHold(report.checks)},
                {"schematic", d.Buildable() ? SchematicSvg(d) : std::string()},
                {"sections", std::move(sections)}}
        .dump();
}

}  // namespace

std::string RenderSectionsJson(const Report& report) {
    const LanguageScope language(report.language);
    return SectionsJson(report, SimulationSections(report));
}

std::string RenderSectionsJsonWithoutSimulation(const Report& report) {
    RequireNotSimulated(report);
    const LanguageScope language(report.language);
    return SectionsJson(report, SectionsWithoutSimulation(report));
}

}  // namespace zerval::design
