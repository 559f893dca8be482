/*
 * Converts schemes to tokens and back; parsing compares against the same tokens, so spellings
 * cannot diverge.
 */
#include "zerval/supply.h"

namespace zerval {

std::string_view SchemeToken(RectifierScheme scheme) {
    return scheme == RectifierScheme::HalfWave ? "halfwave" : "bridge";
}

std::optional<RectifierScheme> SchemeFromToken(std::string_view token) {
    for (RectifierScheme scheme : {RectifierScheme::HalfWave, RectifierScheme::Bridge}) {
        // The match is exact and case-sensitive: "Bridge" finds no scheme.
        if (token == SchemeToken(scheme)) {
            return scheme;
        }
    }
    return std::nullopt;
}

}  // namespace zerval
