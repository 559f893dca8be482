// CalculateSupply on seven texts and a scheme cut from one input, on both
// backends. Every outcome is three texts or one of the four errors with its
// exact message, the same on both, and every result text prints back as
// itself once read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend_checks.h"
#include "zerval/errors.h"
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

// A printed result reads back to a double that prints as the same text:
// 15 significant digits always tell a double's neighbourhood apart.
void CheckPrintsBackTheSame(const std::string& text, char separator) {
    const double back = zerval::x87::StoreAsDouble(zerval::x87::ReadNumber(text, separator));
    Check(zerval::x87::PrintNumber(back, separator) == text,
          "result text '" + text + "' does not print back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = Cut(data, size);
    zerval::ResultTexts texts;
    std::string x87;
    try {
        texts = zerval::x87::CalculateSupply(c.texts, c.scheme, c.separator);
        x87 = texts[0] + "; " + texts[1] + "; " + texts[2];
    } catch (const zerval::EConvertError& error) {
        bool quotes_a_field = false;
        for (const std::string& text : c.texts) {
            quotes_a_field =
                quotes_a_field || error.Message() == zerval::fuzz::ConvertMessage(text);
        }
        Check(quotes_a_field, "conversion message quotes no field");
        x87 = std::string("EConvertError: ") + error.Message();
    } catch (const zerval::EOverflow& error) {
        Check(error.Message() == "Floating point overflow", "overflow message");
        x87 = std::string("EOverflow: ") + error.Message();
    } catch (const zerval::EZeroDivide& error) {
        Check(error.Message() == "Floating point division by zero", "zero divide message");
        x87 = std::string("EZeroDivide: ") + error.Message();
    } catch (const zerval::EInvalidOp& error) {
        Check(error.Message() == "Invalid floating point operation", "invalid op message");
        x87 = std::string("EInvalidOp: ") + error.Message();
    }

    // The other arithmetic, step for step, must come to the same texts.
    const std::string mpfr = zerval::fuzz::OutcomeOf([&] {
        const zerval::ResultTexts r = zerval::mpfr::CalculateSupply(c.texts, c.scheme, c.separator);
        return r[0] + "; " + r[1] + "; " + r[2];
    });
    zerval::fuzz::CheckSame(x87, mpfr, "calculating");

    if (x87.rfind("E", 0) != 0) {
        for (const std::string& text : texts) {
            if (text != "INF" && text != "-INF" && text != "NAN") {
                CheckPrintsBackTheSame(text, c.separator);
            }
        }
    }
    return 0;
}
