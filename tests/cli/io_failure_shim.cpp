// Preloaded into zerval-calc by its tests: makes one read of stdin or one
// write of stdout fail with EIO, as a failing disk or device would, in the
// middle of a stream.
//   ZERVAL_TEST_FAIL_READ=2   the second read of stdin fails
//   ZERVAL_TEST_FAIL_WRITE=2  the second write to stdout fails
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool IsTheCallToFail(const char* variable, int& calls) {
    const char* value = std::getenv(variable);
    return value != nullptr && ++calls == std::atoi(value);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    static int calls = 0;
    if (fd == STDIN_FILENO && IsTheCallToFail("ZERVAL_TEST_FAIL_READ", calls)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, size);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static int calls = 0;
    if (fd == STDOUT_FILENO && IsTheCallToFail("ZERVAL_TEST_FAIL_WRITE", calls)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, size);
}
