#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "data_url.h"
#include "plots.h"
#include "schematic.h"
#include "sections.h"
#include "zerval/design/rules.h"
#include "zerval/platform/start_task.h"
#include "zerval/report/exports.h"
#include "zerval/report/formats.h"
#include "zerval/report/report.h"
#include "zerval/text/format.h"
#include "zerval/text/language.h"
#include "zerval/text/quantity.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

constexpr char kStyle[] =
    "body{font:15px/1.45 'Liberation Sans',Arial,sans-serif;color:#111;max-width:1000px;"
    "margin:0 auto;padding:0 16px 40px}"
    ".danger{background:#b00020;color:#fff;font-weight:bold;padding:12px 16px;margin:12px 0;"
    "border-radius:4px}"
    "h1{font-size:22px;margin:16px 0 4px}h2{font-size:18px;margin:24px 0 6px}"
    "h3{font-size:15px;margin:16px 0 0}"
    "table{border-collapse:collapse;width:100%;margin:4px 0 8px}"
    "th,td{border:1px solid #bbb;padding:4px 8px;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0;width:32%}td.value{white-space:nowrap;font-weight:bold}"
    "td.rule{color:#444;font-size:13px}"
    "tr.fails td.rule{color:#b00020;font-weight:bold}tr.holds td.rule{color:#1d6b1d}"
    ".note{white-space:pre-line}.results td.value{color:#d00000}"
    "figure{margin:8px 0}figure svg{max-width:100%;height:auto}"
    "figcaption{font-size:13px;color:#444}"
    // A narrow screen scrolls a wide table inside its own box, not the page.
    ".wide{overflow-x:auto;max-width:100%}"
    ".files li{margin:2px 0}p.verdict{font-weight:bold;color:#1d6b1d}"
    "p.verdict.fails{color:#b00020}"
    // On paper: A4 upright, no section or plot split across two pages, the
    // danger notice in its colours, and no links that paper cannot follow.
    "@page{size:A4 portrait;margin:14mm 12mm}"
    "@media print{body{max-width:none;padding:0;font-size:13px}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "section,figure,tr,.danger,.plot-block{break-inside:avoid}"
    "h1,h2,h3{break-after:avoid}.wide{overflow:visible}"
    // Columns of fixed shares, so that a long value cannot squeeze the rule
    // into a column of single words that no page holds.
    "table{table-layout:fixed}th{width:27%}td.value{white-space:normal;width:30%}"
    ".files{display:none}}";

const char* ClassOf(SectionKind kind) {
    switch (kind) {
        case SectionKind::Results:
            return "results";
        case SectionKind::Problems:
            return "problems";
        case SectionKind::Verdict:
            return "verdict";
        case SectionKind::Suggestion:
            return "suggestion";
        case SectionKind::Inputs:
        case SectionKind::Parts:
        case SectionKind::Simulation:
            break;
    }
    return "";
}

// Words and figures as a page shows them: typeset, then escaped.
std::string Shown(const std::string& text) {
    return EscapeHtml(Typeset(text));
}

void WriteSection(std::ostringstream& out, const Section& section) {
    out << "<section class='" << ClassOf(section.kind) << "'>\n<h2>" << Shown(section.title)
        << "</h2>\n";
    if (!section.rows.empty()) {
        out << "<div class='wide'><table>\n";
        for (const Row& row : section.rows) {
            out << "<tr" << (row.holds ? (*row.holds ? " class='holds'" : " class='fails'") : "")
                << "><th>" << Shown(row.label) << "</th><td class='value'>" << Shown(row.value)
                << "</td><td class='rule'>" << Shown(row.rule) << "</td></tr>\n";
        }
        out << "</table></div>\n";
    }
    if (!section.note.empty()) {
        out << "<p class='note'>" << Shown(section.note) << "</p>\n";
    }
    out << "</section>\n";
}

// The title is the page's own, in the page's words and figures.
void WritePlot(std::ostringstream& out, const Plot& plot, const std::string& title,
               const std::string& caption) {
    // A heading is printed on the page of what it heads.
    out << "<div class='plot-block'><h3>" << Shown(title) << "</h3>\n";
    if (plot.made) {
        out << "<figure class='plot'>\n"
            << plot.svg << "\n<figcaption>" << EscapeHtml(caption) << "</figcaption></figure>\n";
    } else {
        out << "<p class='note'>" << Shown(Fill(Tr("Plot not made: {1}."), {plot.message}))
            << "</p>\n";
    }
    out << "</div>\n";
}

void WritePlots(std::ostringstream& out, const Report& report, const HtmlOptions& options) {
    const Design& d = report.design;
    const char sep = d.separator;
    const Simulation& sim = *report.simulation;
    const double ripple = d.inputs.RippleVoltage;
    const auto title = [sep](const std::string& name, const Corner& corner) {
        return Fill(Tr("{1}: mains {2}, load {3}"),
                    {name, Show({corner.mains_volts, units::kVolt}, sep),
                     Show({corner.load_ma, units::kMilliamp}, sep)});
    };
    out << "<section id='waveforms'>\n<h2>" << EscapeHtml(Tr("Waveforms over the last cycles"))
        << "</h2>\n";
    // gnuplot draws the two corners at once, the strong one on a thread that
    // writes in the report's language.
    const Corner& strong = sim.strong;
    auto strong_plot = StartTask([&, language = LanguageInForce()] {
        const LanguageScope scope(language);
        return PlotCorner(strong, {strong.out_max - ripple, Tr("output max − permitted ripple")},
                          {strong.out_max, Tr("output max")},
                          {d.zener.rated_watts / rules::kPowerMargin / d.zener.volts * 1000,
                           Tr("half the rated power / Uz")},
                          sep, "strong-", options.gnuplot, options.time_limit, options.cancel);
    });
    const Corner& weak = sim.weak;
    WritePlot(out,
              PlotCorner(weak, {weak.out_max - ripple, Tr("output max − permitted ripple")},
                         {weak.out_max, Tr("output max")},
                         {d.inputs.ZenerCurrentMin, Tr("smallest zener current")}, sep, "weak-",
                         options.gnuplot, options.time_limit, options.cancel),
              title(Tr("Weak corner"), weak),
              Tr("Output voltage and zener current at the weak corner. Dashed: the permitted "
                 "ripple below the output's maximum, and the smallest zener current."));
    WritePlot(out, strong_plot.get(), title(Tr("Strong corner"), strong),
              Tr("Output voltage and zener current at the strong corner. Dashed: the permitted "
                 "ripple below the output's maximum, and the mean zener current at which the "
                 "zener reaches half its rated power."));
    out << "</section>\n";
}

// A histogram of one condition's figure over the samples, its limit drawn in
// red: inline SVG, small enough to need no plotting program.
void WriteHistogram(std::ostringstream& out, const YieldCondition& c, char sep) {
    constexpr int kBins = 30;
    constexpr double kWidth = 480, kHeight = 150, kBottom = 130;
    if (c.values.empty()) {
        return;
    }
    const auto [lowest, highest] = std::minmax_element(c.values.begin(), c.values.end());
    double from = std::min(*lowest, c.limit), to = std::max(*highest, c.limit);
    const double pad = to > from ? (to - from) * 0.05 : std::max(std::abs(to) * 0.01, 1e-6);
    from -= pad;
    to += pad;
    std::vector<int> bins(kBins, 0);
    for (const double value : c.values) {
        const auto bin = static_cast<int>((value - from) / (to - from) * kBins);
        ++bins[static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1))];
    }
    const int tallest = *std::max_element(bins.begin(), bins.end());
    const auto x = [&](double value) { return (value - from) / (to - from) * kWidth; };
    out << "<figure>\n<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " << kWidth << " "
        << kHeight << "' width='" << kWidth << "' height='" << kHeight << "' role='img'>\n";
    for (int b = 0; b < kBins; ++b) {
        const double h =
            tallest > 0 ? bins[static_cast<std::size_t>(b)] * (kBottom - 10) / tallest : 0;
        out << "<rect x='" << PlainNumber(b * kWidth / kBins) << "' y='" << PlainNumber(kBottom - h)
            << "' width='" << PlainNumber(kWidth / kBins - 1) << "' height='" << PlainNumber(h)
            << "' fill='#4a6fa5'/>\n";
    }
    out << "<line x1='" << PlainNumber(x(c.limit)) << "' x2='" << PlainNumber(x(c.limit))
        << "' y1='0' y2='" << kBottom << "' stroke='#c00' stroke-width='2'/>\n";
    out << "<text x='0' y='146' font-size='11'>" << EscapeHtml(Figure(from, sep, 4))
        << "</text><text x='" << kWidth << "' y='146' font-size='11' text-anchor='end'>"
        << EscapeHtml(Figure(to, sep, 4)) << "</text>\n</svg>\n<figcaption>"
        << Shown(Fill(Tr("{1}: {2} samples; red: the limit, {3}"),
                      {Tr(c.label), std::to_string(c.values.size()),
                       Show({c.limit, Unit{c.unit}, 4}, sep)}))
        << "</figcaption>\n</figure>\n";
}

void WriteYieldHistograms(std::ostringstream& out, const YieldResult& y, char sep) {
    out << "<section id='yield-histograms'>\n<h2>"
        << EscapeHtml(Tr("Yield: the samples' figures against their limits")) << "</h2>\n";
    for (const YieldCondition& c : y.per_sample) {
        WriteHistogram(out, c, sep);
    }
    out << "</section>\n";
}

// The exports as links that save them, each only when the report has what
// it needs.
void WriteFiles(std::ostringstream& out, const Report& report) {
    struct File {
        const char* name;
        const char* media_type;
        std::string bytes;
        std::string what;
    };
    std::vector<File> files;
    for (const ReportFormat& format : ReportFormats()) {
        if (format.linked && HasWhatItNeeds(report, format)) {
            files.push_back({format.file_name, format.media_type, format.render(report, {}),
                             Tr(format.description)});
        }
    }
    if (files.empty()) {
        return;
    }
    out << "<section class='files'>\n<h2>" << EscapeHtml(Tr("Files")) << "</h2>\n<ul>\n";
    for (const File& file : files) {
        out << "<li><a download='" << file.name << "' href='"
            << DataUrl(file.media_type, file.bytes) << "'>" << EscapeHtml(file.what) << "</a> ("
            << file.name << ")</li>\n";
    }
    out << "</ul>\n</section>\n";
}

}  // namespace

std::string RenderHtml(const Report& report, const HtmlOptions& options) {
    const LanguageScope language(report.language);
    const Design& d = report.design;
    std::ostringstream out;
    const std::string title = ReportTitle(d);
    // TRANSLATORS: the language code of this catalogue (BCP 47), for the
    // report's HTML: "ru", "de", …
    out << "<!DOCTYPE html>\n<html lang='" << EscapeHtml(Tr("en"))
        << "'>\n<head>\n<meta charset='utf-8'>\n"
           // Everything is in this file: nothing may be fetched, nothing run.
           "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; img-src data:\">\n"
           "<meta name='viewport' content='width=device-width, initial-scale=1'>\n<title>"
        << EscapeHtml(title) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << "<p class='danger' role='alert'>" << EscapeHtml(IsolationNotice()) << "</p>\n"
        << "<h1>" << EscapeHtml(title) << "</h1>\n"
        << "<p class='"
        << (report.Simulated() && AllHold(report.checks) ? "verdict" : "verdict fails") << "'>"
        << Shown(VerdictLine(report)) << "</p>\n";
    for (const Section& section : DesignSections(report)) {
        WriteSection(out, section);
        if (section.kind == SectionKind::Results && d.Buildable()) {
            out << "<section id='schematic'>\n<h2>" << EscapeHtml(Tr("Schematic"))
                << "</h2>\n<figure>\n"
                << SchematicSvg(d) << "<figcaption>"
                << Shown(Fill(Tr("{1} rectifier with the parts chosen below"),
                              {SchemeName(d.scheme)}))
                << "</figcaption>\n</figure>\n</section>\n";
        }
    }
    for (const Section& section : SimulationSections(report)) {
        WriteSection(out, section);
    }
    if (report.Simulated()) {
        WritePlots(out, report, options);
    }
    if (report.yield && report.yield->Done()) {
        WriteYieldHistograms(out, *report.yield, d.separator);
    }
    WriteFiles(out, report);
    out << "</body>\n</html>\n";
    return out.str();
}

}  // namespace zerval::design
