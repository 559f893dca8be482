// zerval-calc: the supply calculation for scripts and batch work.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jsonl.h"
#include "report_command.h"
#include "zerval/decimal_separator.h"
#include "zerval/errors.h"
#include "zerval/extended.h"
#include "zerval/supply.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "Usage: zerval-calc [--scheme bridge|halfwave] [--separator C] T1 T2 T3 T4 T5 T6 T7\n"
    "       zerval-calc --jsonl [--separator C] < requests.jsonl\n"
    "       zerval-calc report --help\n"
    "\n"
    "Dimensions a transformerless supply with a dropper capacitor.\n"
    "T1..T7 are the field texts, in order: output voltage (V), largest and\n"
    "smallest load current (mA), largest and smallest mains voltage (V),\n"
    "smallest zener current (mA), peak-to-peak ripple (V). Numbers are read\n"
    "with the decimal separator C (default: the user's locale's).\n"
    "\n"
    "Prints C1 (uF), the largest zener current (mA) and C2 (uF), one per line.\n"
    "Exit status: 0 on success, 1 when the calculation fails (message on\n"
    "stderr), 2 on a usage error or when a JSON line is not a valid request.\n"
    "\n"
    "  --scheme bridge|halfwave  rectifier scheme (default: bridge)\n"
    "  --separator C             decimal separator, one ASCII character\n"
    "  --jsonl                   read {\"scheme\": ..., \"texts\": [7 strings]} per line\n"
    "                            from stdin, answer {\"results\": [3 strings]} or\n"
    "                            {\"error\": ..., \"class\": ...} per line\n"
    "  --help                    show this text\n";

// What the command line asked for; an option not given stays empty.
struct Options {
    bool help = false;
    std::optional<zerval::RectifierScheme> scheme;
    std::optional<char> separator;
    bool jsonl = false;
    std::vector<std::string> texts;
};

struct UsageError {
    std::string what;
};

// The value of an option, given as "--name value" or "--name=value".
std::string OptionValue(std::string_view arg, std::string_view name, int& i, int argc,
                        char** argv) {
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        return std::string(arg.substr(name.size() + 1));
    }
    if (i + 1 >= argc) {
        throw UsageError{std::string(name) + " needs a value"};
    }
    return argv[++i];
}

bool IsOption(std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                           arg[name.size()] == '=');
}

Options Parse(int argc, char** argv) {
    Options options;
    bool only_texts = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Field texts such as "-5" look like options; "--" ends the options,
        // and anything that is not one of ours is taken as a text when it
        // could be a number.
        if (only_texts || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
            options.texts.emplace_back(arg);
        } else if (arg == "--") {
            only_texts = true;
        } else if (arg == "--help") {
            options.help = true;
            return options;
        } else if (IsOption(arg, "--scheme")) {
            const std::string value = OptionValue(arg, "--scheme", i, argc, argv);
            if (value == "bridge") {
                options.scheme = zerval::RectifierScheme::Bridge;
            } else if (value == "halfwave") {
                options.scheme = zerval::RectifierScheme::HalfWave;
            } else {
                throw UsageError{"--scheme must be bridge or halfwave, not '" + value + "'"};
            }
        } else if (IsOption(arg, "--separator")) {
            const std::string value = OptionValue(arg, "--separator", i, argc, argv);
            if (value.size() != 1 || static_cast<unsigned char>(value[0]) >= 0x80) {
                throw UsageError{"--separator must be exactly one ASCII character"};
            }
            options.separator = value[0];
        } else if (arg == "--jsonl") {
            options.jsonl = true;
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    if (options.jsonl) {
        if (!options.texts.empty()) {
            throw UsageError{"--jsonl takes its texts from stdin, not from the command line"};
        }
        if (options.scheme) {
            throw UsageError{"--jsonl takes the scheme from each line, not from --scheme"};
        }
    } else if (options.texts.size() != 7) {
        throw UsageError{"expected 7 texts, got " + std::to_string(options.texts.size())};
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "report") {
        return zerval::cli::RunReport(argc - 1, argv + 1);
    }
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "zerval-calc: " << error.what << "\n\n" << kUsage;
        return kUsageError;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    zerval::EstablishFloatingPointEnvironment();
    const char separator = options.separator ? *options.separator : zerval::LoadDecimalSeparator();

    if (options.jsonl) {
        std::ios::sync_with_stdio(false);
        return zerval::cli::RunJsonLines(std::cin, std::cout, separator);
    }
    zerval::FieldTexts texts;
    std::copy(options.texts.begin(), options.texts.end(), texts.begin());
    try {
        const zerval::ResultTexts results = zerval::CalculateSupply(
            texts, options.scheme.value_or(zerval::RectifierScheme::Bridge), separator);
        std::cout << results[0] << '\n' << results[1] << '\n' << results[2] << '\n';
    } catch (const zerval::Exception& error) {
        std::cerr << error.Message() << '\n';
        return 1;
    }
    return 0;
}
