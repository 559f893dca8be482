// Everything zerval-calc prints on stdout goes through one buffer and leaves in
// large writes. The first failed write is kept, and nothing is written after it,
// so the caller can stop and report it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zerval::cli {

class Output {
  public:
    explicit Output(int fd);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Append(std::string_view text) {
        if (error_ == 0 && buffer_.size() + text.size() <= kFlushAt) {
            buffer_.append(text);
        } else {
            AppendAfterFlush(text);
        }
    }
    // The text as a JSON string, quotes included.
    void AppendJsonString(std::string_view text);

    // Writes what is buffered. False when this or an earlier write failed.
    bool Flush();
    // Flushes and closes the descriptor, which may report a late write error.
    bool Close();

    bool Failed() const { return error_ != 0; }
    // The errno of the first failure.
    int Error() const { return error_; }

    // Large enough that a million answers take few writes, small enough to
    // keep the memory of a long answer bounded.
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;

  private:
    void AppendAfterFlush(std::string_view text);
    void WriteAll(std::string_view bytes);

    int fd_;
    std::string buffer_;
    int error_ = 0;
};

// Writes text to fd and closes it; on a failure says so on stderr as
// "cannot <action>: <reason>". Returns the exit status: kSuccess or
// kInputOutputFailed.
int WriteAndClose(int fd, std::string_view text, std::string_view action);

}  // namespace zerval::cli
