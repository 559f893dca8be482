// The language of the design report, and of any program that writes its
// messages through Tr: GNU gettext's catalogues of the text domain "zerval",
// one per language, made from po/<language>.po by msgfmt and read by
// Catalogue (catalogue.h). English is the source language, and what a text
// stays when no catalogue has it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zerval::design {

// The catalogue's text for `english`, in the language in force on this
// thread: the innermost LanguageScope's, else the environment's. The
// English may hold numbered places "{1}", "{2}" that the translation keeps.
const char* Tr(const char* english);

// The catalogue's form of a counted text for `count`: `one` and `many` are
// the English singular and plural, and a language with more forms (Russian
// has three) picks its own by its catalogue's plural rule.
const char* TrPlural(const char* one, const char* many, unsigned long count);

// Marks `english` for the catalogue without translating it yet: for a text
// made on a thread that is not the report's, translated with Tr where it is
// shown.
constexpr const char* TrLater(const char* english) {
    return english;
}

// pattern with "{1}", "{2}", … replaced by the arguments, so that a
// translation may put them in its own order; a brace that names no argument
// stays as it is.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> args);
std::string Fill(std::string_view pattern, const std::vector<std::string>& args);

// While it lives, Tr answers on this thread in `language` ("ru", "en", …),
// or, for "", in the language the environment asks for (LanguageOf).
// A window that renders its report on a worker thread puts one around
// MakeDesign and one around BuildReport and the rendering; a report built
// with ReportOptions::language renders in it on its own.
//
// A scope hands its thread the catalogue of its language; it changes
// nothing of the process's environment or locale, so that scopes on two
// threads write in two languages at once.
class LanguageScope {
  public:
    explicit LanguageScope(const std::string& language);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    struct Saved;  // what the scope restores; defined where the scopes are kept

  private:
    Saved* saved_;
};

// The language list in force on this thread, as a LanguageScope takes it:
// for work that a report hands to another thread, which opens a scope of
// its own with it.
std::string LanguageInForce();

// The language list the usual variables ask for, as GNU gettext reads them:
// LANGUAGE ("ru:en"), unless the locale (LC_ALL, then LC_MESSAGES, then
// LANG) is "C" or "POSIX" or unset; otherwise that locale's name. "" when
// they ask for none, which means English.
std::string LanguageOf(const char* language, const char* lc_all, const char* lc_messages,
                       const char* lang);

// Where the catalogues are: <folder>/<language>/LC_MESSAGES/zerval.mo. By
// default "share/locale" beside the program's own folder, which is the
// layout of both an installed program and the build tree, else the folder
// the build was configured to install them in. For programs that live
// elsewhere, such as tests.
void SetCatalogueFolder(const std::string& folder);

// For a program that reads no files (the page): `language`'s catalogue from
// the bytes of its .mo file, used before any folder is looked in. False,
// and nothing changed, when the bytes are not a catalogue.
bool ProvideCatalogue(const std::string& language, std::string mo_bytes);

}  // namespace zerval::design
