#include "catalogue_files.h"

#include <filesystem>

namespace zerval::design {
namespace {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}  // namespace

std::string DefaultCatalogueFolder() {
    const std::filesystem::path program_folder = ProgramFolder();
    const std::filesystem::path beside = program_folder / ".." / "share" / "locale";
    std::error_code error;
    if (!program_folder.empty() && std::filesystem::is_directory(beside, error)) {
        return beside.lexically_normal().string();
    }
    return ZERVAL_INSTALLED_CATALOGUES;
}

std::shared_ptr<const Catalogue> ReadCatalogueFile(const std::string& language_folder,
                                                   const char* domain) {
    return Catalogue::FromFile(language_folder + "/LC_MESSAGES/" + domain + ".mo");
}

}  // namespace zerval::design
