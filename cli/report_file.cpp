#include "report_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace zerval::cli {
namespace {

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

unsigned NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

ReportFile::ReportFile(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error_ = errno;
            return;
        }
        OpenNew(name, NewFileMode());
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        error_ = EISDIR;
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        // /dev/stdout on a pipe, a FIFO, /dev/null: nothing to replace.
        fd_ = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        error_ = fd_ < 0 ? errno : 0;
        return;
    }
    // A file the user may not write is not replaced behind their back.
    if (::access(name.c_str(), W_OK) != 0) {
        error_ = errno;
        return;
    }
    // Through a symbolic link, the file it leads to is replaced, not the link.
    char resolved[PATH_MAX];
    OpenNew(::realpath(name.c_str(), resolved) != nullptr ? resolved : name,
            static_cast<unsigned>(info.st_mode) & 07777u);
    if (fd_ >= 0) {
        // Kept where allowed, as an editor saving the file would.
        [[maybe_unused]] const int kept = ::fchown(fd_, info.st_uid, info.st_gid);
    }
}

void ReportFile::OpenNew(const std::string& target, unsigned mode) {
    target_ = target;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    const std::string pattern =
        (folder.empty() ? std::filesystem::path(".") : folder) / ".zerval-report-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    temporary_ = name.data();
    std::error_code ignored;
    removed_on_signal_ = design::RemovedOnSignal(std::filesystem::absolute(temporary_, ignored));
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        error_ = errno;
    }
}

ReportFile::~ReportFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

int ReportFile::Commit(std::string_view text) {
    if (error_ != 0) {
        return error_;
    }
    error_ = WriteAll(fd_, text);
    // A device or a FIFO cannot be synced, and need not be.
    if (error_ == 0 && !temporary_.empty() && ::fsync(fd_) != 0) {
        error_ = errno;
    }
    // Linux closes the descriptor even when close() is interrupted; only a
    // real error (such as a delayed write error) counts.
    if (::close(fd_) != 0 && errno != EINTR && error_ == 0) {
        error_ = errno;
    }
    fd_ = -1;
    if (error_ != 0 || temporary_.empty()) {
        return error_;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return error_ = errno;
    }
    temporary_.clear();
    removed_on_signal_.Release();
    // The rename itself reaches the disk with its folder; it has happened
    // either way, so a failure here changes nothing for the user.
    const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    const int folder_fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return 0;
}

}  // namespace zerval::cli
