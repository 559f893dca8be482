#include "separator.h"

#include <string_view>

namespace zerval::cli {

bool IsUsableSeparator(char c) {
    const auto code = static_cast<unsigned char>(c);
    // Printable ASCII only: this leaves out the space, the control
    // characters, DEL and every byte of a multi-byte character.
    const bool printable = code > 0x20 && code < 0x7F;
    const bool part_of_a_number =
        (c >= '0' && c <= '9') || std::string_view("Ee+-").find(c) != std::string_view::npos;
    return printable && !part_of_a_number;
}

char UsableOrPeriod(char c) {
    return IsUsableSeparator(c) ? c : '.';
}

}  // namespace zerval::cli
