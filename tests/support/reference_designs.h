// Shared by the design tests: the reference designs and whether the helper
// programs are installed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "zerval/extended.h"
#include "zerval/platform/private_folder.h"
#include "zerval/platform/process.h"
#include "zerval/report/report.h"
#include "zerval/supply.h"

namespace zerval::design::testing {

struct Reference {
    const char* name;
    FieldTexts texts;
    RectifierScheme scheme;
};

// 12 V at 100 mA through a bridge, 5 V at 20 mA half-wave, 24 V at 10 mA
// through a bridge; mains 200 … 250 V.
inline const Reference kTwelveVoltBridge{
    "12V_100mA_bridge", {"12", "100", "20", "250", "200", "5", "0,5"}, RectifierScheme::Bridge};
inline const Reference kFiveVoltHalfWave{
    "5V_20mA_halfwave", {"5", "20", "0", "250", "200", "5", "0,1"}, RectifierScheme::HalfWave};
inline const Reference kTwentyFourVoltBridge{
    "24V_10mA_bridge", {"24", "10", "0", "250", "200", "5", "0,2"}, RectifierScheme::Bridge};

// The reference designs of the worst-case review.
inline const Reference kFiveVoltBridge{
    "5V_50mA_bridge", {"5", "50", "0", "250", "200", "5", "0,2"}, RectifierScheme::Bridge};
inline const Reference kThreeVoltHalfWave{
    "3V3_30mA_halfwave", {"3,3", "30", "0", "250", "200", "5", "0,2"}, RectifierScheme::HalfWave};
inline const Reference kFortyEightVoltHalfWave{
    "48V_10mA_halfwave", {"48", "10", "0", "250", "200", "5", "1"}, RectifierScheme::HalfWave};
inline const Reference kTwelveVoltSixtyHertz{
    "12V_50mA_120V_60Hz", {"12", "50", "10", "132", "108", "5", "0,5"}, RectifierScheme::Bridge};

// Test names show the design, not the bytes of the parameter.
inline void PrintTo(const Reference& reference, std::ostream* os) {
    *os << reference.name;
}

inline bool Installed(const std::string& program) {
    PrivateFolder folder("zerval-test-");
    const ProcessOutcome run =
        RunProcess({program, "--version"}, folder.Path(), std::chrono::seconds(20));
    return run.kind == ProcessOutcome::Kind::Exited;
}

// The headless browser the report is checked in: "chromium" or
// "chromium-browser", whichever is installed; "" when neither is.
inline std::string Browser() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        if (Installed(name)) {
            return name;
        }
    }
    return "";
}

// Whether a missing browser fails the checks instead of skipping them, as CI
// asks with ZERVAL_REQUIRE_CHROMIUM=1.
inline bool BrowserRequired() {
    const char* required = std::getenv("ZERVAL_REQUIRE_CHROMIUM");
    return required != nullptr && std::string(required) == "1";
}

// A reference design's full report with simulation, built once per run and
// shared by every test that reads it: each takes seconds of ngspice.
inline const Report& SimulatedReport(const Reference& reference, const WorstCase& worst_case = {}) {
    // Keyed on every field of the worst case, so that two reports that differ
    // in any one of them are never taken for each other.
    static std::map<std::pair<std::string, WorstCase>, Report> reports;
    const std::pair<std::string, WorstCase> key{reference.name, worst_case};
    auto found = reports.find(key);
    if (found == reports.end()) {
        EstablishFloatingPointEnvironment();
        ReportOptions options;
        options.worst_case = worst_case;
        found = reports.emplace(key, BuildReport(reference.texts, reference.scheme, ',', options))
                    .first;
    }
    return found->second;
}

}  // namespace zerval::design::testing
