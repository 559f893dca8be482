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

// The texts once "--" has been seen, or an argument that does not start with
// two dashes: only those can be options, so field texts such as "-5" need
// nothing special, and a text such as "--1E3" goes after "--".
class TextCollector {
  public:
    // True when arg was taken as a text or as the "--" that ends the options.
    bool Take(std::string_view arg);
    const std::vector<std::string>& Texts() const { return texts_; }

  private:
    bool only_texts_ = false;
    std::vector<std::string> texts_;
};

// UsageError unless there are exactly the seven field texts.
void RequireSevenTexts(const std::vector<std::string>& texts);

}  // namespace zerval::cli
