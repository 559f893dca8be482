// ReadNumber on any bytes, with each separator: a finite number, or the
// conversion error quoting the text unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_checks.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', '.'}) {
        try {
            const long double value = zerval::ReadNumber(text, separator);
            zerval::fuzz::Check(std::isfinite(value), "a non-finite value was accepted");
        } catch (const zerval::EConvertError& error) {
            zerval::fuzz::Check(error.Message() == zerval::fuzz::ConvertMessage(text),
                                "conversion message does not quote the text");
        }
    }
    return 0;
}
