#include "output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "exit_status.h"

namespace zerval::cli {
namespace {

bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

const char* ShortEscape(unsigned char c) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            return nullptr;
    }
}

}  // namespace

Output::Output(int fd) : fd_(fd) {
    buffer_.reserve(kFlushAt + 4096);
}

void Output::AppendAfterFlush(std::string_view text) {
    if (Failed()) {
        return;
    }
    Flush();
    if (text.size() > kFlushAt) {
        WriteAll(text);
    } else {
        buffer_.append(text);
    }
}

void Output::AppendJsonString(std::string_view text) {
    // Results and most messages need no escape and fit the buffer.
    if (error_ == 0 && buffer_.size() + text.size() + 2 <= kFlushAt &&
        std::none_of(text.begin(), text.end(),
                     [](char c) { return NeedsEscape(static_cast<unsigned char>(c)); })) {
        buffer_ += '"';
        buffer_.append(text);
        buffer_ += '"';
        return;
    }
    Append("\"");
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) {
            continue;
        }
        Append(text.substr(run, i - run));
        if (const char* escape = ShortEscape(c)) {
            Append(escape);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            Append(std::string_view(unicode, sizeof unicode));
        }
        run = i + 1;
    }
    Append(text.substr(run));
    Append("\"");
}

bool Output::Flush() {
    if (!Failed() && !buffer_.empty()) {
        WriteAll(buffer_);
    }
    buffer_.clear();
    return !Failed();
}

bool Output::Close() {
    Flush();
    // Linux closes the descriptor even when close() is interrupted; only a
    // real error (such as a delayed write error) counts.
    if (::close(fd_) != 0 && errno != EINTR && !Failed()) {
        error_ = errno;
    }
    return !Failed();
}

void Output::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

int WriteAndClose(int fd, std::string_view text, std::string_view action) {
    Output out(fd);
    out.Append(text);
    if (!out.Close()) {
        return ReportInputOutputFailure(action, out.Error());
    }
    return kSuccess;
}

}  // namespace zerval::cli
