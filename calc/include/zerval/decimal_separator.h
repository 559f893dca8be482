// What can be the decimal separator, and where it comes from: the user's
// numeric locale. The window and the companion both take it from here, so
// they agree for the same environment.
//
//   UsableSeparator(",")      -> ','
//   UsableSeparator("٫")      -> nothing (not ASCII)
//   UsableSeparator(",,")     -> nothing (two characters)
//   UsableSeparator("1"), ("E"), ("-"), (" ")  -> nothing (misread in a number)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zerval {

// The separator a text names: its one character when that is printable ASCII
// and cannot be taken for a part of a number (a digit, a sign, an exponent
// letter); nothing for any other text. A blank or control character would
// split or break a printed result, and a digit or exponent letter would be
// read back as a different number.
std::optional<char> UsableSeparator(std::string_view text);

// The user's numeric locale name, as POSIX resolves it: LC_ALL, then
// LC_NUMERIC, then LANG, the first that is set and not empty; "C" otherwise.
std::string UserNumericLocaleName();

// The decimal separator of the named locale when UsableSeparator accepts it;
// "." for anything else, an unknown locale included.
char DecimalSeparatorOfLocale(const std::string& name);

// The decimal separator of the user's locale under the same rule: on Windows
// the thread locale's, elsewhere that of UserNumericLocaleName(). Does not
// change the process's C locale. Call again after the user changes the locale.
char UserLocaleDecimalSeparator();

}  // namespace zerval
