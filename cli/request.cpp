#include "request.h"

#include <simdjson.h>

#include <cstring>
#include <optional>

#include "json_text.h"
#include "key_check.h"
#include "line_reader.h"

namespace zerval::cli {

namespace od = simdjson::ondemand;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const char* TypeName(od::json_type type) {
    switch (type) {
        case od::json_type::array:
            return "an array";
        case od::json_type::object:
            return "an object";
        case od::json_type::number:
            return "a number";
        case od::json_type::string:
            return "a string";
        case od::json_type::boolean:
            return "a boolean";
        case od::json_type::null:
            return "null";
    }
    return "a value";
}

// One line's walk. The whole line is checked as JSON before anything it says
// is judged, so a broken line is always reported as broken.
class Walk {
  public:
    Walk(std::string_view line, od::document& document, KeyCheck& keys, std::string& problem)
        : line_(line), document_(document), keys_(keys), problem_(problem) {}

    bool Request(Request& request) {
        od::json_type type;
        if (document_.type().get(type) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        if (type != od::json_type::object) {
            return RootOtherThanObject(type) && Refuse("not a JSON object");
        }
        // Taken as a value, the object is read up to where it breaks; taken
        // as the document, it would be refused at its first byte.
        od::value root;
        od::object object;
        if (document_.get_value().get(root) != simdjson::SUCCESS ||
            root.get_object().get(object) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        keys_.Clear();
        const bool fields_valid =
            EachField(object, keys_, [&](std::string_view key, od::value value) {
                return key == "scheme"  ? Scheme(value, request.scheme)
                       : key == "texts" ? Texts(value, request.texts)
                                        : Valid(value, 1);
            });
        if (!fields_valid) {
            return false;
        }
        if (!AtEnd()) {
            return BrokenHere();
        }
        NoteRepeatedKey(keys_);
        return Verdict();
    }

  private:
    // Reads each field of the object, noting its key, and hands its key and
    // value to check; false at the first field that is broken or refused.
    template <class Check>
    bool EachField(od::object& object, KeyCheck& keys, Check check) {
        for (auto field_result : object) {
            od::field field;
            std::string_view key;
            if (std::move(field_result).get(field) != simdjson::SUCCESS ||
                field.unescaped_key().get(key) != simdjson::SUCCESS) {
                return BrokenHere();
            }
            keys.Add(key);
            if (!check(key, field.value())) {
                return false;
            }
        }
        return true;
    }

    // A scheme that is not one of the two names is noted, not yet reported.
    bool Scheme(od::value value, RectifierScheme& scheme) {
        has_scheme_ = true;
        od::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        if (type != od::json_type::string) {
            good_scheme_ = false;
            return Valid(value, 1);
        }
        std::string_view name;
        if (value.get_string().get(name) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        const auto named = SchemeFromToken(name);
        good_scheme_ = named.has_value();
        scheme = named.value_or(RectifierScheme::Bridge);
        return true;
    }

    bool Texts(od::value value, FieldTexts& texts) {
        has_texts_ = true;
        od::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        if (type != od::json_type::array) {
            texts_fault_ = std::string("it is ") + TypeName(type);
            return Valid(value, 1);
        }
        od::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        std::size_t count = 0;
        std::string element_fault;
        for (auto element : array) {
            od::value item;
            if (element.get(item) != simdjson::SUCCESS ||
                item.type().get(type) != simdjson::SUCCESS) {
                return BrokenHere();
            }
            if (type == od::json_type::string) {
                std::string_view text;
                if (item.get_string().get(text) != simdjson::SUCCESS) {
                    return BrokenHere();
                }
                if (count < texts.size()) {
                    texts[count].assign(text);
                }
            } else {
                if (element_fault.empty()) {
                    element_fault = "\"texts\"[" + std::to_string(count) + "] is " + TypeName(type);
                }
                if (!Valid(item, 2)) {
                    return false;
                }
            }
            ++count;
        }
        if (count != texts.size()) {
            texts_fault_ =
                "it has " + std::to_string(count) + (count == 1 ? " element" : " elements");
        } else {
            texts_fault_ = std::move(element_fault);
        }
        return true;
    }

    // Checks that a value is JSON, nested no deeper than the limit; depth
    // counts the arrays and objects around it.
    bool Valid(od::value value, int depth) {
        od::json_type type;
        if (value.type().get(type) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        switch (type) {
            case od::json_type::array: {
                if (depth >= kNestingLimit) {
                    return TooDeep();
                }
                od::array array;
                if (value.get_array().get(array) != simdjson::SUCCESS) {
                    return BrokenHere();
                }
                for (auto element : array) {
                    od::value item;
                    if (element.get(item) != simdjson::SUCCESS || !Valid(item, depth + 1)) {
                        return problem_.empty() ? BrokenHere() : false;
                    }
                }
                return true;
            }
            case od::json_type::object: {
                if (depth >= kNestingLimit) {
                    return TooDeep();
                }
                od::object object;
                if (value.get_object().get(object) != simdjson::SUCCESS) {
                    return BrokenHere();
                }
                KeyCheck keys;
                if (!EachField(object, keys, [&](std::string_view, od::value field_value) {
                        return Valid(field_value, depth + 1);
                    })) {
                    return false;
                }
                NoteRepeatedKey(keys);
                return true;
            }
            case od::json_type::string: {
                std::string_view text;
                return value.get_string().get(text) == simdjson::SUCCESS || BrokenHere();
            }
            default:
                return IsJsonScalar(TrimTrailingSpace(value.raw_json_token())) || BrokenHere();
        }
    }

    // A document that is an array or a lone value: checked as JSON all the same.
    bool RootOtherThanObject(od::json_type type) {
        if (type == od::json_type::array) {
            od::value value;
            if (document_.get_value().get(value) != simdjson::SUCCESS || !Valid(value, 0)) {
                return problem_.empty() ? BrokenHere() : false;
            }
            return AtEnd() || BrokenHere();
        }
        std::string_view token;
        if (document_.raw_json_token().get(token) != simdjson::SUCCESS) {
            return BrokenHere();
        }
        if (type == od::json_type::string) {
            std::string_view text;
            if (document_.get_string().get(text) != simdjson::SUCCESS) {
                return BrokenHere();
            }
        } else if (!IsJsonScalar(TrimTrailingSpace(token))) {
            return BrokenAt(static_cast<std::size_t>(token.data() - line_.data()));
        }
        const std::string_view rest =
            line_.substr(static_cast<std::size_t>(token.data() - line_.data()) + token.size());
        return rest.empty() || BrokenAt(line_.size() - rest.size());
    }

    // Whether nothing but blanks follows what was read.
    bool AtEnd() { return document_.current_location().error() == simdjson::OUT_OF_BOUNDS; }

    void NoteRepeatedKey(KeyCheck& keys) {
        if (repeated_key_.empty()) {
            if (const auto key = keys.Repeated()) {
                repeated_key_ = *key;
            }
        }
    }

    // The line is JSON: what is wrong with it as a request, most basic first.
    bool Verdict() {
        if (!repeated_key_.empty()) {
            return Refuse("key \"" + repeated_key_ + "\" given twice");
        }
        if (!has_scheme_) {
            return Refuse("missing \"scheme\"");
        }
        if (!good_scheme_) {
            return Refuse("\"scheme\" must be \"bridge\" or \"halfwave\"");
        }
        if (!has_texts_) {
            return Refuse("missing \"texts\"");
        }
        if (!texts_fault_.empty()) {
            return Refuse("\"texts\" must be an array of 7 strings: " + texts_fault_);
        }
        return true;
    }

    bool Refuse(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    // Byte numbers count from 1 at the start of the line.
    bool BrokenAt(std::size_t index) {
        return Refuse("not valid JSON at byte " + std::to_string(index + 1));
    }

    std::size_t HereIndex() {
        const char* here = nullptr;
        if (document_.current_location().get(here) != simdjson::SUCCESS || here < line_.data() ||
            here > line_.data() + line_.size()) {
            return line_.size();
        }
        return static_cast<std::size_t>(here - line_.data());
    }

    bool BrokenHere() { return BrokenAt(HereIndex()); }

    bool TooDeep() {
        return Refuse("nested deeper than " + std::to_string(kNestingLimit) + " levels at byte " +
                      std::to_string(HereIndex() + 1));
    }

    std::string_view line_;
    od::document& document_;
    KeyCheck& keys_;
    std::string& problem_;
    bool has_scheme_ = false;
    bool good_scheme_ = false;
    bool has_texts_ = false;
    std::string texts_fault_;
    std::string repeated_key_;
};

}  // namespace

struct RequestParser::State {
    od::parser parser{kLineLimit};
    KeyCheck keys;
};

RequestParser::RequestParser() : state_(std::make_unique<State>()) {}
RequestParser::~RequestParser() = default;

void RequestParser::ReleaseMemory() {
    state_ = std::make_unique<State>();
}

bool RequestParser::Parse(std::string_view line, bool first_line, Request& request,
                          std::string& problem) {
    problem.clear();
    const auto broken_at = [&](std::size_t index) {
        problem = "not valid JSON at byte " + std::to_string(index + 1);
        return false;
    };
    // A NUL would end the text for many tools; it is never part of a request.
    if (const void* nul = std::memchr(line.data(), '\0', line.size())) {
        return broken_at(static_cast<std::size_t>(static_cast<const char*>(nul) - line.data()));
    }
    const std::size_t offset = first_line && line.starts_with(kByteOrderMark) ? 3 : 0;
    const std::string_view json = line.substr(offset);
    od::document document;
    if (state_->parser
            .iterate(
                simdjson::padded_string_view(json.data(), json.size(), json.size() + kLinePadding))
            .get(document) != simdjson::SUCCESS) {
        return broken_at(offset + FirstFault(json));
    }
    return Walk(line, document, state_->keys, problem).Request(request);
}

}  // namespace zerval::cli
