#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "catalogue_files.h"
#include "zerval/text/catalogue.h"
#include "zerval/text/words.h"

namespace zerval::design {
namespace {

constexpr char kDomain[] = "zerval";

std::mutex catalogues_mutex;   // guards the two below
std::string catalogue_folder;  // chosen by the program; empty: found as below
// "<folder>/<language>" -> its catalogue, or nullptr for none. Kept for the
// life of the process: Tr hands out pointers into the catalogues.
std::map<std::string, std::shared_ptr<const Catalogue>> loaded;
// language -> the catalogue the program gave for it (ProvideCatalogue).
std::map<std::string, std::shared_ptr<const Catalogue>, std::less<>> provided;

thread_local const LanguageScope::Saved* innermost = nullptr;

bool IsLanguageList(std::string_view list) {
    for (char c : list) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
                             c == '@' || c == ':';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// The catalogue of the first language of `list` ("ru:en", "ru_RU.UTF-8")
// that has one, trying each name as gettext does: whole, without its codeset
// and modifier, then the language alone. nullptr: English, the source.
std::shared_ptr<const Catalogue> CatalogueFor(std::string_view list) {
    if (list.empty() || !IsLanguageList(list)) {
        return nullptr;
    }
    std::lock_guard lock(catalogues_mutex);
    // A program that gave its catalogues reads none from folders.
    const std::string folder = !provided.empty()          ? std::string()
                               : catalogue_folder.empty() ? DefaultCatalogueFolder()
                                                          : catalogue_folder;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view name = list.substr(0, colon);
        list = colon == list.npos ? std::string_view() : list.substr(colon + 1);
        const std::string_view names[] = {name, name.substr(0, name.find_first_of(".@")),
                                          name.substr(0, name.find_first_of("_.@"))};
        for (const std::string_view candidate : names) {
            if (candidate.empty()) {
                continue;
            }
            if (!provided.empty()) {
                if (const auto given = provided.find(candidate); given != provided.end()) {
                    return given->second;
                }
                continue;
            }
            const std::string key = folder + "/" + std::string(candidate);
            auto found = loaded.find(key);
            if (found == loaded.end()) {
                found = loaded.emplace(key, ReadCatalogueFile(key, kDomain)).first;
            }
            if (found->second) {
                return found->second;
            }
        }
    }
    return nullptr;
}

std::string EnvironmentLanguage() {
    return LanguageOf(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                      std::getenv("LANG"));
}

}  // namespace

struct LanguageScope::Saved {
    const Saved* outer;                          // the scope this one is in, on this thread
    std::string list;                            // the language list in force in the scope
    std::shared_ptr<const Catalogue> catalogue;  // its catalogue; nullptr: English
};

LanguageScope::LanguageScope(const std::string& language)
    : saved_(new Saved{innermost, language, nullptr}) {
    // An empty language within another scope keeps that scope's.
    if (language.empty()) {
        saved_->list = LanguageInForce();
    }
    saved_->catalogue = CatalogueFor(saved_->list);
    innermost = saved_;
}

LanguageScope::~LanguageScope() {
    innermost = saved_->outer;
    delete saved_;
}

std::string LanguageInForce() {
    return innermost != nullptr ? innermost->list : EnvironmentLanguage();
}

std::string LanguageOf(const char* language, const char* lc_all, const char* lc_messages,
                       const char* lang) {
    std::string locale;
    for (const char* value : {lc_all, lc_messages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return "";
    }
    if (language != nullptr && *language != '\0') {
        return language;
    }
    return locale;
}

bool ProvideCatalogue(const std::string& language, std::string mo_bytes) {
    auto catalogue = Catalogue::FromBytes(std::move(mo_bytes));
    if (!catalogue) {
        return false;
    }
    std::lock_guard lock(catalogues_mutex);
    provided[language] = std::move(catalogue);
    return true;
}

void SetCatalogueFolder(const std::string& folder) {
    std::lock_guard lock(catalogues_mutex);
    catalogue_folder = folder;
}

namespace {

std::shared_ptr<const Catalogue> CatalogueInForce() {
    return innermost != nullptr ? innermost->catalogue : CatalogueFor(EnvironmentLanguage());
}

}  // namespace

const char* Tr(const char* english) {
    const auto catalogue = CatalogueInForce();
    const char* found = catalogue ? catalogue->Find(english) : nullptr;
    return found != nullptr ? found : english;
}

const char* TrPlural(const char* one, const char* many, unsigned long count) {
    const auto catalogue = CatalogueInForce();
    const char* found = catalogue ? catalogue->FindPlural(one, count) : nullptr;
    return found != nullptr ? found : (count == 1 ? one : many);
}

}  // namespace zerval::design
