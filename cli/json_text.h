// Checks on the text of a JSON line that the parser leaves to its caller.
#pragma once

#include <cstddef>
#include <string_view>

namespace zerval::cli {

// Where a line that the parser refused outright breaks: the first byte that
// is not UTF-8, the first control character inside a string, or the quote
// that opens a string never closed. The size of the text when none is found.
std::size_t FirstFault(std::string_view s);

// Whether the text is a JSON number.
bool IsJsonNumber(std::string_view s);

// Without the JSON blanks at its end.
std::string_view TrimTrailingSpace(std::string_view s);

// Whether a token is a JSON number, true, false or null.
bool IsJsonScalar(std::string_view token);

}  // namespace zerval::cli
