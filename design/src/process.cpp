#include "zerval/design/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace zerval::design {
namespace {

constexpr char kOutputFile[] = "process-output.txt";

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Collected in one place so that every path out of RunProcess frees them.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    SpawnSetup() { posix_spawn_file_actions_init(&actions); }
    ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

ProcessOutcome RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                          std::chrono::milliseconds limit, const std::atomic<bool>* cancel) {
    ProcessOutcome outcome;
    const std::filesystem::path output = folder / kOutputFile;
    SpawnSetup setup;
    posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);

    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &setup.actions, nullptr, args.data(), environ);
    if (started != 0) {
        outcome.kind =
            started == ENOENT ? ProcessOutcome::Kind::NotFound : ProcessOutcome::Kind::Failed;
        return outcome;
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            outcome.kind = ProcessOutcome::Kind::Failed;
            return outcome;
        }
        const bool cancelled = cancel != nullptr && cancel->load();
        if (cancelled || std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            outcome.kind =
                cancelled ? ProcessOutcome::Kind::Cancelled : ProcessOutcome::Kind::TimedOut;
            outcome.output = Slurp(output);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    outcome.output = Slurp(output);
    if (WIFEXITED(status)) {
        outcome.kind = ProcessOutcome::Kind::Exited;
        outcome.exit_code = WEXITSTATUS(status);
        // posix_spawnp reports a missing program this way when the search
        // happens in the child.
        if (outcome.exit_code == 127 && outcome.output.empty()) {
            outcome.kind = ProcessOutcome::Kind::NotFound;
        }
    } else {
        outcome.kind = ProcessOutcome::Kind::Killed;
    }
    return outcome;
}

}  // namespace zerval::design
