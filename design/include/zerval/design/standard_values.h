// The values and ratings parts are sold in: the E6 and E12 series and the
// usual rating steps. Every choice returns nothing when no listed value fits,
// so a report never shows a part that cannot be bought.
#pragma once

#include <optional>
#include <span>

namespace zerval::design {

enum class Series { E6, E12 };

// The smallest value of the series not below value, and the largest not above
// it, over 1e-6 … 1e9 of whatever unit the caller uses. A value that is
// already standard, up to rounding in its last digits, is itself.
std::optional<double> SmallestAtLeast(double value, Series series);
std::optional<double> LargestAtMost(double value, Series series);

// The next value of the series above a standard one.
std::optional<double> NextAbove(double value, Series series);

// The smallest entry of an ascending list not below value.
std::optional<double> SmallestRatingAtLeast(double value, std::span<const double> ratings);

// Class X2 film capacitors, rated AC voltage (V).
inline constexpr double kX2RatedVoltages[] = {275, 305, 310, 330, 440};
// Electrolytic capacitors, rated DC voltage (V).
inline constexpr double kElectrolyticVoltages[] = {6.3, 10,  16,  25,  35,  50,
                                                   63,  100, 160, 250, 400, 450};
// Zener diodes, rated power (W).
inline constexpr double kZenerPowers[] = {0.5, 1, 1.3, 3, 5};
// Resistors, rated power (W).
inline constexpr double kResistorPowers[] = {0.25, 0.5, 1, 2, 3, 5, 7, 10};
// Miniature fuses, rated current (A).
inline constexpr double kFuseCurrents[] = {0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2, 0.25, 0.315,
                                           0.4,  0.5,   0.63, 0.8, 1,     1.25, 1.6, 2,    2.5};

}  // namespace zerval::design
