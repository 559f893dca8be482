#include <nlohmann/json.hpp>

#include "sections.h"
#include "zerval/design/rules.h"
#include "zerval/report/report.h"

namespace zerval::design {
namespace {

using nlohmann::json;

// The parts on the mains side, chosen whatever holds the output.
json MainsSideParts(const Design& d) {
    return {
        {"c1",
         {{"uF", d.c1.microfarads},
          {"calculated_uF", d.c1.calculated},
          {"needed_uF", d.c1.needed},
          {"weak_uF", d.c1.weak_microfarads},
          {"strong_uF", d.c1.strong_microfarads},
          {"type", std::string(d.c1.safety_class) + " film"},
          {"rated_VAC", d.c1.rated_vac},
          {"needed_VAC", d.c1.needed_vac},
          {"impulse_kV", d.c1.impulse_kv},
          {"needed_impulse_kV", d.c1.needed_impulse_kv},
          {"zener_current_max_mA", d.c1.zener_current_max},
          {"load_current_available_mA", d.c1.load_current_available}}},
        {"bleeder",
         {{"count", d.bleeder.count},
          {"each_ohm", d.bleeder.each_ohms},
          {"total_ohm", d.bleeder.total_ohms},
          {"largest_allowed_ohm", d.bleeder.largest_ohms},
          {"tolerance", rules::kResistorTolerance},
          {"residual_V_after_1s", d.bleeder.residual_volts},
          {"exempt", d.bleeder.exempt},
          {"W", d.bleeder.watts},
          {"each_rated_W", d.bleeder.part_watts},
          {"each_derated_W", d.bleeder.derated_part_watts},
          {"each_rated_V", d.bleeder.part_volts},
          {"peak_V", d.bleeder.peak_volts},
          {"surge_V", d.bleeder.surge_volts}}},
        {"surge_resistor",
         {{"ohm", d.surge.ohms},
          {"lowest_ohm", d.surge.lowest_ohms},
          {"switch_on_peak_A", d.surge.switch_on_peak_amps},
          {"replug_peak_A", d.surge.replug_peak_amps},
          {"replug_i2t_A2s", d.surge.replug_i2t},
          {"tau_s", d.surge.tau_seconds},
          {"i2t_A2s", d.surge.i2t},
          {"i2t_limit_A2s", d.surge.i2t_limit},
          {"pulse_peak_W", d.surge.pulse_peak_watts},
          {"pulse_J", d.surge.pulse_joules},
          {"pulse_V", d.surge.pulse_volts},
          {"W", d.surge.watts},
          {"rated_W", d.surge.rated_watts},
          {"line_surge_kV", d.surge.line_surge_kilovolts},
          {"line_surge_bound_V", d.surge.line_surge_volts},
          {"derated_W", d.surge.derated_watts},
          {"type", "fusible wirewound, pulse-rated"}}},
        {"varistor",
         {{"part", d.varistor.part},
          {"VAC", d.varistor.vac},
          {"clamp_V", d.varistor.clamp_volts},
          {"V_at_1mA", d.varistor.volts_at_1ma},
          {"imax_A", d.varistor.imax_amps},
          {"wmax_J", d.varistor.wmax_joules}}},
        {"fuse",
         {{"A", d.fuse.amps},
          {"rated_VAC", d.fuse.rated_vac},
          {"type", "time-lag"},
          {"breaking_A", d.fuse.breaking_amps},
          {"breaking_kind", d.fuse.breaking_kind},
          {"breaking_standard", "IEC 60127-2/" + std::to_string(d.fuse.breaking_sheet)},
          {"prospective_A", d.fuse.prospective_amps},
          {"c1_short_A", d.fuse.c1_short_amps},
          {"pre_arcing_s", d.fuse.pre_arcing_seconds},
          {"melting_i2t_A2s", d.fuse.melting_i2t}}},
    };
}

json MainsJson(const Design& d) {
    return {{"c1_rms_mA", d.mains.c1_rms_ma},
            {"apparent_VA", d.mains.apparent_va},
            {"no_load_W", d.mains.no_load_watts}};
}

json Parts(const Design& d) {
    json parts = MainsSideParts(d);
    parts.update({
        {"zener",
         {{"part", d.zener.part->part},
          {"series", d.zener.series->name},
          {"V", d.zener.volts},
          {"tolerance", d.zener.series->tolerance},
          {"test_mA", d.zener.part->test_ma},
          {"slope_ohm", d.zener.part->slope_ohms},
          {"worst_W", d.zener.worst_watts},
          {"no_load_W", d.zener.no_load_watts},
          {"rated_W", d.zener.rated_watts},
          {"derated_W", d.zener.derated_watts},
          {"window_low_V", d.zener.window_low},
          {"window_high_V", d.zener.window_high},
          {"tempco_low_percent_per_C", d.zener.tempco_low_percent},
          {"tempco_high_percent_per_C", d.zener.tempco_high_percent},
          {"coldest_C", d.zener.coldest_celsius},
          {"hottest_junction_C", d.zener.hottest_celsius},
          {"temperature_shift_down_V", d.zener.shift_down_volts},
          {"temperature_shift_up_V", d.zener.shift_up_volts}}},
        {"backup_clamp",
         {{"part", d.backup.part->part},
          {"series", d.backup.series->name},
          {"V", d.backup.volts},
          {"tolerance", d.backup.series->tolerance},
          {"lowest_V", d.backup.lowest_volts},
          {"zener_largest_V", d.backup.primary_top_volts},
          {"c1_peak_mA", d.backup.peak_ma},
          {"fault_mA", d.backup.fault_ma},
          {"fault_W", d.backup.fault_watts},
          {"rated_W", d.backup.rated_watts},
          {"derated_W", d.backup.derated_watts},
          {"load_withstand_V", d.backup.largest_volts}}},
        {"rectifier",
         {{"part", rules::kDiodePart},
          {"count", d.rectifier.count},
          {"steady_reverse_V", d.rectifier.steady_reverse_volts},
          {"average_mA_each", d.rectifier.average_ma_each}}},
        {"c2",
         {{"uF", d.c2.microfarads},
          {"calculated_uF", d.c2.calculated},
          {"smallest_uF", d.c2.smallest_microfarads},
          {"rated_V", d.c2.rated_volts},
          {"type", "electrolytic"}}},
    });
    return parts;
}

json CornerJson(const Corner& c) {
    return {{"mains_V", c.mains_volts},       {"load_mA", c.load_ma},
            {"c1_uF", c.c1_microfarads},      {"c2_uF", c.c2_microfarads},
            {"out_mean_V", c.out_mean},       {"out_min_V", c.out_min},
            {"out_max_V", c.out_max},         {"ripple_V", c.ripple},
            {"zener_min_mA", c.zener_min_ma}, {"zener_mean_mA", c.zener_mean_ma},
            {"zener_max_mA", c.zener_max_ma}, {"below_minimum_share", c.below_minimum_share},
            {"zener_W", c.zener_watts},       {"c1_rms_mA", c.c1_rms_ma},
            {"c2_rms_mA", c.c2_rms_ma},       {"drift_V", c.drift_volts},
            {"settled", c.settled},           {"simulated_s", c.simulated_seconds}};
}

// The parts that mend a condition, as stable tokens.
json MendsJson(unsigned mends) {
    static constexpr struct {
        Mend bit;
        const char* token;
    } kTokens[] = {{kMendC1, "c1"},
                   {kMendC2, "c2"},
                   {kMendZener, "zener"},
                   {kMendSurgeResistor, "surge_resistor"},
                   {kMendFuse, "fuse"}};
    json list = json::array();
    for (const auto& token : kTokens) {
        if ((mends & token.bit) != 0) {
            list.push_back(token.token);
        }
    }
    return list;
}

json ChecksJson(const std::vector<Check>& checks) {
    json list = json::array();
    for (const Check& c : checks) {
        list.push_back({{"key", c.key},
                        {"holds", c.holds},
                        {"value", c.value},
                        {"limit", c.limit},
                        {"unit", c.unit},
                        {"at_least", c.at_least},
                        {"verdict", c.verdict},
                        {"simulated", c.simulated},
                        {"mends", MendsJson(c.mends)}});
    }
    return list;
}

// True when every verdict condition holds, false when one fails, null while
// conditions that need the simulation are not evaluated.
json HoldsJson(const Report& report) {
    if (report.design.needs_shunt_regulator) {
        return false;
    }
    if (!report.design.Buildable()) {
        return nullptr;
    }
    if (!AllHold(report.checks)) {
        return false;
    }
    return report.Simulated() ? json(true) : json(nullptr);
}

const char* StatusName(Simulation::Status status) {
    switch (status) {
        case Simulation::Status::Done:
            return "done";
        case Simulation::Status::Missing:
            return "missing";
        case Simulation::Status::Failed:
            return "failed";
        case Simulation::Status::NotConverged:
            return "not_converged";
        case Simulation::Status::TimedOut:
            return "timed_out";
        case Simulation::Status::Cancelled:
            return "cancelled";
    }
    return "failed";
}

json SimulationJson(const Simulation& sim) {
    json simulation = {{"status", StatusName(sim.status)}, {"message", sim.message}};
    if (sim.status == Simulation::Status::Done) {
        simulation["runs"] = sim.runs;
        simulation["weak"] = CornerJson(sim.weak);
        simulation["strong"] = CornerJson(sim.strong);
        simulation["no_load"] = CornerJson(sim.no_load);
        simulation["weak_small_c2"] = CornerJson(sim.weak_small_c2);
        simulation["strong_small_c2"] = CornerJson(sim.strong_small_c2);
        simulation["switch_on"] = {{"peak_A", sim.switch_on.peak_amps},
                                   {"i2t_A2s", sim.switch_on.i2t},
                                   {"settle_ms", sim.switch_on.settle_ms},
                                   {"zener_peak_mA", sim.switch_on.zener_peak_ma},
                                   {"simulated_s", sim.switch_on.simulated_seconds},
                                   {"resistor_J", sim.switch_on.resistor_joules}};
        simulation["replug"] = {
            {"peak_A", sim.replug.peak_amps},
            {"i2t_A2s", sim.replug.i2t},
            {"resistor_J", sim.replug.resistor_joules},
            {"fuse_melting_i2t_needed_A2s", sim.replug.i2t / rules::kFusePulseShare},
            {"simulated_s", sim.replug.simulated_seconds}};
        const LineSurge& surge = sim.line_surge;
        simulation["line_surge"] = {
            {"kV", surge.kilovolts},
            {"diode_peak_A", surge.diode_peak_amps},
            {"diode_i2t_A2s", surge.diode_i2t},
            {"resistor_J", surge.resistor_joules},
            {"resistor_peak_V", surge.resistor_peak_volts},
            {"varistor_peak_A", surge.varistor_peak_amps},
            {"varistor_peak_V", surge.varistor_peak_volts},
            {"varistor_J", surge.varistor_joules},
            {"fuse_i2t_A2s", surge.fuse_i2t},
            {"fuse_melting_i2t_needed_A2s", surge.fuse_i2t / rules::kFuseSurgeShare},
            {"simulated_s", surge.simulated_seconds}};
        simulation["bleeder_residual_V"] = sim.bleeder_residual_volts;
        simulation["zener_open_V"] = sim.zener_open_volts;
        simulation["zener_open_backup_W"] = sim.backup_watts;
        simulation["zener_open_simulated_s"] = sim.zener_open_seconds;
    }
    return simulation;
}

json YieldJson(const YieldResult& y, char separator) {
    if (!y.Done()) {
        return {{"done", false}, {"message", y.message}};
    }
    json conditions = json::array();
    for (const YieldCondition& c : y.per_sample) {
        conditions.push_back(
            {{"key", c.key}, {"failing", c.failing}, {"limit", c.limit}, {"at_least", c.at_least}});
    }
    json distributions = json::array();
    for (const rules::DrawnQuantity& q : rules::kDrawnQuantities) {
        distributions.push_back(
            {{"quantity", q.key},
             {"spread", q.spread == rules::Spread::NormalAt3Sigma ? "normal_3_sigma"
                        : q.spread == rules::Spread::UniformLoss  ? "uniform_loss"
                                                                  : "uniform"},
             {"source", DrawnSource(q, separator)}});
    }
    json sensitivity = json::array();
    for (const Sensitivity& s : y.sensitivity) {
        sensitivity.push_back({{"quantity", rules::kDrawnQuantities[s.quantity].key},
                               {"rank_correlation", s.correlation}});
    }
    json once_failing = json::array();
    for (const char* label : y.once_failing_labels) {
        once_failing.push_back(Tr(label));
    }
    return {{"done", true},
            {"samples", y.samples},
            {"seed", y.seed},
            {"passing", y.passing},
            {"yield", y.Share()},
            {"interval_95", {{"low", y.interval.low}, {"high", y.interval.high}}},
            {"passing_conditions_judged_per_sample", y.passing_varying},
            {"conditions", conditions},
            {"judged_once", y.once},
            {"judged_once_failing", once_failing},
            {"sensitivity", sensitivity},
            {"distributions", distributions},
            {"corners_hold", y.corners_hold},
            {"methods_agree", y.Agrees()},
            {"unsettled", y.unsettled}};
}

// Everything but what a simulation, a yield run and a search add, which stay
// null; in the language in force.
json DesignJson(const Report& report) {
    const Design& d = report.design;
    const SupplyInputs& in = d.inputs;
    const WorstCase& wc = d.worst_case;
    json out = {
        {"scheme", SchemeToken(d.scheme)},
        {"isolation_notice", IsolationNotice()},
        {"inputs",
         {{"output_V", in.OutputVoltage},
          {"load_max_mA", in.LoadCurrentMax},
          {"load_min_mA", in.LoadCurrentMin},
          {"mains_max_V", in.MainsVoltageMax},
          {"mains_min_V", in.MainsVoltageMin},
          {"zener_min_mA", in.ZenerCurrentMin},
          {"ripple_V", in.RippleVoltage}}},
        {"options",
         {{"mains_Hz", wc.mains_hertz},
          {"c1_tolerance", wc.c1_tolerance},
          {"c1_life_loss", wc.c1_life_loss},
          {"output_tolerance", wc.output_tolerance},
          {"ambient_C", wc.ambient_celsius},
          {"installation", wc.installation == Installation::FixedWiring ? "fixed" : "plug_in"}}},
        // The calculator's texts, exactly as the window shows them.
        {"results",
         {{"c1_uF", d.result_texts[0]},
          {"zener_current_max_mA", d.result_texts[1]},
          {"c2_uF", d.result_texts[2]}}},
        {"buildable", d.Buildable()},
        {"needs_shunt_regulator", d.needs_shunt_regulator},
        {"shunt_regulator", nullptr},
        {"problems", d.problems},
        {"parts", nullptr},
        {"output_window", nullptr},
        {"mains", nullptr},
        {"faults", nullptr},
        {"simulation", nullptr},
        {"checks", json::array()},
        {"holds", nullptr},
        {"suggestion", nullptr},
    };
    if (d.Buildable()) {
        out["parts"] = Parts(d);
        out["output_window"] = {{"low_V", d.output_low}, {"high_V", d.output_high}};
        // Simulated only: the tolerance these parts keep.
        if (const auto reached = ReachedOutputTolerance(d, report.checks)) {
            out["output_window"]["reached_tolerance"] = *reached;
        }
        out["mains"] = MainsJson(d);
        out["faults"] = {{"output_short_mA", d.faults.output_short_ma},
                         {"c1_short_A", d.fuse.c1_short_amps}};
    }
    if (d.MainsSideOnly()) {
        const ShuntRegulator& s = d.shunt;
        out["parts"] = MainsSideParts(d);
        out["shunt_regulator"] = {{"V", s.volts},
                                  {"weak_mA", s.weak_ma},
                                  {"weak_W", s.weak_watts},
                                  {"strong_mA", s.strong_ma},
                                  {"strong_W", s.strong_watts},
                                  {"no_load_mA", s.no_load_ma},
                                  {"no_load_W", s.no_load_watts},
                                  {"zener_derated_W", s.zener_derated_watts}};
        out["mains"] = MainsJson(d);
    }
    out["checks"] = ChecksJson(report.checks);
    out["holds"] = HoldsJson(report);
    out["verdict"] =
        d.Buildable() || d.needs_shunt_regulator ? json(VerdictLine(report)) : json(nullptr);
    out["yield"] = nullptr;
    return out;
}

}  // namespace

std::string RenderJson(const Report& report) {
    const LanguageScope language(report.language);
    json out = DesignJson(report);
    if (report.simulation) {
        out["simulation"] = SimulationJson(*report.simulation);
    }
    if (report.yield) {
        out["yield"] = YieldJson(*report.yield, report.design.separator);
    }
    if (report.suggestion) {
        const Suggestion& s = *report.suggestion;
        json suggestion = {
            {"found", s.found}, {"message", s.message}, {"simulations", s.simulations}};
        if (s.found) {
            suggestion["c1_uF"] = s.design.c1.microfarads;
            suggestion["c2_uF"] = s.design.c2.microfarads;
            suggestion["parts"] = Parts(s.design);
            suggestion["weak"] = CornerJson(s.simulation.weak);
            suggestion["strong"] = CornerJson(s.simulation.strong);
            suggestion["checks"] = ChecksJson(s.checks);
        }
        out["suggestion"] = suggestion;
    }
    return out.dump(2) + "\n";
}

std::string RenderJsonWithoutSimulation(const Report& report) {
    RequireNotSimulated(report);
    const LanguageScope language(report.language);
    return DesignJson(report).dump(2) + "\n";
}

}  // namespace zerval::design
