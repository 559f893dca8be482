#include <cfenv>

#include "zerval/extended.h"

namespace zerval {

void EstablishFloatingPointEnvironment() {
    // The default environment of x86 glibc is exactly what the calculation
    // needs: 64-bit precision control, round to nearest, all masked, and no
    // status flag set.
    std::fesetenv(FE_DFL_ENV);
}

}  // namespace zerval
