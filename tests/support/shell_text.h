// What the tests that run a program through the shell share: quoting an
// argument for sh, and reading back a file the program wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zerval::shell {

// The argument as one sh word: in single quotes, each quote inside closed,
// escaped and opened again.
inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The whole file, byte for byte; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace zerval::shell
