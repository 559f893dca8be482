// What every fuzz target holds to: an outcome is a result or one of the
// calculator's errors with its exact message, never anything else.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zerval::fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool condition, const std::string& what) {
    if (!condition) {
        Fail(what);
    }
}

inline std::string ConvertMessage(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

}  // namespace zerval::fuzz
