// A folder only this user can enter, with a name nobody can guess, for the
// files a report passes between processes.
#pragma once

#include <filesystem>
#include <string>

namespace zerval::design {

class PrivateFolder {
  public:
    // Makes "<prefix>XXXXXX" in parent, or in the system's temporary folder
    // when parent is empty, with mkdtemp (mode 0700). Throws
    // std::runtime_error when it cannot.
    explicit PrivateFolder(const std::string& prefix, const std::filesystem::path& parent = {});
    // Removes the folder and everything in it, unless Keep() was called.
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Leaves the folder in place, for a file another program still reads.
    void Keep() { keep_ = true; }

  private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace zerval::design
