/*
 * Wraps the inline scanner so that a failed scan's half-filled fields never reach callers.
 */
#include "number_scan.h"

namespace zerval {

std::optional<ScannedNumber> ScanNumber(std::string_view text, char separator, Scanning scanning) {
    ScannedNumber s;
    if (!detail::Scan(text, separator, scanning, s)) {
        return std::nullopt;
    }
    return s;
}

}  // namespace zerval
