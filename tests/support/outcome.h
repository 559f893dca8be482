// What a call of the calculation came to, as one text that two backends'
// calls can be compared by: its result, or its error's class and message.
#pragma once

#include <string>

#include "zerval/errors.h"

namespace zerval::testing_support {

template <class Call>
std::string OutcomeOf(Call call) {
    try {
        return call();
    } catch (const zerval::Exception& error) {
        return std::string(error.ClassName()) + ": " + error.Message();
    }
}

}  // namespace zerval::testing_support
