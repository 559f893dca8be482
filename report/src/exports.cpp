#include "zerval/report/exports.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "part_rules.h"
#include "sections.h"
#include "writer.h"
#include "zerval/design/rules.h"
#include "zerval/simulation/simulation.h"
#include "zerval/text/format.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

class Csv {
  public:
    explicit Csv(char decimal_separator) : field_separator_(CsvFieldSeparator(decimal_separator)) {
        // The mark tells spreadsheets the text is UTF-8: without it Excel
        // reads µ, Ω and Cyrillic as the system's 8-bit code page.
        out_ += "\xEF\xBB\xBF";
    }
    void Row(const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                out_ += field_separator_;
            }
            Field(fields[i]);
        }
        out_ += "\r\n";
    }
    std::string Text() const { return out_; }

  private:
    void Field(const std::string& field) {
        if (field.find_first_of(std::string{field_separator_, '"', '\r', '\n'}) ==
            std::string::npos) {
            out_ += field;
            return;
        }
        out_ += '"';
        for (char c : field) {
            out_ += c;
            if (c == '"') {
                out_ += '"';
            }
        }
        out_ += '"';
    }
    char field_separator_;
    std::string out_;
};

void RequireParts(const Design& design) {
    if (design.needs_shunt_regulator) {
        throw std::runtime_error(
            Tr("these inputs need a shunt regulator, which is not designed here, so there is "
               "no whole list of parts to give or simulate; the report gives the parts on the "
               "mains side and the power the regulator must dissipate"));
    }
    if (!design.Buildable()) {
        throw std::runtime_error(
            Tr("no parts can be chosen for these inputs, so there is "
               "nothing to list or simulate"));
    }
}

}  // namespace

char CsvFieldSeparator(char decimal_separator) {
    return decimal_separator == ',' ? ';' : ',';
}

Designators PartDesignators(RectifierScheme scheme) {
    // TRANSLATORS: the letter of a diode in a reference designator ("VD" on
    // Russian drawings).
    const std::string diode = Tr("D");
    const bool bridge = scheme == RectifierScheme::Bridge;
    return {
        // TRANSLATORS: the fuse's reference designator ("FU1" on Russian
        // drawings).
        .fuse = Tr("F1"),
        // TRANSLATORS: the varistor's reference designator ("RU1" on Russian
        // drawings).
        .varistor = Tr("RV1"),
        .c1 = "C1",
        .bleeder = "R1",
        .surge = "R2",
        .c2 = "C2",
        // TRANSLATORS: the load resistor's designator ("Rн" in Russian).
        .load = Tr("RL"),
        .diodes = bridge ? diode + "1–" + diode + "4" : diode + "1, " + diode + "2",
        .diode_1 = diode + "1",
        .diode_2 = diode + "2",
        .zener = diode + (bridge ? "5" : "3"),
        .backup = diode + (bridge ? "6" : "4"),
    };
}

namespace {

using PartRow = std::vector<std::string>;

// The largest ripple current C2 carries in the steady runs, and at what
// frequency: what its rated ripple current must cover.
std::string C2RippleCurrent(const Design& d, const Simulation& sim, const Writer& w) {
    double largest = 0;
    for (const Corner* corner :
         {&sim.weak, &sim.strong, &sim.no_load, &sim.weak_small_c2, &sim.strong_small_c2}) {
        largest = std::max(largest, corner->c2_rms_ma);
    }
    const double hertz = d.worst_case.mains_hertz * (d.scheme == RectifierScheme::Bridge ? 2 : 1);
    return Fill(Tr("its rated ripple current at {1} and {2} at least {3}, the most it carries in "
                   "the simulated runs"),
                {w.Show(rules::kElectrolyticCelsius, units::kCelsius), w.Show(hertz, units::kHertz),
                 w.Show(largest, units::kMilliamp)});
}

// One row per part: reference, value, tolerance, voltage or class, power,
// type or series, quantity, and the rule that chose it; with the
// simulation, what C2's ripple current asks.
std::vector<PartRow> PartRows(const Design& d, const Simulation* simulation = nullptr) {
    const Writer w(d.separator);
    const WorstCase& wc = d.worst_case;
    const Designators names = PartDesignators(d.scheme);
    std::vector<PartRow> rows;
    const auto row = [&rows](PartRow fields) { rows.push_back(std::move(fields)); };
    row({names.fuse, w.Show(d.fuse.amps, units::kAmp), "", w.Show(d.fuse.rated_vac, units::kVoltAc),
         "",
         Fill(Tr("time-lag fuse, {1}, breaks up to {2} ({3})"),
              {Tr(d.fuse.breaking_kind), w.Show(d.fuse.breaking_amps, units::kAmp),
               FuseStandard(d)}),
         "1",
         FuseRule(d, w) + "; " +
             Fill(Tr("breaks the installation's prospective current, {1}, when the varistor "
                     "fails short"),
                  {w.Show(d.fuse.prospective_amps, units::kAmp)})});
    row({names.varistor, w.Show(d.varistor.vac, units::kVoltAc), "",
         Fill(Tr("clamping voltage ≈ {1}"), {w.Show(d.varistor.clamp_volts, units::kVolt)}), "",
         Fill(Tr("varistor {1}"), {d.varistor.part}), "1", VaristorRule(w)});
    row({names.c1, w.Show(d.c1.microfarads, units::kMicrofarad), w.PlusMinus(wc.c1_tolerance),
         d.c1.safety_class + std::string(", ") + w.Show(d.c1.rated_vac, units::kVoltAc), "",
         Fill(Tr("film, class {1}, rated for series connection across the mains"),
              {d.c1.safety_class}),
         "1",
         C1Rule(d, w) + "; " +
             Fill(Tr("class {1}, tested with {2}, for the installation; AC rating at least {3} × "
                     "the largest mains voltage, {4}"),
                  {d.c1.safety_class, w.Show(d.c1.impulse_kv, units::kKilovolt),
                   w.Figure(rules::kC1RatingMargin), w.Show(d.c1.needed_vac, units::kVoltAc)})});
    row({names.bleeder, w.Resistance(d.bleeder.each_ohms), w.PlusMinus(rules::kResistorTolerance),
         w.Show(d.bleeder.part_volts, units::kVolt), w.Show(d.bleeder.part_watts, units::kWatt),
         Fill(TrPlural("bleeder across C1, {1} resistor",
                       "bleeder across C1, {1} resistors in series",
                       static_cast<unsigned long>(d.bleeder.count)),
              {std::to_string(d.bleeder.count)}),
         std::to_string(d.bleeder.count),
         Fill(Tr("C1 discharged to at most {1} within {2} after the plug is pulled "
                 "(IEC 60335-1, 22.5), at worst tolerance"),
              {w.Show(rules::kResidualVolts, units::kVolt),
               w.Show(rules::kDischargeSeconds, units::kSecond)})});
    row({names.surge, w.Resistance(d.surge.ohms), w.PlusMinus(rules::kResistorTolerance),
         Fill(Tr("pulses of at least {1}"), {w.Show(d.surge.pulse_volts, units::kVolt)}),
         w.Show(d.surge.rated_watts, units::kWatt), Tr("fusible wirewound, pulse-rated"), "1",
         SurgeResistorRule(w)});
    row({names.diodes, rules::kDiodePart, "", w.Show(rules::kDiodeReverseVolts, units::kVolt), "",
         Fill(Tr("rectifier diode, {1}, {2} surge"), {w.Show(rules::kDiodeAmps, units::kAmp),
                                                      w.Show(rules::kDiodeSurgeAmps, units::kAmp)}),
         std::to_string(d.rectifier.count), DiodeArrangement(d)});
    row({names.zener, w.Show(d.zener.volts, units::kVolt), w.PlusMinus(d.zener.series->tolerance),
         "", w.Show(d.zener.rated_watts, units::kWatt),
         Fill(Tr("zener {1}, series {2}"), {d.zener.part->part, d.zener.series->name}), "1",
         ZenerRule(d, w)});
    const BackupClamp& b = d.backup;
    row({names.backup, w.Show(b.volts, units::kVolt), w.PlusMinus(b.series->tolerance), "",
         w.Show(b.rated_watts, units::kWatt),
         Fill(Tr("backup clamp: zener {1}, series {2}"), {b.part->part, b.series->name}), "1",
         Fill(Tr("across the zener, takes over when it fails open: breaks down above the zener's "
                 "largest voltage and carries C1's whole current; the load must then withstand "
                 "{1}"),
              {w.Show(b.largest_volts, units::kVolt, 4)})});
    row({names.c2, w.Show(d.c2.microfarads, units::kMicrofarad),
         w.PlusMinus(rules::kElectrolyticTolerance), w.Show(d.c2.rated_volts, units::kVolt), "",
         Fill(Tr("aluminium electrolytic, {1}"),
              {w.Show(rules::kElectrolyticCelsius, units::kCelsius)}),
         "1",
         simulation == nullptr ? C2Rule(d, w)
                               : C2Rule(d, w) + "; " + C2RippleCurrent(d, *simulation, w)});
    return rows;
}

}  // namespace

std::string BillOfMaterials(const Report& report) {
    const LanguageScope language(report.language);
    const Design& d = report.design;
    RequireParts(d);
    Csv csv(d.separator);
    // The status first, so that a failing design's list is never taken for
    // one that holds.
    const bool suggested = report.suggestion && report.suggestion->found;
    const std::string yield_line = YieldLine(report);
    const std::string status =
        yield_line.empty() ? VerdictLine(report) : VerdictLine(report) + " " + yield_line;
    csv.Row({suggested ? Fill(Tr("{1} The parts listed are the suggestion that holds; the parts "
                                 "it changes are marked."),
                              {status})
                       : status});
    csv.Row({Tr("Reference"), Tr("Value"), Tr("Tolerance"), Tr("Voltage or class"), Tr("Power"),
             Tr("Type or series"), Tr("Quantity"), Tr("Why")});
    const std::vector<PartRow> chosen = PartRows(d);
    if (!suggested) {
        for (const PartRow& part :
             PartRows(d, report.Simulated() ? &*report.simulation : nullptr)) {
            csv.Row(part);
        }
        return csv.Text();
    }
    // The parts changed are told by the rows without the simulation, whose
    // figures move with every change.
    const std::vector<PartRow> changed = PartRows(report.suggestion->design);
    std::vector<PartRow> parts =
        PartRows(report.suggestion->design, &report.suggestion->simulation);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i < chosen.size() && changed[i] != chosen[i]) {
            std::string was = chosen[i][1];
            if (chosen[i][3] != parts[i][3] && !chosen[i][3].empty()) {
                was += ", " + chosen[i][3];
            }
            parts[i].back() = Fill(Tr("suggested, in place of {1}: {2}"), {was, parts[i].back()});
        }
        csv.Row(parts[i]);
    }
    return csv.Text();
}

std::string WaveformsCsv(const Report& report) {
    const LanguageScope language(report.language);
    if (!report.Simulated()) {
        throw std::runtime_error(report.simulation && !report.simulation->message.empty()
                                     ? Fill(Tr("no waveforms: the simulation gave none ({1})"),
                                            {report.simulation->message})
                                     : Tr("no waveforms: the simulation was not run"));
    }
    const Design& d = report.design;
    const char sep = d.separator;
    const Corner* corners[] = {&report.simulation->weak, &report.simulation->strong};
    const std::string names[] = {Tr("Weak corner"), Tr("Strong corner")};
    Csv csv(sep);
    std::vector<std::string> header;
    for (const std::string& name : names) {
        for (const char* quantity : {Tr("time, ms"), Tr("output voltage, V"),
                                     Tr("zener current, mA"), Tr("C1 current, mA")}) {
            header.push_back(name + ": " + quantity);
        }
    }
    csv.Row(header);
    const std::size_t rows = std::max(corners[0]->trace.size(), corners[1]->trace.size());
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (const Corner* corner : corners) {
            if (i < corner->trace.size()) {
                const Sample& s = corner->trace[i];
                for (double value : {s.ms, s.volts, s.zener_ma, s.c1_ma}) {
                    row.push_back(Figure(value, sep, 6));
                }
            } else {
                row.insert(row.end(), 4, "");
            }
        }
        csv.Row(row);
    }
    return csv.Text();
}

std::string CornersNetlist(const Report& report) {
    const LanguageScope language(report.language);
    const Design& d = report.design;
    RequireParts(d);
    const Circuit circuit = CircuitOf(d);
    // As long as the simulation's longest corner ran, so that the deck shows
    // what the report measured.
    double seconds = rules::kFirstRunCycles / circuit.hertz;
    if (report.Simulated()) {
        seconds = std::max(report.simulation->weak.simulated_seconds,
                           report.simulation->strong.simulated_seconds);
    }
    Deck deck(
        "capacitor dropper supply: the weak corner (suffix _W) and the strong corner (suffix _S)");
    deck.Comment("Made by zerval-calc. The two copies of the circuit share only the ground, so");
    deck.Comment("that no current passes between them. ngspice -b -n this-file writes");
    deck.Comment(std::string(kWavesFile) +
                 ": time, then each corner's output voltage, zener current and");
    deck.Comment("mains (C1) current.");
    // The diodes' model is the same in both corners and stays once; the
    // zener's differs and is renamed with its corner.
    std::vector<Probe> vectors;
    std::string plotted;
    double step = 0;
    for (const auto& [run, suffix] : {std::pair{Run::Weak, "_W"}, std::pair{Run::Strong, "_S"}}) {
        const Deck corner = DeckOf(circuit, run, seconds).Renamed(suffix);
        deck.Comment("");
        deck.Comment(corner.Title());
        deck.Append(corner);
        const Control& control = *corner.Analysis();
        step = control.step;
        vectors.insert(vectors.end(), control.vectors.begin(), control.vectors.end());
        plotted += " " + probes::kOutput.Renamed(suffix).Text();
    }
    deck.SetControl(step, seconds, vectors,
                    "* without this quit ngspice stays at its prompt, to plot" + plotted + "\n");
    return deck.Text();
}

}  // namespace zerval::design
