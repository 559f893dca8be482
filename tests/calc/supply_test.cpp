// The supply calculation, one line per case: field texts in field order
// (separator ','), then the three texts or the error.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <typeinfo>

#include "extended_testing.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"
#include "zerval/supply.h"

namespace {

using zerval::CalculateSupply;
using zerval::CalculateSupplyInFull;
using zerval::FieldTexts;
using zerval::PrintNumber;
using zerval::ReadNumber;
using zerval::RectifierScheme;
using zerval::ResultTexts;
using zerval::SchemeFromToken;
using zerval::SchemeToken;
using zerval::SupplyCalculation;
constexpr auto kBridge = RectifierScheme::Bridge;
constexpr auto kHalfWave = RectifierScheme::HalfWave;

// The field texts keep the order the calculation expects: texts[3], for one, becomes
// MainsVoltageMax. results[0] is the text of DropperCapacitance.
struct Success {
    RectifierScheme scheme;
    FieldTexts texts;
    ResultTexts results;
};

// The bridge rows fit C1 = 3.5 * (texts[1] + texts[5]) / (texts[4] - 0.7 * texts[0]). For 12, 100,
// 20, 250, 200, 5 that is 367.5 / 191.6 = 1.918. The second result fits C1 * (texts[3] - 0.7 *
// texts[0]) / 3.5 - texts[2], here 132.4008 - 20, and the third 15 * texts[1] / (2 * texts[6]),
// here 1500 / 1. Half-wave rows use 7, 0.35 and 5 instead.
const Success kSuccesses[] = {
    // The initial texts of the window.
    {kBridge, {"0", "0", "0", "240", "200", "5", "0,2"}, {"0,0875", "6", "0"}},
    {kHalfWave, {"0", "0", "0", "240", "200", "5", "0,2"}, {"0,175", "6", "0"}},
    {kBridge,
     {"12", "100", "20", "250", "200", "5", "0,5"},
     {"1,91805845511482", "112,400835073069", "1500"}},
    {kHalfWave,
     {"12", "100", "20", "250", "200", "5", "0,5"},
     {"3,7538304392237", "111,813074565884", "500"}},
    {kBridge, {"0", "10", "0", "240", "200", "5", "0,2"}, {"0,2625", "18", "375"}},
    // Double arithmetic would print 9,8664752333094 in the middle.
    {kHalfWave,
     {"3", "10", "5", "240", "210", "3", "0,1"},
     {"0,435510887772194", "9,86647523330941", "250"}},
    // The double nearest to 0.7 would print 67,0087336244542.
    {kBridge,
     {"24", "50", "0", "240", "200", "5", "0,2"},
     {"1,05076419213974", "67,0087336244541", "1875"}},
    // Dividing the unrounded C1 would print 30,3443320915381.
    {kBridge,
     {"3", "20", "0", "250", "190", "3", "0,2"},
     {"0,428419372006386", "30,344332091538", "750"}},
    // Implausible inputs are not checked; whatever results is shown.
    {kBridge, {"400", "10", "0", "240", "200", "5", "0,2"}, {"-0,65625", "7,5", "375"}},
    {kBridge,
     {"12", "100", "200", "250", "200", "5", "-0,5"},
     {"1,91805845511482", "-67,5991649269311", "-1500"}},
    {kBridge, {"0", "5", "0", "240", "200", "-5", "0,2"}, {"0", "0", "187,5"}},
    // Subnormal C2, and an input that underflows to zero when stored.
    {kBridge,
     {"0", "1E-300", "0", "240", "200", "5", "1E20"},
     {"0,0875", "6", "7,49991650387012E-320"}},
    {kBridge, {"1E308", "0", "0", "240", "200", "5", "0,2"}, {"-2,5E-307", "5", "0"}},
    {kBridge, {"1E-400", "0", "0", "240", "200", "5", "0,2"}, {"0,0875", "6", "0"}},
    // Field texts are taken as they stand: blanks around a number are fine.
    {kBridge, {" 0", "0 ", "  0  ", "240", "200", "5", ",2"}, {"0,0875", "6", "0"}},
    // Negative zero counts as zero and prints as "0".
    {kBridge, {"-0", "-,", "0", "240", "200", "5", "0,2"}, {"0,0875", "6", "0"}},
};

TEST(CalculateSupply, GivesTheResultTexts) {
    for (const Success& c : kSuccesses) {
        SCOPED_TRACE(c.texts[0] + "; " + c.texts[1] + "; " + c.texts[2] + "; " + c.texts[3] + "; " +
                     c.texts[4] + "; " + c.texts[5] + "; " + c.texts[6]);
        EXPECT_EQ(CalculateSupply(c.texts, c.scheme, ','), c.results);
        // The numbers behind the texts are the ones the texts print.
        const SupplyCalculation full = CalculateSupplyInFull(c.texts, c.scheme, ',');
        // Both entry points must agree on the texts, whichever a caller uses.
        EXPECT_EQ(full.texts, c.results);
        EXPECT_EQ(PrintNumber(full.results.DropperCapacitance, ','), c.results[0]);
        // The input kept in the result is the field as read and then rounded to double, not the
        // extended number.
        EXPECT_EQ(full.inputs.MainsVoltageMax, zerval::StoreAsDouble(ReadNumber(c.texts[3], ',')));
    }
}

TEST(SchemeToken, SpellsEachSchemeOnceAndReadsItBack) {
    // Token and scheme must be inverse to each other, or a token written out would not be read
    // back as the same scheme.
    for (RectifierScheme scheme : {kHalfWave, kBridge}) {
        EXPECT_EQ(SchemeFromToken(SchemeToken(scheme)), scheme);
    }
    EXPECT_EQ(SchemeToken(kHalfWave), "halfwave");
    EXPECT_EQ(SchemeToken(kBridge), "bridge");
    // Near misses: matching is exact in case, hyphen and blanks, and an unknown token gives
    // nullopt, not an exception.
    for (const char* other : {"", "Bridge", "half-wave", "bridge ", "мост"}) {
        EXPECT_EQ(SchemeFromToken(other), std::nullopt) << other;
    }
}

// Stands for the class of the error, so that a table row can name it; KindOf translates a caught
// exception into it.
enum class Kind { Convert, Overflow, ZeroDivide, InvalidOp };

struct Failure {
    RectifierScheme scheme;
    FieldTexts texts;
    Kind kind;
    const char* message;
};

// Only the arithmetic errors have fixed messages; a conversion error quotes the field's text, so
// its rows spell it out.
const char* const kOverflow = "Floating point overflow";
const char* const kZeroDivide = "Floating point division by zero";
const char* const kInvalid = "Invalid floating point operation";

// In the first row the divisor is 7 - 0.7 * 10 = 0 under 3.5 * 5, a division by zero; with
// texts[5] also 0 it becomes 0 / 0, an invalid operation. 1E400 can be read as an extended number
// but overflows when stored as double, whereas 1E5000 cannot even be read. In the row with 1E-7,
// C1 is 3.5E307 and still fits, but 240 * 1E300 / 1E-7 = 2.4E309 for the current does not.
const Failure kFailures[] = {
    // 0.7 * 10 and 0.35 * 20 round to exactly 7 in extended arithmetic.
    {kBridge, {"10", "0", "0", "240", "7", "5", "0,2"}, Kind::ZeroDivide, kZeroDivide},
    {kHalfWave, {"20", "0", "0", "240", "7", "5", "0,2"}, Kind::ZeroDivide, kZeroDivide},
    {kBridge, {"10", "0", "0", "240", "7", "0", "0,2"}, Kind::InvalidOp, kInvalid},
    {kBridge, {"0", "10", "0", "240", "200", "5", "0"}, Kind::ZeroDivide, kZeroDivide},
    {kBridge, {"0", "0", "0", "240", "200", "5", "0"}, Kind::InvalidOp, kInvalid},
    // Read without error, stored as zero, then divided by.
    {kBridge, {"0", "1", "0", "240", "200", "5", "1E-400"}, Kind::ZeroDivide, kZeroDivide},
    // The first failing field decides; within a field, reading before storing.
    {kBridge, {"1E400", "abc", "0", "240", "200", "5", "0,2"}, Kind::Overflow, kOverflow},
    {kBridge,
     {"abc", "1E400", "0", "240", "200", "5", "0,2"},
     Kind::Convert,
     "'abc' is not a valid floating point value"},
    {kBridge, {"2E308", "0", "0", "240", "200", "5", "0,2"}, Kind::Overflow, kOverflow},
    {kBridge,
     {"0", "0", "0", "240", "200", "5", "0.2"},
     Kind::Convert,
     "'0.2' is not a valid floating point value"},
    {kBridge,
     {"0", "0", "0", "240", "200", "5", " 1E5000"},
     Kind::Convert,
     "' 1E5000' is not a valid floating point value"},
    // Overflow at C1, at the zener current (C1 itself in range), at C2.
    {kBridge, {"0", "0", "0", "240", "1E-300", "1E300", "0,2"}, Kind::Overflow, kOverflow},
    {kBridge, {"0", "0", "0", "240", "1E-7", "1E300", "0,2"}, Kind::Overflow, kOverflow},
    {kBridge, {"0", "1E300", "0", "240", "200", "5", "1E-300"}, Kind::Overflow, kOverflow},
};

// dynamic_cast also accepts classes derived from the one named, and the first match decides.
Kind KindOf(const zerval::Exception& e) {
    if (dynamic_cast<const zerval::EConvertError*>(&e))
        return Kind::Convert;
    if (dynamic_cast<const zerval::EOverflow*>(&e))
        return Kind::Overflow;
    if (dynamic_cast<const zerval::EZeroDivide*>(&e))
        return Kind::ZeroDivide;
    if (dynamic_cast<const zerval::EInvalidOp*>(&e))
        return Kind::InvalidOp;
    // The failure is recorded here; the value returned afterwards only satisfies the signature.
    ADD_FAILURE() << "unexpected error class " << typeid(e).name();
    return Kind::Convert;
}

TEST(CalculateSupply, RaisesTheFirstError) {
    for (const Failure& c : kFailures) {
        SCOPED_TRACE(c.texts[0] + "; " + c.texts[1] + "; " + c.texts[2] + "; " + c.texts[3] + "; " +
                     c.texts[4] + "; " + c.texts[5] + "; " + c.texts[6]);
        try {
            CalculateSupply(c.texts, c.scheme, ',');
            // Reached only if no exception was thrown; without it a row that calculates happily
            // would pass.
            ADD_FAILURE() << "no error";
        } catch (const zerval::Exception& e) {
            EXPECT_EQ(KindOf(e), c.kind);
            EXPECT_EQ(e.Message(), c.message);
            // what() must carry the same text as Message(), for callers that catch by the standard
            // interface.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CalculateSupply, ArithmeticErrorsAreMathErrors) {
    const FieldTexts zero_ripple{"0", "10", "0", "240", "200", "5", "0"};
    // The same input as a ZeroDivide row of kFailures, caught here through the common base class
    // of the arithmetic errors.
    EXPECT_THROW(CalculateSupply(zero_ripple, kBridge, ','), zerval::EMathError);
}

TEST(CalculateSupply, AFailureLeavesNothingForTheNextCalculation) {
    const FieldTexts good{"12", "100", "20", "250", "200", "5", "0,5"};
    const ResultTexts expected{"1,91805845511482", "112,400835073069", "1500"};
    // The failures come at different points: 0 / 0, a division by zero, an overflow while
    // calculating and a text that cannot be read.
    const FieldTexts failing[] = {
        {"0", "0", "0", "240", "200", "5", "0"},
        {"0", "10", "0", "240", "200", "5", "0"},
        {"0", "0", "0", "240", "1E-300", "1E300", "0,2"},
        {"1E4933", "0", "0", "240", "200", "5", "0,2"},
    };
    for (const FieldTexts& bad : failing) {
        EXPECT_THROW(CalculateSupply(bad, kBridge, ','), zerval::Exception);
        // Floating-point flags stay raised until cleared, so one left behind here could be taken
        // for an error of the next calculation.
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
        EXPECT_EQ(CalculateSupply(good, kBridge, ','), expected);
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    }
}

TEST(CalculateSupply, ReadsAndPrintsWithTheGivenSeparator) {
    const FieldTexts comma{"0", "0", "0", "240", "200", "5", "0,2"};
    const FieldTexts period{"0", "0", "0", "240", "200", "5", "0.2"};
    const ResultTexts with_period{"0.0875", "6", "0"};
    EXPECT_EQ(CalculateSupply(period, kBridge, '.'), with_period);
    // Caught by hand instead of with EXPECT_THROW because the message is checked too.
    try {
        CalculateSupply(comma, kBridge, '.');
        ADD_FAILURE() << "no error";
    } catch (const zerval::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'0,2' is not a valid floating point value");
    }
}

using zerval::testing::AsExtended;
using zerval::testing::AsLongDouble;

// Takes long double so that the thresholds below can be written as literals.
double StoreAsDouble(long double x) {
    return zerval::StoreAsDouble(AsExtended(x));
}

// 0xB.333... is 11.2 cut off after 64 bits; divided by 32 it gives 0.35 and by 16 it gives 0.7.
// Double constants would change printed digits, as the 67,0087336244541 row shows.
TEST(SchemeFactors, VoltageFactorsAreTheNearestExtendedNumbers) {
    // 0.35 and 0.7 each lie a fifth of an ulp above these.
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kHalfWave).VoltageFactor), 0xB.333333333333333p-5L);
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kBridge).VoltageFactor), 0xB.333333333333333p-4L);
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kHalfWave).CurrentFactor), 7.0L);
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kHalfWave).RippleFactor), 5.0L);
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kBridge).CurrentFactor), 3.5L);
    EXPECT_EQ(AsLongDouble(zerval::FactorsOf(kBridge).RippleFactor), 15.0L);
}

TEST(StoreAsDouble, OverflowsExactlyFromTheRoundingThreshold) {
    // The largest double is 2^1024 - 2^971. This value lies halfway between it and 2^1024, and the
    // tie would go up to the even 2^1024, which is out of range.
    const long double threshold = 0x1.FFFFFFFFFFFFF8p1023L;  // 2^1024 - 2^970
    // The extended number right before the threshold: one unit in its last place less, so it still
    // rounds down to the largest double.
    const long double below = 0x1.FFFFFFFFFFFFF7FEp1023L;
    EXPECT_EQ(StoreAsDouble(below), 0x1.FFFFFFFFFFFFFp1023);
    EXPECT_EQ(StoreAsDouble(-below), -0x1.FFFFFFFFFFFFFp1023);
    EXPECT_THROW(StoreAsDouble(threshold), zerval::EOverflow);
    EXPECT_THROW(StoreAsDouble(-threshold), zerval::EOverflow);
    EXPECT_EQ(StoreAsDouble(0x1p-1075L), 0.0);  // halfway to the least subnormal: even
    // Halfway between one and two units of 2^-1074; the tie goes to the even two, which is
    // 2^-1073.
    EXPECT_EQ(StoreAsDouble(0x1.8p-1074L), 0x1p-1073);
    // An == with 0.0 would also accept a lost sign.
    EXPECT_TRUE(std::signbit(StoreAsDouble(-0.0L)));
}

}  // namespace
