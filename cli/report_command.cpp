#include "report_command.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zerval/decimal_separator.h"
#include "zerval/design/report.h"
#include "zerval/errors.h"
#include "zerval/extended.h"

namespace zerval::cli {
namespace {

constexpr const char* kUsage =
    "Usage: zerval-calc report [--scheme bridge|halfwave] [--separator C]\n"
    "                          [--format text|json|html] [--output FILE] T1 ... T7\n"
    "\n"
    "The design report: the three results exactly as calculated, standard parts\n"
    "with their ratings (C1, bleeder, surge resistor, fuse, diodes, zener, C2),\n"
    "the mains side, and an ngspice simulation at both corners of the mains and\n"
    "load range with the verdict whether the design holds. The circuit is not\n"
    "isolated from the mains.\n"
    "\n"
    "  --scheme bridge|halfwave  rectifier scheme (default: bridge)\n"
    "  --separator C             decimal separator, one ASCII character\n"
    "                            (default: the user's locale's)\n"
    "  --format text|json|html   text (default), JSON with stable keys, or one\n"
    "                            self-contained HTML file\n"
    "  --output FILE             write the report to FILE instead of stdout\n"
    "  --no-simulation           choose the parts only\n"
    "  --help                    show this text\n"
    "\n"
    "Exit status: 0 when the report was written (whether or not the design\n"
    "holds), 1 when the calculation fails or FILE cannot be written, 2 on a\n"
    "usage error.\n";

enum class Format { Text, Json, Html };

struct Options {
    bool help = false;
    RectifierScheme scheme = RectifierScheme::Bridge;
    std::optional<char> separator;
    Format format = Format::Text;
    std::optional<std::string> output;
    bool simulate = true;
    std::vector<std::string> texts;
};

struct UsageError {
    std::string what;
};

// "--name value" or "--name=value"; nullopt when arg is not this option.
std::optional<std::string> Value(std::string_view arg, std::string_view name, int& i, int argc,
                                 char** argv) {
    if (arg == name) {
        if (i + 1 >= argc) {
            throw UsageError{std::string(name) + " needs a value"};
        }
        return std::string(argv[++i]);
    }
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    return std::nullopt;
}

Options Parse(int argc, char** argv) {
    Options options;
    bool only_texts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (only_texts || !arg.starts_with("--")) {
            options.texts.emplace_back(arg);
        } else if (arg == "--") {
            only_texts = true;
        } else if (arg == "--help") {
            options.help = true;
            return options;
        } else if (arg == "--no-simulation") {
            options.simulate = false;
        } else if (auto scheme = Value(arg, "--scheme", i, argc, argv)) {
            if (*scheme == "bridge") {
                options.scheme = RectifierScheme::Bridge;
            } else if (*scheme == "halfwave") {
                options.scheme = RectifierScheme::HalfWave;
            } else {
                throw UsageError{"--scheme must be bridge or halfwave, not '" + *scheme + "'"};
            }
        } else if (auto separator = Value(arg, "--separator", i, argc, argv)) {
            if (separator->size() != 1 || static_cast<unsigned char>((*separator)[0]) >= 0x80) {
                throw UsageError{"--separator must be exactly one ASCII character"};
            }
            options.separator = (*separator)[0];
        } else if (auto format = Value(arg, "--format", i, argc, argv)) {
            if (*format == "text") {
                options.format = Format::Text;
            } else if (*format == "json") {
                options.format = Format::Json;
            } else if (*format == "html") {
                options.format = Format::Html;
            } else {
                throw UsageError{"--format must be text, json or html, not '" + *format + "'"};
            }
        } else if (auto output = Value(arg, "--output", i, argc, argv)) {
            if (output->empty()) {
                throw UsageError{"--output needs a file name"};
            }
            options.output = *output;
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    if (options.texts.size() != 7) {
        throw UsageError{"expected 7 texts, got " + std::to_string(options.texts.size())};
    }
    return options;
}

}  // namespace

int RunReport(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "zerval-calc report: " << error.what << "\n\n" << kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    EstablishFloatingPointEnvironment();
    const char separator = options.separator ? *options.separator : LoadDecimalSeparator();
    FieldTexts texts;
    std::copy(options.texts.begin(), options.texts.end(), texts.begin());

    std::string text;
    try {
        design::ReportOptions report_options;
        report_options.simulate = options.simulate;
        const design::Report report =
            design::BuildReport(texts, options.scheme, separator, report_options);
        switch (options.format) {
            case Format::Text:
                text = design::RenderText(report);
                break;
            case Format::Json:
                text = design::RenderJson(report);
                break;
            case Format::Html:
                text = design::RenderHtml(report, {});
                break;
        }
    } catch (const Exception& error) {
        std::cerr << error.Message() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "zerval-calc report: " << error.what() << '\n';
        return 1;
    }
    if (!options.output) {
        std::cout << text;
        return std::cout.flush() ? 0 : 1;
    }
    std::ofstream file(*options.output, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "zerval-calc report: cannot write '" << *options.output << "'\n";
        return 1;
    }
    return 0;
}

}  // namespace zerval::cli
