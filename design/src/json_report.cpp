#include <nlohmann/json.hpp>

#include "sections.h"
#include "zerval/design/report.h"

namespace zerval::design {
namespace {

using nlohmann::json;

json Parts(const Design& d) {
    return {
        {"c1",
         {{"uF", d.c1.microfarads},
          {"type", "X2 film"},
          {"rated_VAC", d.c1.rated_vac},
          {"zener_current_max_mA", d.c1.zener_current_max},
          {"load_current_available_mA", d.c1.load_current_available}}},
        {"bleeder",
         {{"count", d.bleeder.count},
          {"each_ohm", d.bleeder.each_ohms},
          {"total_ohm", d.bleeder.total_ohms},
          {"largest_allowed_ohm", d.bleeder.largest_ohms},
          {"residual_V_after_1s", d.bleeder.residual_volts},
          {"exempt", d.bleeder.exempt},
          {"W", d.bleeder.watts},
          {"each_rated_W", kBleederPartWatts},
          {"each_rated_V", kBleederPartVolts},
          {"peak_V", d.bleeder.peak_volts}}},
        {"surge_resistor",
         {{"ohm", d.surge.ohms},
          {"switch_on_peak_A", d.surge.switch_on_peak_amps},
          {"W", d.surge.watts},
          {"rated_W", d.surge.rated_watts},
          {"pulse_J", d.surge.pulse_joules},
          {"type", "flameproof, fusible"}}},
        {"fuse", {{"A", d.fuse.amps}, {"rated_VAC", d.fuse.rated_vac}, {"type", "time-lag"}}},
        {"rectifier",
         {{"part", "1N4007"},
          {"count", d.rectifier.count},
          {"steady_reverse_V", d.rectifier.steady_reverse_volts},
          {"average_mA_each", d.rectifier.average_ma_each}}},
        {"zener",
         {{"V", d.zener.volts},
          {"worst_W", d.zener.worst_watts},
          {"rated_W", d.zener.rated_watts}}},
        {"c2", {{"uF", d.c2.microfarads}, {"rated_V", d.c2.rated_volts}, {"type", "electrolytic"}}},
    };
}

json CornerJson(const Corner& c) {
    return {{"mains_V", c.mains_volts},       {"load_mA", c.load_ma},
            {"out_mean_V", c.out_mean},       {"out_min_V", c.out_min},
            {"out_max_V", c.out_max},         {"ripple_V", c.ripple},
            {"zener_min_mA", c.zener_min_ma}, {"zener_mean_mA", c.zener_mean_ma},
            {"zener_max_mA", c.zener_max_ma}, {"zener_W", c.zener_watts},
            {"c1_rms_mA", c.c1_rms_ma},       {"drift_V", c.drift_volts}};
}

json ChecksJson(const std::vector<Check>& checks) {
    json list = json::array();
    for (const Check& c : checks) {
        list.push_back({{"key", c.key},
                        {"holds", c.holds},
                        {"value", c.value},
                        {"limit", c.limit},
                        {"unit", c.unit},
                        {"at_least", c.at_least}});
    }
    return list;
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

}  // namespace

std::string RenderJson(const Report& report) {
    const Design& d = report.design;
    const SupplyInputs& in = d.inputs;
    json out = {
        {"scheme", d.scheme == RectifierScheme::Bridge ? "bridge" : "halfwave"},
        {"isolation_notice", kIsolationNotice},
        {"inputs",
         {{"output_V", in.OutputVoltage},
          {"load_max_mA", in.LoadCurrentMax},
          {"load_min_mA", in.LoadCurrentMin},
          {"mains_max_V", in.MainsVoltageMax},
          {"mains_min_V", in.MainsVoltageMin},
          {"zener_min_mA", in.ZenerCurrentMin},
          {"ripple_V", in.RippleVoltage},
          {"mains_Hz", kMainsHertz}}},
        // The calculator's texts, exactly as the window shows them.
        {"results",
         {{"c1_uF", d.result_texts[0]},
          {"zener_current_max_mA", d.result_texts[1]},
          {"c2_uF", d.result_texts[2]}}},
        {"buildable", d.Buildable()},
        {"problems", d.problems},
        {"parts", nullptr},
        {"mains", nullptr},
        {"simulation", nullptr},
        {"checks", json::array()},
        {"holds", nullptr},
        {"suggestion", nullptr},
    };
    if (d.Buildable()) {
        out["parts"] = Parts(d);
        out["mains"] = {{"c1_rms_mA", d.mains.c1_rms_ma},
                        {"apparent_VA", d.mains.apparent_va},
                        {"no_load_W", d.mains.no_load_watts}};
    }
    if (report.simulation_run) {
        const Simulation& sim = report.simulation;
        json simulation = {{"status", StatusName(sim.status)}, {"message", sim.message}};
        if (sim.status == Simulation::Status::Done) {
            simulation["weak"] = CornerJson(sim.weak);
            simulation["strong"] = CornerJson(sim.strong);
            simulation["switch_on_peak_A"] = sim.switch_on_peak_amps;
            simulation["switch_on_zener_peak_mA"] = sim.switch_on_zener_peak_ma;
            out["checks"] = ChecksJson(report.checks);
            out["holds"] = AllHold(report.checks);
        }
        out["simulation"] = simulation;
    }
    if (report.suggestion) {
        const Suggestion& s = *report.suggestion;
        json suggestion = {{"found", s.found}, {"message", s.message}};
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

}  // namespace zerval::design
