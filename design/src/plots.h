// Plots of the simulated waveforms through gnuplot's SVG terminal.
#pragma once

#include <chrono>
#include <string>

#include "zerval/design/simulation.h"

namespace zerval::design {

struct Limit {
    double value;
    std::string label;
};

struct Plot {
    bool made = false;
    std::string svg;      // an <svg> element, its ids prefixed to be unique in a page
    std::string message;  // why it was not made
};

// Two panels over the plotted cycles: the output voltage with the ripple
// band, and the zener current with its limit.
Plot PlotCorner(const Corner& corner, const std::string& title, const Limit& ripple_band_low,
                const Limit& ripple_band_high, const Limit& zener_limit,
                const std::string& id_prefix, const std::string& gnuplot,
                std::chrono::milliseconds time_limit);

}  // namespace zerval::design
