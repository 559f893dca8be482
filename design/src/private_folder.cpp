#include "zerval/design/private_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zerval::design {

PrivateFolder::PrivateFolder(const std::string& prefix, const std::filesystem::path& parent) {
    const std::filesystem::path where =
        parent.empty() ? std::filesystem::temp_directory_path() : parent;
    std::string pattern = (where / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a private temporary folder: " +
                                 std::string(std::strerror(errno)));
    }
    path_ = buffer.data();
}

PrivateFolder::~PrivateFolder() {
    if (!keep_) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace zerval::design
