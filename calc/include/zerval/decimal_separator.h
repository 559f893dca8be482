// Where the decimal separator comes from: the user's numeric locale.
#pragma once

#include <string>

namespace zerval {

// The user's numeric locale name, as POSIX resolves it: LC_ALL, then
// LC_NUMERIC, then LANG, the first that is set and not empty; "C" otherwise.
std::string UserNumericLocaleName();

// The decimal separator of the named locale, when that is exactly one ASCII
// character; "." for anything else, an unknown locale included.
char DecimalSeparatorOfLocale(const std::string& name);

// The decimal separator of the user's locale: on Windows the thread locale's,
// elsewhere that of UserNumericLocaleName(). Does not change the process's C
// locale. Call again after the user changes the locale.
char LoadDecimalSeparator();

}  // namespace zerval
