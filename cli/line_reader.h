// Splits a byte stream into lines in bounded memory. A line longer than the
// limit is never held: it is read past and reported as too long.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace zerval::cli {

// The longest request line, line end not counted.
inline constexpr std::size_t kLineLimit = std::size_t{16} << 20;
// Bytes that may be read past the end of a line, for the JSON parser.
inline constexpr std::size_t kLinePadding = 64;

class LineReader {
  public:
    enum class Next { Line, TooLong, End, ReadFailed, Stopped };

    // before_blocking_read runs before each read of the descriptor, and when it
    // returns false the reader stops (Next::Stopped).
    LineReader(int fd, std::function<bool()> before_blocking_read);

    // On Next::Line, Line() holds the line without its "\n" or "\r\n"; at
    // least kLinePadding readable bytes follow it.
    Next Read();
    std::string_view Line() const { return line_; }
    // The errno of a failed read.
    int Error() const { return error_; }

  private:
    // Reads more input after the kept bytes; false at the end of the input,
    // on an error or when stopped.
    bool Fill();
    Next SkipLongLine();
    Next Cut(const char* end, const char* next);

    int fd_;
    std::function<bool()> before_blocking_read_;
    std::unique_ptr<char[]> buffer_;
    char* begin_;    // the first byte not yet handed out
    char* end_;      // one past the last byte read
    char* scanned_;  // no "\n" lies in [begin_, scanned_)
    bool at_eof_ = false;
    bool stopped_ = false;
    int error_ = 0;
    std::string_view line_;
};

}  // namespace zerval::cli
