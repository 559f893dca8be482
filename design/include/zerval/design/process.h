// Runs a helper program (ngspice, gnuplot) as a separate process with a time
// limit, its output caught in a file.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zerval::design {

struct ProcessOutcome {
    enum class Kind {
        Exited,     // exit_code holds its status
        NotFound,   // the program is not installed (not on PATH)
        TimedOut,   // killed at the time limit
        Killed,     // ended by a signal
        Failed,     // could not be started for another reason
        Cancelled,  // ended because the caller asked
    };
    Kind kind = Kind::Failed;
    int exit_code = -1;
    // Standard output and standard error, interleaved as written.
    std::string output;
};

// Starts argv[0] (searched on PATH) in folder, with standard input from
// /dev/null, waits at most limit, and kills it with SIGKILL when the limit is
// reached, or as soon as *cancel turns true.
ProcessOutcome RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          std::chrono::milliseconds limit,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace zerval::design
