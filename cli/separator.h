// Which characters can be the decimal separator of zerval-calc. It must not
// be confused with a part of a number (a digit, a sign, an exponent letter)
// and must print as itself on one line (no blank, no control character, no
// byte beyond ASCII).
#pragma once

namespace zerval::cli {

bool IsUsableSeparator(char c);

// The locale's separator when it is usable, "." otherwise.
char UsableOrPeriod(char c);

}  // namespace zerval::cli
