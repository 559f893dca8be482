// Figures as the report prints them: with the calculator's decimal
// separator, never the C locale's.
#pragma once

#include <string>

namespace zerval::design {

// value rounded to `significant` digits, trailing zeros dropped:
// Figure(131.857, ',') -> "132", Figure(0.1375, ',') -> "0,138".
std::string Figure(double value, char separator, int significant = 3);

// Resistances with their prefix: 164000 -> "164 kΩ", 39 -> "39 Ω".
std::string Ohms(double ohms, char separator);

// The C form of a number, whatever the locale: for decks and scripts.
std::string PlainNumber(double value);

}  // namespace zerval::design

namespace zerval::design {

// Text safe between tags and inside quoted attributes: & < > " ' escaped.
std::string EscapeHtml(const std::string& text);

}  // namespace zerval::design
