// What zerval-calc's modes share on the command line: "--name value" and
// "--name=value", the scheme, the separator, the texts after "--", and how a
// usage error is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zerval/supply.h"

namespace zerval::cli {

struct UsageError {
    std::string what;
};

// The value of the option `name` when arg is that option, taking the next
// argument for "--name value"; nothing when arg is another argument. Throws
// UsageError when the value is missing.
std::optional<std::string> OptionValue(std::string_view arg, std::string_view name, int& i,
                                       int argc, char** argv);

// "bridge" or "halfwave"; UsageError otherwise.
RectifierScheme SchemeNamed(const std::string& value);

// A usable separator (zerval::UsableSeparator); UsageError otherwise.
char SeparatorGiven(const std::string& value);

// What every mode takes: the field texts, "--help", "--scheme" and
// "--separator". Only an argument that starts with two dashes can be an
// option, so field texts such as "-5" need nothing special, and a text such
// as "--1E3" goes after "--", which ends the options.
struct CommonOptions {
    bool help = false;
    std::optional<RectifierScheme> scheme;
    std::optional<char> separator;
    std::vector<std::string> texts;

    // True when argv[i] was one of these (a value may take argv[i + 1] too);
    // false for an option of the mode's own. Throws UsageError on a bad value.
    bool Take(int& i, int argc, char** argv);

  private:
    bool only_texts_ = false;
};

// UsageError unless there are exactly the seven field texts.
void RequireSevenTexts(const std::vector<std::string>& texts);

}  // namespace zerval::cli
