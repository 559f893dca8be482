// The stages of the number rules, one table each: scanning a text, generating
// the digits of a double (on every backend of the build), laying them out.
#include <gtest/gtest.h>

#include <cfenv>
#include <optional>
#include <string>
#include <vector>

#include "zerval/backends.h"
#include "zerval/number_stages.h"
#include "zerval/number_text.h"

namespace {

using zerval::DecimalDigits;
using zerval::ScannedNumber;

struct Scan {
    std::string text;
    std::optional<ScannedNumber> scanned;  // nothing: not a number
};

// 2^64 is passed at the 21st digit.
const std::string kLong = "1234567890123456789012345";

// leading is the integer that the digits spell with the separator left out: "-12,50E-3" has 1250
// and two fraction digits. The further digits stay as ScannedNumber sets them.
ScannedNumber Scanned(bool negative, std::uint64_t leading, std::size_t fraction_digits,
                      int exponent) {
    ScannedNumber s;
    s.negative = negative;
    s.leading = leading;
    s.fraction_digits = fraction_digits;
    s.exponent = exponent;
    return s;
}

// Adds the digits that no longer fit into leading, as text, split by the side of the separator
// they stood on.
ScannedNumber WithMore(ScannedNumber s, std::string_view integer, std::string_view fraction) {
    s.more_integer_digits = integer;
    s.more_fraction_digits = fraction;
    return s;
}

// All rows are read with a comma. leading takes digits while the value stays below 2^64: after
// 1844674407370955161 one more 6 would reach 2^64, so it goes to the further digits.
// fraction_digits counts both kinds: in "123456789012345678,9012345" the 90 still fits leading and
// 12345 does not, together 7. kLong has to be defined above this table, as both are initialised in
// the order of the file.
const Scan kScans[] = {
    {"0,2", Scanned(false, 2, 1, 0)},
    {"  -12,50E-3 ", Scanned(true, 1250, 2, -3)},
    {"+,5", Scanned(false, 5, 1, 0)},
    {"5,", Scanned(false, 5, 0, 0)},
    {",", Scanned(false, 0, 0, 0)},
    {"1e+0003", Scanned(false, 1, 0, 3)},
    {"2,5E", Scanned(false, 25, 1, 0)},
    {"1E499", Scanned(false, 1, 0, 499)},
    {"1E-500", Scanned(false, 1, 0, -500)},
    {"0000000000000000000007", Scanned(false, 7, 0, 0)},
    {"0,0000000000000000000007", Scanned(false, 7, 22, 0)},
    {"18446744073709551615", Scanned(false, 18446744073709551615ULL, 0, 0)},  // 2^64 - 1
    {"18446744073709551616", WithMore(Scanned(false, 1844674407370955161ULL, 0, 0), "6", "")},
    {kLong, WithMore(Scanned(false, 12345678901234567890ULL, 0, 0), "12345", "")},
    {"123456789012345678,9012345",
     WithMore(Scanned(false, 12345678901234567890ULL, 7, 0), "", "12345")},
    {kLong + ",77", WithMore(Scanned(false, 12345678901234567890ULL, 2, 0), "12345", "77")},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"E3", std::nullopt},
    {"1E5000", std::nullopt},  // the exponent stops at 500: the last 0 is left over
    {"1,5,0", std::nullopt},
    {"0.2", std::nullopt},
    {"1 000", std::nullopt},
    {"\t1", std::nullopt},
    {std::string(1001, '0') + "9:", std::nullopt},
    {std::string("1\0", 2), std::nullopt},
};

TEST(ScanNumber, ReadsTheSyntaxAndTheIntegerValue) {
    for (const Scan& c : kScans) {
        SCOPED_TRACE("text '" + c.text + "'");
        const std::optional<ScannedNumber> got = zerval::ScanNumber(c.text, ',');
        // Checked first, so that when got holds a number the row holds one too and can be
        // dereferenced.
        ASSERT_EQ(got.has_value(), c.scanned.has_value());
        if (got) {
            EXPECT_EQ(got->negative, c.scanned->negative);
            EXPECT_EQ(got->leading, c.scanned->leading);
            EXPECT_EQ(got->more_integer_digits, c.scanned->more_integer_digits);
            EXPECT_EQ(got->more_fraction_digits, c.scanned->more_fraction_digits);
            EXPECT_EQ(got->fraction_digits, c.scanned->fraction_digits);
            EXPECT_EQ(got->exponent, c.scanned->exponent);
        }
    }
}

// The value is 0.digits times 10^exponent, with no trailing zeros in digits: 9.5 is 95 with
// exponent 1, and 100000 is 1 with exponent 6.
struct Generated {
    double magnitude;
    DecimalDigits digits;
};

// Halves go up: 1000000000000005 gives 100000000000001, where half to even would give
// 100000000000000. A carry through all the nines leaves a single 1 and raises the exponent, here
// from 15 to 16. In the last row the digits after the 15th begin with 49 and are dropped; rounding
// to 16 digits first would turn them into a 5 and then end the result in 406.
const Generated kGenerated[] = {
    {0x1p-1, {5, 0}},
    {0x1.3p+3, {95, 1}},                                // 9.5
    {0x1.5555555555555p-2, {333333333333333, 0}},       // 1/3
    {0x1.5555555555555p-1, {666666666666667, 0}},       // 2/3: the 16th digit rounds up
    {0x1.c6bf52633ffffp+49, {1, 16}},                   // 999999999999999.875: carries to 10^15
    {0x1.869ffffffffffp+16, {1, 6}},                    // 99999.999999999985
    {0x1.c6bf526340028p+49, {100000000000001, 16}},     // 1000000000000005: a half rounds up
    {0x1.b69b4ba630f35p+56, {123456789012346, 18}},     // 123456789012345678
    {0x1.a36e2eb1c432dp-14, {1, -3}},                   // 0.0001
    {0x1.a36e2eb1c432cp-14, {1, -3}},                   // the double below 0.0001
    {0x1.52d02c7e14af6p+76, {1, 24}},                   // 1e23, just below 10^23
    {0x1p-1074, {494065645841247, -323}},               // the least subnormal
    {0x1.fffffffffffffp+1023, {179769313486232, 309}},  // the largest double
    {0x1.ac4b4b6cdf77fp-214, {635452473161405, -64}},   // 6.3545247316140549...E-65
};

// Function pointers let one table run on each backend, so both namespaces must offer these two
// functions with the same signatures.
struct Backend {
    const char* name;
    DecimalDigits (*generate)(double);
    std::string (*print)(double, char);
};

std::vector<Backend> Backends() {
    std::vector<Backend> backends;
#if ZERVAL_WITH_X87
    backends.push_back({"x87", zerval::x87::GenerateDigits, zerval::x87::PrintNumber});
#endif
#if ZERVAL_WITH_MPFR
    backends.push_back({"mpfr", zerval::mpfr::GenerateDigits, zerval::mpfr::PrintNumber});
#endif
    return backends;
}

TEST(GenerateDigits, RoundsEighteenDigitsToFifteen) {
    for (const Backend& backend : Backends()) {
        for (const Generated& c : kGenerated) {
            const DecimalDigits got = backend.generate(c.magnitude);
            EXPECT_EQ(got.digits, c.digits.digits)
                << backend.name << " " << std::hexfloat << c.magnitude;
            EXPECT_EQ(got.exponent, c.digits.exponent)
                << backend.name << " " << std::hexfloat << c.magnitude;
        }
    }
}

// The caller's rounding mode changes neither the digits nor the mode itself.
TEST(PrintNumber, IgnoresTheCallersRoundingMode) {
    // 2/3 stands here with both signs because upward and downward rounding swap their effect on
    // the magnitude of a negative number.
    const std::pair<double, const char*> cases[] = {
        {0x1.ac4b4b6cdf77fp-214, "6,35452473161405E-65"},
        {0x1.5555555555555p-1, "0,666666666666667"},
        {-0x1.5555555555555p-1, "-0,666666666666667"},
        {0x1.c6bf52633ffffp+49, "1E15"},
        {0x1p-1074, "4,94065645841247E-324"},
    };
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (const Backend& backend : Backends()) {
            for (const auto& [value, text] : cases) {
                // If the mode could not be set, the old one would stay in force and the case would
                // prove nothing.
                ASSERT_EQ(std::fesetround(mode), 0);
                const std::string got = backend.print(value, ',');
                EXPECT_EQ(std::fegetround(), mode);
                // The mode is read back before this reset, and the reset comes before the
                // comparison, so a failure there cannot leave a directed mode to later tests.
                std::fesetround(FE_TONEAREST);
                EXPECT_EQ(got, text) << backend.name << " mode " << mode;
            }
        }
    }
}

struct Layout {
    bool negative;
    DecimalDigits digits;
    const char* text;
};

// The exponent is the number of digits before the separator: 12345 with 4 gives 1234,5, and 1 with
// 6 is padded to 100000. The plain form reaches from exponent -3 to 15. Outside it comes the E
// form, whose exponent is one less because one digit stands before the separator: 25 with -9 gives
// 2,5E-10.
const Layout kLayouts[] = {
    {false, {6, 1}, "6"},
    {true, {1, 1}, "-1"},
    {false, {5, 0}, "0,5"},
    {false, {875, -1}, "0,0875"},
    {false, {12345, 4}, "1234,5"},
    {false, {1, 6}, "100000"},
    {false, {999999999999999, 15}, "999999999999999"},
    {false, {123456789012345, 15}, "123456789012345"},
    {false, {1, 16}, "1E15"},
    {false, {100000000000001, 16}, "1,00000000000001E15"},
    {false, {1, -3}, "0,0001"},
    {true, {1, -3}, "-0,0001"},
    {false, {99999999, -4}, "9,9999999E-5"},
    {true, {25, -9}, "-2,5E-10"},
    {false, {494065645841247, -323}, "4,94065645841247E-324"},
    {true, {179769313486232, 309}, "-1,79769313486232E308"},
};

TEST(LayOutNumber, WritesTheGeneralFormat) {
    for (const Layout& c : kLayouts) {
        EXPECT_EQ(zerval::LayOutNumber(c.negative, c.digits, ','), c.text) << c.text;
    }
    // The separator goes into both forms, so each is tried once with a period: 0.15 times 10^-6 is
    // 1.5E-7.
    EXPECT_EQ(zerval::LayOutNumber(false, {15, -6}, '.'), "1.5E-7");
    EXPECT_EQ(zerval::LayOutNumber(false, {875, -1}, '.'), "0.0875");
}

}  // namespace
