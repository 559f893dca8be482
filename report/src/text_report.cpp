#include <string>

#include "sections.h"
#include "zerval/report/report.h"
#include "zerval/text/format.h"

namespace zerval::design {
namespace {

void Write(std::string& out, const Section& section) {
    out += "\n" + section.title + "\n";
    for (const Row& row : section.rows) {
        out += "  " + row.label + ": " + row.value + "\n";
        if (!row.rule.empty()) {
            out += "      " + row.rule + "\n";
        }
    }
    if (!section.note.empty()) {
        std::string note = section.note;
        for (std::size_t at = note.find('\n'); at != std::string::npos;
             at = note.find('\n', at + 1)) {
            note.insert(at + 1, "  ");
        }
        out += "  " + note + "\n";
    }
}

}  // namespace

std::string RenderText(const Report& report) {
    const LanguageScope language(report.language);
    std::string out = ReportTitle(report.design) + "\n\n" + IsolationNotice() + "\n";
    for (const Section& section : DesignSections(report)) {
        Write(out, section);
    }
    for (const Section& section : SimulationSections(report)) {
        Write(out, section);
    }
    // A figure never parts from its unit at a line's end, and a negative
    // figure reads with the minus sign, as in the HTML form.
    return Typeset(out);
}

}  // namespace zerval::design
