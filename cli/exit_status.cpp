#include "exit_status.h"

#include <unistd.h>

#include <cstring>
#include <string>

namespace zerval::cli {

int ReportInputOutputFailure(std::string_view action, int error) {
    const std::string message =
        "zerval-calc: cannot " + std::string(action) + ": " + std::strerror(error) + "\n";
    // Nothing is left to tell when stderr itself fails.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    return kInputOutputFailed;
}

}  // namespace zerval::cli
