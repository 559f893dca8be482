// Where a program's catalogues lie on disk, and reading one from there. The
// page, which has no files, is built with a version that finds none: its
// catalogues are given to it (ProvideCatalogue).
#pragma once

#include <memory>
#include <string>

#include "zerval/text/catalogue.h"

namespace zerval::design {

// The catalogues' folder beside the program (<program>/../share/locale),
// or else the install's.
std::string DefaultCatalogueFolder();

// <language_folder>/LC_MESSAGES/<domain>.mo, or nullptr where there is none
// or it is not a catalogue.
std::shared_ptr<const Catalogue> ReadCatalogueFile(const std::string& language_folder,
                                                   const char* domain);

}  // namespace zerval::design
