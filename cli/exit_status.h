// The exit statuses of zerval-calc, and the one way it reports a failed read
// or write.
#pragma once

#include <string_view>

namespace zerval::cli {

enum ExitStatus : int {
    kSuccess = 0,
    // The one-shot calculation raised an error.
    kCalculationFailed = 1,
    // A usage error, or some JSON line that was not a valid request.
    kUsageOrBadRequest = 2,
    // Reading the requests or writing the results failed.
    kInputOutputFailed = 3,
};

// Says on stderr what could not be done and why, e.g. "zerval-calc: cannot
// write the results: No space left on device"; returns kInputOutputFailed.
int ReportInputOutputFailure(std::string_view action, int error);

}  // namespace zerval::cli
