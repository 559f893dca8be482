#include "format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zerval::design {

std::string Figure(double value, char separator, int significant) {
    if (!std::isfinite(value)) {
        return "—";
    }
    if (value == 0) {
        return "0";
    }
    const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
    if (magnitude < -3) {
        // Tiny figures in the calculator's exponent form: "1,3E-8".
        const double mantissa = value / std::pow(10.0, magnitude);
        return Figure(mantissa, separator, significant) + "E" + std::to_string(magnitude);
    }
    const int decimals = std::max(0, significant - 1 - magnitude);
    char buffer[400];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, end.ptr);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    std::replace(text.begin(), text.end(), '.', separator);
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::string Ohms(double ohms, char separator) {
    if (ohms >= 1e6) {
        return Figure(ohms / 1e6, separator) + " MΩ";
    }
    if (ohms >= 1e3) {
        return Figure(ohms / 1e3, separator) + " kΩ";
    }
    return Figure(ohms, separator) + " Ω";
}

std::string PlainNumber(double value) {
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, end.ptr);
}

}  // namespace zerval::design

namespace zerval::design {

std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace zerval::design
