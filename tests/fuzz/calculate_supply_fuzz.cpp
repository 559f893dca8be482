// CalculateSupply on seven texts and a scheme cut from one input. Every
// outcome is three texts or one of the four errors with its exact message,
// and every result text reads back to the double it was printed from, to
// within the rounding of 15 significant digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"
#include "zerval/supply.h"

namespace {

using zerval::fuzz::Check;

// Input layout: byte 0 picks the scheme (bit 0) and the separator (bit 1);
// the rest is split into seven texts at '\n'; missing texts are empty.
struct Case {
    zerval::RectifierScheme scheme;
    char separator;
    zerval::FieldTexts texts;
};

Case Cut(const std::uint8_t* data, std::size_t size) {
    Case c{zerval::RectifierScheme::Bridge, ',', {}};
    if (size == 0) {
        return c;
    }
    c.scheme =
        (data[0] & 1) != 0 ? zerval::RectifierScheme::HalfWave : zerval::RectifierScheme::Bridge;
    c.separator = (data[0] & 2) != 0 ? '.' : ',';
    std::size_t field = 0;
    for (std::size_t i = 1; i < size; ++i) {
        const char byte = static_cast<char>(data[i]);
        if (byte == '\n' && field < 6) {
            ++field;
        } else {
            c.texts[field] += byte;
        }
    }
    return c;
}

void CheckReadsBack(double value, const std::string& text, char separator) {
    const double back = zerval::StoreAsDouble(zerval::ReadNumber(text, separator));
    // 15 significant digits are good to half a unit in the 15th place; the
    // double grid below the normal range adds at most half a subnormal step.
    const double tolerance = std::fabs(value) * 5.000001e-15 + 0x1p-1074;
    Check(std::fabs(back - value) <= tolerance, "result text '" + text + "' does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = Cut(data, size);
    zerval::ResultTexts texts;
    try {
        texts = zerval::CalculateSupply(c.texts, c.scheme, c.separator);
    } catch (const zerval::EConvertError& error) {
        bool quotes_a_field = false;
        for (const std::string& text : c.texts) {
            quotes_a_field =
                quotes_a_field || error.Message() == zerval::fuzz::ConvertMessage(text);
        }
        Check(quotes_a_field, "conversion message quotes no field");
        return 0;
    } catch (const zerval::EOverflow& error) {
        Check(error.Message() == "Floating point overflow", "overflow message");
        return 0;
    } catch (const zerval::EZeroDivide& error) {
        Check(error.Message() == "Floating point division by zero", "zero divide message");
        return 0;
    } catch (const zerval::EInvalidOp& error) {
        Check(error.Message() == "Invalid floating point operation", "invalid op message");
        return 0;
    }

    // The calculation succeeded, so every field reads and stores again.
    zerval::SupplyInputs in{};
    double* fields[] = {&in.OutputVoltage,   &in.LoadCurrentMax,  &in.LoadCurrentMin,
                        &in.MainsVoltageMax, &in.MainsVoltageMin, &in.ZenerCurrentMin,
                        &in.RippleVoltage};
    for (std::size_t i = 0; i < 7; ++i) {
        *fields[i] = zerval::StoreAsDouble(zerval::ReadNumber(c.texts[i], c.separator));
    }
    const zerval::SupplyResults results = zerval::EvaluateSupply(in, c.scheme);
    const double values[] = {results.DropperCapacitance, results.ZenerCurrentMax,
                             results.SmoothingCapacitance};
    for (std::size_t i = 0; i < 3; ++i) {
        Check(texts[i] == zerval::PrintNumber(values[i], c.separator), "results differ");
        CheckReadsBack(values[i], texts[i], c.separator);
    }
    return 0;
}
