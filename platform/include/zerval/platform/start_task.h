// Work that waits on a child process, started beside the caller's.
#pragma once

#include <future>
#include <system_error>
#include <utility>

namespace zerval::design {

// Starts f on a thread of its own; where no thread can be started (some
// emulators, a browser without threads), runs it when its result is asked
// for instead.
template <typename F, typename... Args>
auto StartTask(F f, Args&&... args) {
    try {
        return std::async(std::launch::async, f, std::forward<Args>(args)...);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, f, std::forward<Args>(args)...);
    }
}

}  // namespace zerval::design
