#include "line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zerval::cli {
namespace {

// The size of one read. Short lines never make the buffer grow past it.
constexpr std::size_t kChunk = std::size_t{1} << 20;
// A kept partial line is at most the limit plus a "\r"; one chunk goes after it.
constexpr std::size_t kCapacity = kLineLimit + 1 + kChunk + kLinePadding;

}  // namespace

LineReader::LineReader(int fd, std::function<bool()> before_blocking_read)
    : fd_(fd),
      before_blocking_read_(std::move(before_blocking_read)),
      // Pages are only touched as far as lines reach, so the whole capacity
      // costs memory only for lines that need it.
      buffer_(new char[kCapacity]),
      begin_(buffer_.get()),
      end_(buffer_.get()),
      scanned_(buffer_.get()) {}

LineReader::Next LineReader::Read() {
    for (;;) {
        if (auto* newline = static_cast<char*>(
                std::memchr(scanned_, '\n', static_cast<std::size_t>(end_ - scanned_)))) {
            return Cut(newline, newline + 1);
        }
        scanned_ = end_;
        if (at_eof_) {
            return begin_ == end_ ? Next::End : Cut(end_, end_);
        }
        if (static_cast<std::size_t>(end_ - begin_) > kLineLimit + 1) {
            return SkipLongLine();
        }
        if (!Fill()) {
            if (stopped_) {
                return Next::Stopped;
            }
            if (error_ != 0) {
                return Next::ReadFailed;
            }
        }
    }
}

LineReader::Next LineReader::Cut(const char* end, const char* next) {
    const char* begin = begin_;
    begin_ = scanned_ = const_cast<char*>(next);
    if (end != begin && end[-1] == '\r') {
        --end;
    }
    line_ = std::string_view(begin, static_cast<std::size_t>(end - begin));
    return line_.size() > kLineLimit ? Next::TooLong : Next::Line;
}

LineReader::Next LineReader::SkipLongLine() {
    for (;;) {
        begin_ = end_ = scanned_ = buffer_.get();
        if (!Fill()) {
            if (stopped_) {
                return Next::Stopped;
            }
            if (error_ != 0) {
                return Next::ReadFailed;
            }
            return Next::TooLong;  // the input ended inside the long line
        }
        if (auto* newline = static_cast<char*>(
                std::memchr(begin_, '\n', static_cast<std::size_t>(end_ - begin_)))) {
            begin_ = scanned_ = newline + 1;
            return Next::TooLong;
        }
    }
}

bool LineReader::Fill() {
    if (begin_ != buffer_.get()) {
        const auto kept = static_cast<std::size_t>(end_ - begin_);
        const auto scanned = static_cast<std::size_t>(scanned_ - begin_);
        std::memmove(buffer_.get(), begin_, kept);
        begin_ = buffer_.get();
        end_ = begin_ + kept;
        scanned_ = begin_ + scanned;
    }
    if (!before_blocking_read_()) {
        stopped_ = true;
        return false;
    }
    const std::size_t room =
        std::min(kChunk, static_cast<std::size_t>(buffer_.get() + kCapacity - kLinePadding - end_));
    for (;;) {
        const ssize_t got = ::read(fd_, end_, room);
        if (got > 0) {
            end_ += got;
            // The parser may look at the byte after a document; a line end
            // there, rather than whatever an earlier read left, is never taken
            // for the close of an object or array.
            *end_ = '\n';
            return true;
        }
        if (got == 0) {
            at_eof_ = true;
            return false;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

}  // namespace zerval::cli
