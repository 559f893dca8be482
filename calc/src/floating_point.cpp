#include <cfenv>

#include "zerval/extended.h"

namespace zerval {

void EstablishFloatingPointEnvironment() {
    // The default environment of x86 glibc is exactly what the calculation
    // needs: 64-bit precision control, round to nearest, all masked.
    std::fesetenv(FE_DFL_ENV);
    std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace zerval
