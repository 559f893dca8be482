#include "plots.h"

#include <fstream>
#include <sstream>

#include "format.h"
#include "words.h"
#include "zerval/design/private_folder.h"
#include "zerval/design/process.h"

namespace zerval::design {
namespace {

// The labels are the report's own texts; they are quoted for gnuplot all the
// same, so that no character in them can end the string.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c == '\n' ? ' ' : c;
    }
    return quoted + "\"";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string Script(const Corner& corner, const std::string& title, const Limit& low,
                   const Limit& high, const Limit& zener) {
    std::ostringstream s;
    s << "set terminal svg size 760,560 font \"Liberation Sans,12\" background \"white\"\n"
         "set encoding utf8\n"
         "set output \"plot.svg\"\n"
         "$waves << EOD\n";
    for (const Sample& sample : corner.trace) {
        s << PlainNumber(sample.ms) << ' ' << PlainNumber(sample.volts) << ' '
          << PlainNumber(sample.zener_ma) << '\n';
    }
    s << "EOD\n"
         "set multiplot layout 2,1 title "
      << Quoted(title)
      << "\n"
         "set grid\n"
         "set key outside right top vertical\n"
         "set lmargin 12\n"
         "set rmargin 30\n"
         "set xlabel "
      << Quoted(Tr("time, ms")) << "\nset ylabel " << Quoted(Tr("output voltage, V"))
      << "\nplot $waves using 1:2 with lines lw 2 lc rgb \"#1f5fbf\" title " << Quoted(Tr("output"))
      << ", " << PlainNumber(high.value) << " with lines dt 2 lc rgb \"#c03030\" title "
      << Quoted(high.label) << ", " << PlainNumber(low.value)
      << " with lines dt 2 lc rgb \"#c03030\" title " << Quoted(low.label) << "\nset ylabel "
      << Quoted(Tr("zener current, mA"))
      << "\nplot $waves using 1:3 with lines lw 2 lc rgb \"#2f8f2f\" title "
      << Quoted(Tr("zener current")) << ", " << PlainNumber(zener.value)
      << " with lines dt 2 lc rgb \"#c03030\" title " << Quoted(zener.label)
      << "\n"
         "unset multiplot\n";
    return s.str();
}

}  // namespace

Plot PlotCorner(const Corner& corner, const std::string& title, const Limit& ripple_band_low,
                const Limit& ripple_band_high, const Limit& zener_limit,
                const std::string& id_prefix, const std::string& gnuplot,
                std::chrono::milliseconds time_limit) {
    Plot plot;
    if (corner.trace.size() < 2) {
        plot.message = "no simulated waveform to plot";
        return plot;
    }
    PrivateFolder folder("zerval-plot-");
    std::ofstream(folder.Path() / "plot.gp")
        << Script(corner, title, ripple_band_low, ripple_band_high, zener_limit);
    const ProcessOutcome run = RunProcess({gnuplot, "plot.gp"}, folder.Path(), time_limit);
    if (run.kind == ProcessOutcome::Kind::NotFound) {
        plot.message =
            "gnuplot is not installed (" + gnuplot + " was not found); install gnuplot-nox";
        return plot;
    }
    if (run.kind == ProcessOutcome::Kind::TimedOut) {
        plot.message = "gnuplot did not finish in time and was stopped";
        return plot;
    }
    std::ifstream file(folder.Path() / "plot.svg", std::ios::binary);
    std::ostringstream svg;
    svg << file.rdbuf();
    std::string text = svg.str();
    const std::size_t start = text.find("<svg");
    if (run.kind != ProcessOutcome::Kind::Exited || run.exit_code != 0 ||
        start == std::string::npos || text.find("</svg>") == std::string::npos) {
        plot.message = "gnuplot failed: " + run.output.substr(0, 300);
        return plot;
    }
    text.erase(0, start);
    // Several plots share one page: their ids must not collide.
    ReplaceAll(text, "id='", "id='" + id_prefix);
    ReplaceAll(text, "id=\"", "id=\"" + id_prefix);
    ReplaceAll(text, "href='#", "href='#" + id_prefix);
    ReplaceAll(text, "href=\"#", "href=\"#" + id_prefix);
    ReplaceAll(text, "url(#", "url(#" + id_prefix);
    plot.made = true;
    plot.svg = text;
    return plot;
}

}  // namespace zerval::design
