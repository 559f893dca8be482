// The design report as the page asks for it: without simulation, which a
// page cannot run, in the reader's language, with the report's options from
// the page's controls or its link. The same functions as the companion's
// report build it, so that its figures are the companion's.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zerval/design/options.h"
#include "zerval/errors.h"
#include "zerval/report/exports.h"
#include "zerval/report/report.h"
#include "zerval/report/scheme_picture.h"
#include "zerval/text/about.h"
#include "zerval/text/language.h"

// The Russian catalogue, compiled from po/ru.po when the page is built.
extern const unsigned char kRussianCatalogue[];
extern const std::size_t kRussianCatalogueSize;

namespace {

namespace design = zerval::design;

std::string answer;

void ProvideCataloguesOnce() {
    static const bool provided = design::ProvideCatalogue(
        "ru", std::string(reinterpret_cast<const char*>(kRussianCatalogue), kRussianCatalogueSize));
    (void)provided;
}

// The page names an option by its label and quotes a value as its own
// messages do, isolated so that a right-to-left text cannot turn the
// sentence around.
const design::OptionWording kPageWording = {
    [](const design::WorstCaseOption& option) {
        return "«" + std::string(design::Tr(option.label)) + "»";
    },
    [](std::string_view text) { return "«\u2068" + std::string(text) + "\u2069»"; }};

// "name=value" lines, as the page writes its controls' values.
design::WorstCase ReadOptions(std::string_view lines) {
    design::WorstCase worst_case;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string_view line = lines.substr(0, end);
        lines.remove_prefix(std::min(end + 1, lines.size()));
        const std::size_t equals = line.find('=');
        const design::WorstCaseOption* option =
            equals == line.npos ? nullptr : design::FindOption(line.substr(0, equals));
        if (option == nullptr) {
            throw design::OptionRefused{design::Fill(design::Tr("unknown option '{1}'"),
                                                     {std::string(line.substr(0, equals))})};
        }
        design::SetOption(worst_case, *option, line.substr(equals + 1), kPageWording);
    }
    design::CheckOptionsTogether(worst_case, kPageWording);
    return worst_case;
}

}  // namespace

extern "C" {

// form: "page" (the sections as RenderSectionsJson gives them), or "json" or
// "bom" as the companion's --format writes them. The seven texts as
// zerval_calculate takes them. The answer is "R" and the form's text, or "E"
// and the message of what was refused; zerval_report_size gives its length.
EMSCRIPTEN_KEEPALIVE const char* zerval_report(const char* form, const char* language, int bridge,
                                               int separator, const char* bytes,
                                               const std::uint32_t* lengths, const char* options,
                                               std::size_t options_length) {
    try {
        ProvideCataloguesOnce();
        const design::LanguageScope scope(language);
        zerval::FieldTexts texts;
        std::size_t offset = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i].assign(bytes + offset, lengths[i]);
            offset += lengths[i];
        }
        const auto scheme =
            bridge != 0 ? zerval::RectifierScheme::Bridge : zerval::RectifierScheme::HalfWave;
        const design::Report report = design::BuildReportWithoutSimulation(
            design::MakeDesign(texts, scheme, static_cast<char>(separator),
                               ReadOptions(std::string_view(options, options_length))),
            language);
        if (std::string_view(form) == "page") {
            answer = "R" + design::RenderSectionsJsonWithoutSimulation(report);
        } else if (std::string_view(form) == "json") {
            // The companion's forms by their renderers, not through the table
            // of every form, which would link the HTML report, its plots and
            // the simulation's exports into the module: 27 KB it never runs;
            // the forms without simulation leave out the code that shows one.
            answer = "R" + design::RenderJsonWithoutSimulation(report);
        } else if (std::string_view(form) == "bom") {
            answer = "R" + design::BillOfMaterials(report);
        } else {
            answer = std::string("Ethe report has no form '") + form + "' here";
        }
    } catch (const design::OptionRefused& refused) {
        answer = "E" + refused.message;
    } catch (const zerval::Exception& error) {
        answer = "E" + error.Message();
    } catch (const std::exception& error) {
        answer = std::string("E") + error.what();
    }
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE std::size_t zerval_report_size() {
    return answer.size();
}

// The report's options for the page's controls, in `language`: [{"name",
// "label", "help", "choices": [[value, words]], "lowest", "highest",
// "default"}].
EMSCRIPTEN_KEEPALIVE const char* zerval_report_options(const char* language) {
    ProvideCataloguesOnce();
    const design::LanguageScope scope(language);
    nlohmann::json table = nlohmann::json::array();
    for (const design::WorstCaseOption& option : design::WorstCaseOptions()) {
        nlohmann::json choices = nlohmann::json::array();
        for (std::size_t i = 0; i < option.choices.size(); ++i) {
            choices.push_back({std::string(option.choices[i]), design::Tr(option.choice_words[i])});
        }
        table.push_back({{"name", option.name},
                         {"label", design::Tr(option.label)},
                         {"help", design::Fill(design::Tr(option.help), {option.DefaultText()})},
                         {"choices", std::move(choices)},
                         {"lowest", option.lowest},
                         {"highest", option.highest},
                         {"default", option.DefaultText()}});
    }
    answer = table.dump();
    return answer.c_str();
}

// The About box's text, after the program's name and version on a line of
// their own.
EMSCRIPTEN_KEEPALIVE const char* zerval_about() {
    answer = std::string("Зерваль ") + ZERVAL_VERSION + "\n" + design::kAboutText;
    return answer.c_str();
}

// The picture of a scheme, as SVG; drawn when the page is built.
EMSCRIPTEN_KEEPALIVE const char* zerval_scheme_picture(int bridge) {
    answer = design::SchemePictureSvg(bridge != 0 ? zerval::RectifierScheme::Bridge
                                                  : zerval::RectifierScheme::HalfWave);
    return answer.c_str();
}

}  // extern "C"
