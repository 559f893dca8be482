// Shared by the design tests: the reference designs and whether the helper
// programs are installed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "zerval/design/private_folder.h"
#include "zerval/design/process.h"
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

}  // namespace zerval::design::testing
