// Runs a number rule under the environment it was written for and leaves the
// caller's control settings as they were, with no status flag pending.
#pragma once

#include <cfenv>

namespace zerval::detail {

class FloatingPointScope {
  public:
    FloatingPointScope() {
        std::fegetenv(&saved_);
        std::fesetenv(FE_DFL_ENV);
    }
    ~FloatingPointScope() {
        std::fesetenv(&saved_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  private:
    std::fenv_t saved_;
};

}  // namespace zerval::detail
