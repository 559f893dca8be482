// Reads one JSON Lines request:
//   {"scheme": "bridge", "texts": ["12","100","20","250","200","5","0,5"]}
// Other keys are allowed and ignored; a key given twice is not.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "zerval/supply.h"

namespace zerval::cli {

// Arrays and objects nested deeper than this are refused.
inline constexpr int kNestingLimit = 64;

struct Request {
    RectifierScheme scheme = RectifierScheme::Bridge;
    FieldTexts texts;
};

class RequestParser {
  public:
    RequestParser();
    ~RequestParser();
    RequestParser(const RequestParser&) = delete;
    RequestParser& operator=(const RequestParser&) = delete;

    // line must be followed by kLinePadding readable bytes. A byte-order mark
    // is skipped when first_line is set. Returns false, with the reason in
    // problem (e.g. "not valid JSON at byte 12"), when the line is not a
    // request.
    bool Parse(std::string_view line, bool first_line, Request& request, std::string& problem);

    // Gives back the memory that a long line made the parser take.
    void ReleaseMemory();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zerval::cli
