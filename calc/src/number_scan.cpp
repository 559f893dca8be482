#include "number_scan.h"

namespace zerval {

std::optional<ScannedNumber> ScanNumber(std::string_view text, char separator) {
    ScannedNumber s;
    if (!detail::Scan(text, separator, s)) {
        return std::nullopt;
    }
    return s;
}

}  // namespace zerval
