#include "zerval/design/zener_catalogue.h"

namespace zerval::design {
namespace {

// 1 W, ±5 %: the 1N4728A–1N4764A datasheet's table.
constexpr ZenerPart k1N47xxA[] = {
    {3.3, "1N4728A", 76, 10}, {5.1, "1N4733A", 49, 7},    {12, "1N4742A", 21, 9},
    {24, "1N4749A", 10.5, 25}, {47, "1N4756A", 5.5, 80},
};

constexpr ZenerSeries kSeries[] = {
    {"1N47xxA", 1, 0.05, "1N4728A–1N4764A", k1N47xxA},
};

}  // namespace

std::span<const ZenerSeries> ZenerCatalogue() {
    return kSeries;
}

}  // namespace zerval::design
