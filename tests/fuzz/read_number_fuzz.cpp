// ReadNumber on any bytes, with each separator, on both backends: the same
// bits or the same conversion error quoting the text unchanged, and never a
// value that is not finite. Then PrintNumber, on both backends, of the double
// stored from each value read and of the double whose bits are the first
// eight bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "backend_checks.h"

namespace fz = zerval::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', '.'}) {
        bool read = false;
        long double value = 0;
        std::string x87;
        try {
            value = zerval::x87::ReadNumber(text, separator);
            read = true;
            fz::Check(std::isfinite(value), "a non-finite value was accepted");
            x87 = fz::Describe(zerval::x87::BitsOf(value));
        } catch (const zerval::EConvertError& error) {
            fz::Check(error.Message() == fz::ConvertMessage(text),
                      "conversion message does not quote the text");
            x87 = std::string(error.ClassName()) + ": " + error.Message();
        }
        const std::string mpfr = fz::OutcomeOf([&] {
            return fz::Describe(zerval::mpfr::BitsOf(zerval::mpfr::ReadNumber(text, separator)));
        });
        fz::CheckSame(x87, mpfr, "reading '" + text.substr(0, 80) + "'");
        if (read && std::fabs(value) < 0x1p1024L) {
            fz::CheckPrintsAlike(zerval::x87::StoreAsDouble(value));
        }
    }
    if (size >= 8) {
        double bits;
        std::memcpy(&bits, data, 8);
        fz::CheckPrintsAlike(bits);
    }
    return 0;
}
