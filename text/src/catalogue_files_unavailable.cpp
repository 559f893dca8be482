// Where there are no files (the page, in a browser): no folder, no catalogue
// read from one. Its catalogues are given to it, and without them it speaks
// English, the source.
#include "catalogue_files.h"

namespace zerval::design {

std::string DefaultCatalogueFolder() {
    return {};
}

std::shared_ptr<const Catalogue> ReadCatalogueFile(const std::string&, const char*) {
    return nullptr;
}

}  // namespace zerval::design
