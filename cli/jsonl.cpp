#include "jsonl.h"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "zerval/errors.h"
#include "zerval/supply.h"

namespace zerval::cli {
namespace {

using nlohmann::json;
// Answers keep their keys in the documented order: "error" before "class".
using Answer = nlohmann::ordered_json;

struct BadRequest {
    std::string what;
};

RectifierScheme SchemeOf(const json& request) {
    const auto it = request.find("scheme");
    if (it == request.end()) {
        throw BadRequest{"missing \"scheme\""};
    }
    if (*it == "bridge") {
        return RectifierScheme::Bridge;
    }
    if (*it == "halfwave") {
        return RectifierScheme::HalfWave;
    }
    throw BadRequest{"\"scheme\" must be \"bridge\" or \"halfwave\""};
}

FieldTexts TextsOf(const json& request) {
    const auto it = request.find("texts");
    if (it == request.end()) {
        throw BadRequest{"missing \"texts\""};
    }
    if (!it->is_array() || it->size() != 7) {
        throw BadRequest{"\"texts\" must be an array of 7 strings"};
    }
    FieldTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const json& text = (*it)[i];
        if (!text.is_string()) {
            throw BadRequest{"\"texts\" must be an array of 7 strings"};
        }
        texts[i] = text.get<std::string>();
    }
    return texts;
}

Answer AnswerTo(const std::string& line, char separator) {
    json request = json::parse(line, nullptr, false);
    if (request.is_discarded()) {
        throw BadRequest{"not valid JSON"};
    }
    if (!request.is_object()) {
        throw BadRequest{"not a JSON object"};
    }
    const RectifierScheme scheme = SchemeOf(request);
    const FieldTexts texts = TextsOf(request);
    try {
        const ResultTexts results = CalculateSupply(texts, scheme, separator);
        return {{"results", results}};
    } catch (const Exception& error) {
        return {{"error", error.Message()}, {"class", error.ClassName()}};
    }
}

}  // namespace

int RunJsonLines(std::istream& in, std::ostream& out, char separator) {
    int status = 0;
    std::string line;
    for (unsigned long number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Answer answer;
        try {
            answer = AnswerTo(line, separator);
        } catch (const BadRequest& bad) {
            answer = {{"error", "line " + std::to_string(number) + ": " + bad.what},
                      {"class", "input"}};
            status = 2;
        }
        // A message quotes the user's text; replace what is not UTF-8 rather
        // than fail on it.
        out << answer.dump(-1, ' ', false, Answer::error_handler_t::replace) << '\n';
    }
    out.flush();
    return status;
}

}  // namespace zerval::cli
