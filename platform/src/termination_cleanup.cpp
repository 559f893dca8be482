#include "zerval/platform/termination_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace zerval::design {
namespace {

// Everything the handler reads is in fixed arrays of lock-free atomics: it
// may interrupt the program anywhere, even in the middle of a registration.
constexpr int kSlots = 32;

enum PathState : int { kFree, kFilling, kLive };

struct PathSlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

PathSlot g_paths[kSlots];
std::atomic<pid_t> g_groups[kSlots];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// Every signal whose default action ends the process and that can come from
// outside it. The faults a program causes itself (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) are left to end it at once with their
// core: nothing should run in a process in that state.
constexpr int kSignals[] = {
    SIGINT,    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The set of them, with the real-time signals, which end the process too.
sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kSignals) {
        sigaddset(&set, signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Set by the first handler to run. A registration that starts after it
// never makes its folder or child; one already under way is waited for, so
// that the handler sees it.
std::atomic<bool> g_cleaning{false};
std::atomic<int> g_creating{0};

static_assert(std::atomic<bool>::is_always_lock_free);

[[noreturn]] void WaitForTheEnd() {
    for (;;) {
        const timespec pause{1, 0};
        ::nanosleep(&pause, nullptr);
    }
}

// Removes name in dirfd, a folder with everything in it, using only calls
// that are safe in a signal handler. depth bounds the recursion, and so the
// handler's stack.
void RemoveTree(int dirfd, const char* name, int depth) {
    if (::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT) {
        return;
    }
    if (errno != EISDIR || depth == 0) {
        return;
    }
    const int folder = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        alignas(dirent64) char buffer[2048];
        // A listing read while its entries go may skip some: read it again
        // until a pass finds nothing more to remove.
        for (int pass = 0; pass < 8; ++pass) {
            bool removed_any = false;
            ::lseek(folder, 0, SEEK_SET);
            for (;;) {
                const ssize_t size =
                    ::getdents64(folder, reinterpret_cast<dirent64*>(buffer), sizeof buffer);
                if (size <= 0) {
                    break;
                }
                for (ssize_t at = 0; at < size;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                    at += entry->d_reclen;
                    if (std::strcmp(entry->d_name, ".") != 0 &&
                        std::strcmp(entry->d_name, "..") != 0) {
                        RemoveTree(folder, entry->d_name, depth - 1);
                        removed_any = true;
                    }
                }
            }
            if (!removed_any) {
                break;
            }
        }
        ::close(folder);
    }
    ::unlinkat(dirfd, name, AT_REMOVEDIR);
}

// Ends every registered helper's process group not ended already (ended,
// one a slot). The leader is dead once reaped: it writes nothing more into a
// folder about to go. The slots stay as they are, since their owners still
// free them.
void KillGroups(pid_t (&ended)[kSlots]) {
    for (int i = 0; i < kSlots; ++i) {
        if (const pid_t id = g_groups[i].load(std::memory_order_acquire);
            id > 0 && id != ended[i]) {
            ::kill(-id, SIGKILL);
            while (::waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
            }
            ended[i] = id;
        }
    }
}

extern "C" void OnTerminationSignal(int signal_number) {
    // A second signal on another thread: the first handler ends the process.
    if (g_cleaning.exchange(true)) {
        WaitForTheEnd();
    }
    // The groups already made are ended at once. A creation under way
    // (mkdtemp, open, posix_spawn) registers what it makes when it is done,
    // so the handler waits for it and ends what it started too. On a
    // heavily loaded machine starting a helper has taken over two seconds;
    // the bound only keeps a creation stuck for good (a hung file system)
    // from keeping the process alive.
    pid_t ended[kSlots] = {};
    KillGroups(ended);
    for (int wait = 0; wait < 2000 && g_creating.load() != 0; ++wait) {
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    KillGroups(ended);
    for (PathSlot& slot : g_paths) {
        if (slot.state.load(std::memory_order_acquire) != kLive) {
            continue;
        }
        // A grandchild killed a moment ago may still add a file: try again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            RemoveTree(AT_FDCWD, slot.path, 16);
            if (::access(slot.path, F_OK) != 0) {
                break;
            }
            const timespec pause{0, 20'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    // With the default disposition back, the signal, once unblocked, ends
    // the process as it would have at first, so that its parent sees the
    // usual status. (Not SA_RESETHAND: a second signal of the same kind on
    // another thread would then end the process in the middle of cleaning.)
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal_number, &standard, nullptr);
    ::raise(signal_number);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &own, nullptr);
    ::_exit(128 + signal_number);
}

}  // namespace

void CleanUpOnTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    // No second signal interrupts the cleaning.
    action.sa_mask = HandledSignals();
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        struct sigaction current {};
        // A signal ignored or caught when the program started (under nohup,
        // or by a library) keeps that disposition.
        if (sigismember(&action.sa_mask, signal_number) != 1 ||
            ::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        ::sigaction(signal_number, &action, nullptr);
    }
    // A file grown past the user's limit (ulimit -f) makes write() fail with
    // EFBIG, which the report tells like any other write failure, rather
    // than end the process without a word and leave its files.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

TerminationSignalsHeld::TerminationSignalsHeld() {
    const sigset_t held = HandledSignals();
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    g_creating.fetch_add(1);
    // Cleaning has begun on another thread: nothing new is made, and the
    // process is about to end.
    if (g_cleaning.load()) {
        g_creating.fetch_sub(1);
        WaitForTheEnd();
    }
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
    g_creating.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path) {
    const std::string& text = path.native();
    if (text.empty() || text.size() >= PATH_MAX) {
        return;
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (g_paths[i].state.compare_exchange_strong(expected, kFilling,
                                                     std::memory_order_acquire)) {
            std::memcpy(g_paths[i].path, text.c_str(), text.size() + 1);
            g_paths[i].state.store(kLive, std::memory_order_release);
            slot_ = i;
            return;
        }
    }
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
    if (this != &other) {
        Release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void RemovedOnSignal::Release() {
    if (slot_ >= 0) {
        g_paths[slot_].state.store(kFree, std::memory_order_release);
        slot_ = -1;
    }
}

KilledOnSignal::KilledOnSignal(pid_t group) {
    for (int i = 0; i < kSlots; ++i) {
        pid_t expected = 0;
        if (g_groups[i].compare_exchange_strong(expected, group, std::memory_order_acq_rel)) {
            slot_ = i;
            return;
        }
    }
}

void KilledOnSignal::Release() {
    if (slot_ >= 0) {
        g_groups[slot_].store(0, std::memory_order_release);
        slot_ = -1;
    }
}

}  // namespace zerval::design
