// zerval-calc --jsonl on a million typical requests, beside `jq -c .texts`
// (a program that only parses each line and prints one field of it) and
// `cat` on the same file in the same run. Each program runs a few times in
// turn, and its fastest run counts, so a busy machine disturbs the ratio
// little. Memory is the largest peak of all runs.
//   zerval-jsonl-bench [lines]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 3;
constexpr double kSecondsTarget = 1.0;
constexpr double kRatioTarget = 0.35;
constexpr double kMemoryBoundMiB = 128;

struct Measurement {
    double seconds;      // wall clock
    double cpu_seconds;  // user and system time, which waiting for a CPU does not add to
    double max_resident_mib;
    int status;
};

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Requests of the README's shape, with values that vary line by line.
void WriteRequests(const fs::path& path, long lines) {
    std::ofstream file(path, std::ios::binary);
    std::string line;
    for (long i = 0; i < lines; ++i) {
        line = R"({"scheme": ")";
        line += i % 3 == 0 ? "halfwave" : "bridge";
        line += R"(", "texts": [")" + std::to_string(5 + i % 25) + R"(",")" +
                std::to_string(50 + i % 100) + R"(",")" + std::to_string(i % 30) + R"(",")" +
                std::to_string(240 + i % 20) + R"(",")" + std::to_string(190 + i % 10) + R"(",")" +
                std::to_string(5 + i % 10) + R"(","0,)" + std::to_string(1 + i % 9) + "\"]}\n";
        file << line;
    }
}

// Runs the program with the file as stdin and stdout thrown away.
Measurement Measure(const std::vector<std::string>& command, const fs::path& input) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(input.c_str(), "rb", stdin) || !std::freopen("/dev/null", "wb", stdout)) {
            ::_exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& arg : command) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    rusage usage{};
    ::wait4(pid, &raw, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    const fs::path input =
        fs::temp_directory_path() / ("zerval-jsonl-bench-" + std::to_string(::getpid()) + ".jsonl");
    WriteRequests(input, lines);
    const double megabytes = static_cast<double>(fs::file_size(input)) / 1e6;

    struct Program {
        std::string name;
        std::vector<std::string> command;
        std::optional<Measurement> best;
    };
    std::vector<Program> programs = {
        {"zerval-calc --jsonl", {ZERVAL_CALC, "--jsonl", "--separator", ","}, {}},
        {"jq -c .texts", {"jq", "-c", ".texts"}, {}},
        {"cat", {"cat"}, {}},
    };
    const bool have_jq = OnPath("jq");
    if (!have_jq) {
        programs.erase(programs.begin() + 1);
    }
    for (int round = 0; round < kRounds; ++round) {
        for (Program& program : programs) {
            const Measurement m = Measure(program.command, input);
            if (m.status != 0) {
                std::fprintf(stderr, "%s exited with status %d\n", program.name.c_str(), m.status);
                fs::remove(input);
                return 1;
            }
            if (!program.best) {
                program.best = m;
            }
            program.best->seconds = std::min(program.best->seconds, m.seconds);
            program.best->cpu_seconds = std::min(program.best->cpu_seconds, m.cpu_seconds);
            program.best->max_resident_mib =
                std::max(program.best->max_resident_mib, m.max_resident_mib);
        }
    }
    fs::remove(input);

    std::printf("%ld lines, %.1f MB, fastest of %d runs each\n\n", lines, megabytes, kRounds);
    std::printf("%-22s %12s %12s %18s\n", "program", "wall s", "CPU s", "max resident MiB");
    for (const Program& program : programs) {
        std::printf("%-22s %12.3f %12.3f %18.1f\n", program.name.c_str(), program.best->seconds,
                    program.best->cpu_seconds, program.best->max_resident_mib);
    }
    // On a shared machine the wall clock also counts the time spent waiting
    // for a CPU; the CPU time does not, so both are shown.
    const Measurement& ours = *programs[0].best;
    const double per_million = 1e6 / static_cast<double>(lines);
    std::printf(
        "\nzerval-calc per million lines (target <= %.2f s): wall %.3f s %s, CPU %.3f s %s\n",
        kSecondsTarget, ours.seconds * per_million,
        Verdict(ours.seconds * per_million <= kSecondsTarget), ours.cpu_seconds * per_million,
        Verdict(ours.cpu_seconds * per_million <= kSecondsTarget));
    if (have_jq) {
        const Measurement& jq = *programs[1].best;
        const double wall_ratio = ours.seconds / jq.seconds;
        const double cpu_ratio = ours.cpu_seconds / jq.cpu_seconds;
        std::printf("zerval-calc / jq (target <= %.2f): wall %.2f %s, CPU %.2f %s\n", kRatioTarget,
                    wall_ratio, Verdict(wall_ratio <= kRatioTarget), cpu_ratio,
                    Verdict(cpu_ratio <= kRatioTarget));
    } else {
        std::printf("zerval-calc / jq: not measured, jq is not installed\n");
    }
    std::printf("zerval-calc memory: %.1f MiB (bound %.0f MiB): %s\n", ours.max_resident_mib,
                kMemoryBoundMiB, Verdict(ours.max_resident_mib <= kMemoryBoundMiB));
    return 0;
}
