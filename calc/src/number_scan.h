// Scanning a number text: its syntax and the integer value of its digits.
// Inline, so that reading a short text builds no ScannedNumber in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "zerval/number_stages.h"

namespace zerval::detail {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading zeros leave the value at zero, and digits past the integer's range
// are only counted; long runs of either are stepped over eight bytes at a
// time.
inline std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

inline bool IsEightZeros(std::uint64_t word) {
    return word == '0' * kEveryByte;
}

// A byte is a digit when its high nibble is 3 and stays 3 after adding 6.
inline bool IsEightDigits(std::uint64_t word) {
    constexpr std::uint64_t high = 0xF0 * kEveryByte;
    return (word & high) == 0x30 * kEveryByte &&
           ((word + 0x06 * kEveryByte) & high) == 0x30 * kEveryByte;
}

inline std::size_t SkipEightAtATime(std::string_view text, std::size_t pos,
                                    bool (*all)(std::uint64_t)) {
    while (text.size() - pos >= 8 && all(LoadEight(text.data() + pos))) {
        pos += 8;
    }
    return pos;
}

// value := value * 10 + d while that stays below 2^64, where the extended
// accumulator would be exact as well.
class Digits {
  public:
    explicit Digits(bool fast) : full_(!fast), fast_(fast) {}

    // Takes the run of digits at pos; returns the position after it and
    // sets more to the digits the integer could not take.
    std::size_t Take(std::string_view text, std::size_t pos, std::string_view& more) {
        const std::size_t end = text.size();
        if (!full_) {
            if (value_ == 0) {
                pos = SkipEightAtATime(text, pos, IsEightZeros);
            }
            for (; pos < end && IsDigit(text[pos]); ++pos) {
                const auto d = static_cast<unsigned>(text[pos] - '0');
                if (value_ > (kLimit - d) / 10) {
                    full_ = true;
                    break;
                }
                value_ = value_ * 10 + d;
            }
        }
        const std::size_t rest = pos;
        if (fast_) {
            pos = SkipEightAtATime(text, pos, IsEightDigits);
        }
        while (pos < end && IsDigit(text[pos])) {
            ++pos;
        }
        more = std::string_view(text.data() + rest, pos - rest);
        return pos;
    }
    std::uint64_t Value() const { return value_; }

  private:
    static constexpr std::uint64_t kLimit = ~std::uint64_t{0};
    std::uint64_t value_ = 0;
    bool full_;
    bool fast_;
};

// Reads the exponent's digits after "E". Stops right after the digit that
// brings the value to 500 or more, so any digit beyond stays unread and the
// text is rejected: magnitudes of 5000 and above never get through.
inline int ReadExponentDigits(std::string_view text, std::size_t& pos) {
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        if (value >= 500) {
            break;
        }
    }
    return value;
}

inline std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

// False when the text is not a number by its syntax.
inline bool Scan(std::string_view text, char separator, Scanning scanning, ScannedNumber& s) {
    s = ScannedNumber{};
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        s.negative = text[pos] == '-';
        ++pos;
    }

    Digits digits(scanning == Scanning::Fast);
    const std::size_t integer_start = pos;
    pos = digits.Take(text, pos, s.more_integer_digits);
    bool consumed = pos != integer_start;
    if (pos < text.size() && text[pos] == separator) {
        ++pos;
        consumed = true;
        const std::size_t fraction_start = pos;
        pos = digits.Take(text, pos, s.more_fraction_digits);
        s.fraction_digits = pos - fraction_start;
    }
    if (!consumed) {
        return false;
    }
    s.leading = digits.Value();

    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        s.exponent = ReadExponentDigits(text, pos);
        if (exponent_negative) {
            s.exponent = -s.exponent;
        }
    }

    pos = SkipBlanks(text, pos);
    return pos == text.size();
}

}  // namespace zerval::detail
