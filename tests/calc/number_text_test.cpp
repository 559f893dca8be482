// Reading and printing numbers, one line per case, separator ',' unless said.
// Values read are compared bit for bit as hex-float literals.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "extended_testing.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"

namespace {

using zerval::PrintNumber;
using zerval::testing::AsExtended;
using zerval::testing::AsLongDouble;
using zerval::testing::SameBits;

// The result goes through AsLongDouble so the cases can be compared with L literals. The call is
// qualified because an unqualified ReadNumber would name this wrapper itself.
long double ReadNumber(std::string_view text, char separator) {
    return AsLongDouble(zerval::ReadNumber(text, separator));
}

// Converts both ways: the argument through AsExtended going in, the result through AsLongDouble
// coming out.
long double ScaleByPowerOfTen(long double x, int n) {
    return AsLongDouble(zerval::ScaleByPowerOfTen(AsExtended(x), n));
}

struct Read {
    std::string text;
    long double value;
};

// Hex literals give the whole 64-bit significand: 0,2 is 0.8 * 2^64 rounded up to
// 0xCCCCCCCCCCCCCCCD, times 2^-66. The integer part, the fraction or the exponent's digits may be
// missing, and a lone separator reads as zero. In the row ending in E17 the 5 stands in the 17th
// decimal place, so the scales cancel and exactly 5 must come back.
const Read kAccepted[] = {
    {"0,2", 0xCCCCCCCCCCCCCCCDp-66L},
    {"  12 ", 12.0L},
    {"-5", -5.0L},
    {"+5", 5.0L},
    {",5", 0.5L},
    {"5,", 5.0L},
    {",", 0.0L},
    {"1E3", 1000.0L},
    {"1e3", 1000.0L},
    {"1E+3", 1000.0L},
    {"1E0003", 1000.0L},
    {"1,5E-3", 0xC49BA5E353F7CED9p-73L},
    {"2,5e", 2.5L},
    {"2,5E-", 2.5L},
    {"2,5E+", 2.5L},
    {"1E", 1.0L},
    {"99999999999999999999", 1e20L},  // the accumulator rounds
    {"0," + std::string(6000, '0') + "1", 0.0L},
    {"0E4999", 0.0L},
    {std::string(1001, '0') + "12", 12.0L},  // zeros are stepped over eight at a time
    {"00000000,00000000000000005E17", 5.0L},
    {std::string(13, '0') + "7" + std::string(5, '0'), 700000.0L},
    {"1E500", 0xF9B2FF649B8695D7p1597L},
    {"1E4932", 0xD72CB2A95C7EF6CDp16320L},
};

TEST(ReadNumber, AcceptsNumbers) {
    for (const Read& c : kAccepted) {
        // Cut to 40 characters because some rows are thousands of zeros long.
        SCOPED_TRACE("text '" + c.text.substr(0, 40) + "'");
        const long double v = ReadNumber(c.text, ',');
        // The message is in hex so that a difference in the last bit can be seen.
        EXPECT_TRUE(SameBits(v, c.value)) << std::hexfloat << v << " != " << c.value;
    }
}

// 0 and -0 compare equal, so the sign has to be looked at through signbit.
TEST(ReadNumber, KeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(ReadNumber("-,", ',')));
    EXPECT_TRUE(std::signbit(ReadNumber("-0", ',')));
    // The value underflows to zero, and the minus sign must survive that as well.
    EXPECT_TRUE(std::signbit(ReadNumber("-1E-4999", ',')));
    EXPECT_FALSE(std::signbit(ReadNumber(",", ',')));
    EXPECT_FALSE(std::signbit(ReadNumber("+0", ',')));
}

TEST(ReadNumber, UnderflowIsNotAnError) {
    EXPECT_TRUE(SameBits(ReadNumber("1E-4999", ','), 0.0L));
    // 10^-4940 lies between the least extended subnormal, about 3.6E-4951, and the least normal
    // number, about 3.4E-4932.
    const long double tiny = ReadNumber("1E-4940", ',');  // an extended subnormal
    EXPECT_GT(tiny, 0.0L);
    EXPECT_LT(tiny, std::numeric_limits<long double>::min());
}

// Blanks may stand around a number but not inside it, as "- 5" and "1E 3" show. '/' and ':' come
// right before '0' and right after '9' in ASCII, so a digit test that is off by one would let them
// through. The literal after the non-breaking space is split because \xA0 would otherwise take the
// 1 as a further hex digit.
const std::string kRejected[] = {
    "",
    "   ",
    "+",
    "-",
    "- 5",
    "--5",
    "+-5",
    "1, E3",
    "1E 3",
    "0.2",
    "1 000",
    "1,5,0",
    "1,5x",
    "INF",
    "NAN",
    "\t1",
    "1\t",
    "1E4933",                        // overflow
    "2E4932",                        // overflow
    "1" + std::string(4933, '0'),    // the accumulator overflows
    "0,5" + std::string(5000, '0'),  // the accumulator overflows though the value is 0.5
    "0,5" + std::string(6000, '0'),  // even where the scale would discard it
    "1E5000",                        // exponent of 5000 or more
    std::string(1000, '0') + "x",
    std::string(1001, '0') + "9:",
    "1" + std::string(5000, '5') + "/",  // after the overflow, digits are stepped over
    "1E-5000",
    "1E50000",
    "E3",
    "\xC2\xA0"
    "1",                    // a non-breaking space is not a blank
    "\xD0\x97",             // a Cyrillic letter
    std::string("1\0", 2),  // an embedded NUL ends nothing
};

TEST(ReadNumber, RejectsWithTheTextQuotedUnchanged) {
    for (const std::string& text : kRejected) {
        SCOPED_TRACE("text '" + text.substr(0, 40) + "'");
        try {
            ReadNumber(text, ',');
            ADD_FAILURE() << "accepted";
        } catch (const zerval::EConvertError& e) {
            // The text must come back whole, with its blanks, its tab and, in the last row, its
            // NUL byte.
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
            EXPECT_STREQ(e.ClassName(), "EConvertError");
        }
    }
}

TEST(ReadNumber, UsesOnlyTheGivenSeparator) {
    EXPECT_EQ(ReadNumber("0.5", '.'), 0.5L);
    EXPECT_THROW(ReadNumber("0,5", '.'), zerval::EConvertError);
    EXPECT_THROW(ReadNumber("0.5", ','), zerval::EConvertError);
}

TEST(ReadNumber, LeavesNoFlagsAndKeepsTheCallersRounding) {
    // Raised beforehand, so the check for no flags at the end also shows that a flag left by the
    // caller is cleared, not put back.
    std::feraiseexcept(FE_INEXACT);
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_TRUE(SameBits(ReadNumber("0,2", ','), 0xCCCCCCCCCCCCCCCDp-66L));
    EXPECT_THROW(ReadNumber("1E4933", ','), zerval::EConvertError);
    // Holds after both ways out: a value returned and an exception thrown.
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // Put back because the rounding mode belongs to the thread and would carry over into the tests
    // that follow.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

struct Printed {
    double value;
    const char* text;
};

// At most 15 significant digits are printed, without trailing zeros. The layout is chosen after
// rounding: 999999999999999.875 rounds to 10^15 and so takes an exponent, while the double just
// below 0.0001 rounds up to it and stays without one. Values from 0.0001 to below 10^15 are
// written plainly.
const Printed kPrinted[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {6.0, "6"},
    {-1.0, "-1"},
    {0.5, "0,5"},
    {0.0875, "0,0875"},
    {1234.5, "1234,5"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3, "0,333333333333333"},
    {2.0 / 3, "0,666666666666667"},
    {99999.999999999985, "100000"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.875, "1E15"},
    {1e15, "1E15"},
    {1000000000000005.0, "1,00000000000001E15"},  // a half rounds up
    {123456789012345678.0, "1,23456789012346E17"},
    {0.0001, "0,0001"},
    {0x1.a36e2eb1c432cp-14, "0,0001"},  // the double just below 0.0001
    {-0.0001, "-0,0001"},
    {0.00012345, "0,00012345"},
    {0.000099999999, "9,9999999E-5"},
    {0.00001, "1E-5"},
    {1.5e-7, "1,5E-7"},
    {-2.5e-10, "-2,5E-10"},
    {1e20, "1E20"},
    {1e100, "1E100"},
    {1e-100, "1E-100"},
    {0x1.fffffffffffffp-1, "1"},  // the largest double below 1
    {904.5176870894785, "904,517687089479"},
    {0x1p-1074, "4,94065645841247E-324"},
    {0x1.fffffffffffffp+1023, "1,79769313486232E308"},
    {1e23, "1E23"},  // the double lies just below 10^23
    {9.5, "9,5"},
    {123456789012345.0, "123456789012345"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(PrintNumber, WritesTheGeneralFormat) {
    for (const Printed& c : kPrinted) {
        // The value is shown in hex since neighbouring doubles, such as the two that print as
        // 0,0001, look alike in decimal.
        EXPECT_EQ(PrintNumber(c.value, ','), c.text) << std::hexfloat << c.value;
    }
}

TEST(PrintNumber, UsesTheGivenSeparator) {
    EXPECT_EQ(PrintNumber(0.0875, '.'), "0.0875");
    EXPECT_EQ(PrintNumber(1.5e-7, '.'), "1.5E-7");
}

TEST(PrintNumber, EveryDecadeBoundaryPrintsAsItsPower) {
    // The doubles nearest to 10^n lie on either side of it; each must print
    // as the power itself, whichever side.
    for (int n = -300; n <= 300; ++n) {
        // stod gives the double nearest to the power; from 10^-300 to 10^300 it stays in the
        // normal range, where stod does not throw.
        const double v = std::stod("1e" + std::to_string(n));
        // The plain layout covers n from -4 to 14: n = 14 gives "1" and 14 zeros, n = -4 gives
        // "0," with 3 zeros and "1".
        const std::string expected =
            n > 14 || n < -4 ? "1E" + std::to_string(n)
            : n >= 0         ? "1" + std::string(static_cast<std::size_t>(n), '0')
                             : "0," + std::string(static_cast<std::size_t>(-n - 1), '0') + "1";
        EXPECT_EQ(PrintNumber(v, ','), expected) << "n = " << n;
    }
}

TEST(ReadNumber, ShortTextsReadAsTheTablesScaleThem) {
    // Short texts take an integer shortcut; it must give the very bits of the
    // table-driven scaling, ties and carries included.
    std::mt19937_64 random(20261215);
    // Chosen at the edges of the significand: ~0ULL fills all 64 bits, 2^63 + 1 sets just the
    // first and the last, and 2^53 + 1 is the least positive integer a double cannot hold, so a
    // detour through double would show.
    std::vector<std::uint64_t> accumulators = {1,
                                               2,
                                               3,
                                               5,
                                               7,
                                               10,
                                               999999999999999999ULL,
                                               ~0ULL,
                                               ~0ULL - 1,
                                               1ULL << 63,
                                               (1ULL << 63) + 1,
                                               (1ULL << 53) + 1,
                                               18446744073709551557ULL};
    for (int i = 0; i < 3000; ++i) {
        // The shift of 0 to 63 bits spreads the numbers over all lengths; unshifted, nearly all
        // would have 19 or 20 digits.
        accumulators.push_back(random() >> (random() % 64));
    }
    for (const std::uint64_t acc : accumulators) {
        // The range runs past 27, the last power of ten that an extended number holds exactly.
        for (int n = -30; n <= 30; ++n) {
            const std::string text = std::to_string(acc) + "E" + std::to_string(n);
            // The cast is exact, as the 64-bit significand holds any uint64_t; a difference can
            // therefore come only from the scaling.
            const long double expected = ScaleByPowerOfTen(static_cast<long double>(acc), n);
            const long double got = ReadNumber(text, ',');
            // ASSERT ends the test at the first mismatch, which matters with 3013 * 61 = 183793
            // comparisons.
            ASSERT_TRUE(SameBits(got, expected))
                << text << ": " << std::hexfloat << got << " != " << expected;
        }
    }
}

TEST(ScaleByPowerOfTen, FollowsTheTables) {
    EXPECT_EQ(ScaleByPowerOfTen(1.5L, 0), 1.5L);
    // 10^27 is exact, so 3 * 10^27 is rounded once (it needs 65 bits).
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(3.0L, 27), 0x9B18AB5DF7180B6Cp28L));
    EXPECT_EQ(ScaleByPowerOfTen(1.0L, -5120), 0.0L);
    // Zero and a tiny positive number both pass here, but a NaN would fail.
    EXPECT_GT(ScaleByPowerOfTen(1.0L, -5119), -1.0L);
    // Scaling returns infinity where ReadNumber throws for the same 1E4933.
    EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1.0L, 4933)));
    // The same bits as the "1E500" row of kAccepted, which ties reading to scaling.
    EXPECT_TRUE(SameBits(ScaleByPowerOfTen(1.0L, 500), 0xF9B2FF649B8695D7p1597L));
}

}  // namespace
