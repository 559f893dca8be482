// The x87 unit and MPFR on the same inputs must give the same bits, the same
// texts and the same errors: each backend checks the other, the integer
// shortcuts of the number rules included. Millions of random cases.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "outcome.h"
#include "zerval/backends.h"
#include "zerval/errors.h"

namespace {

using zerval::ExtendedBits;
using zerval::FieldTexts;
using zerval::RectifierScheme;

#if ZERVAL_WITH_X87 && ZERVAL_WITH_MPFR

using zerval::testing_support::OutcomeOf;

// Turns a number into text so that one string comparison covers sign, kind, significand and
// exponent: -0 and +0 come out different. With 32-bit ints the longest text is 50 characters,
// which fits the buffer.
std::string Describe(const ExtendedBits& b) {
    char text[64];
    std::snprintf(text, sizeof text, "%c kind %d 0x%016llX p%d", b.negative ? '-' : '+',
                  static_cast<int>(b.kind), static_cast<unsigned long long>(b.significand),
                  b.exponent);
    return text;
}

// Number texts as people and programs write them, with now and then a byte
// out of place, and now and then a run long enough to pass 2^64 or to
// overflow the accumulator.
class TextMaker {
  public:
    explicit TextMaker(std::uint64_t seed) : random_(seed) {}

    // Builds a text from left to right: spaces, sign, digits, separator and fraction, exponent,
    // spaces. Each part but the first digit run may be left out, and that run may be empty, so
    // texts such as ",5", "5," or "E3" come up among the well-formed ones.
    std::string Next() {
        const unsigned shape = Below(16);
        if (shape == 0) {
            return AnyBytes(Below(12));
        }
        std::string text(Below(4) == 0 ? Below(3) : 0, ' ');
        if (Below(3) == 0) {
            text += "+-"[Below(2)];
        }
        text += Digits(DigitCount());
        // The separator is picked without regard to the reader's. The reading test tries both, so
        // one of them fits and the other meets a stray character.
        if (Below(3) != 0) {
            text += ",."[Below(2)];
            text += Digits(DigitCount());
        }
        if (Below(3) == 0) {
            text += "Ee"[Below(2)];
            if (Below(2) == 0) {
                text += "+-"[Below(2)];
            }
            text += Exponent();
        }
        text.append(Below(4) == 0 ? Below(3) : 0, ' ');
        // The length stays the same, and the new byte may be NUL. An empty text is ruled out first
        // because Below(0) would divide by zero.
        if (Below(8) == 0 && !text.empty()) {
            text[Below(static_cast<unsigned>(text.size()))] = static_cast<char>(Below(256));
        }
        return text;
    }

    unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

  private:
    // About one draw in 2000 gives a run of up to 5999 digits; of the rest, one in 40 gives 19 to
    // 48 digits and the others 0 to 11. Since 2^64 has 20 digits, the middle group falls on both
    // sides of it.
    std::size_t DigitCount() {
        if (Below(2000) == 0) {
            return Below(6000);  // up to an overflowing accumulator
        }
        return Below(40) == 0 ? 19 + Below(30) : Below(12);  // past 2^64, or short
    }
    std::string Digits(std::size_t count) {
        std::string digits;
        // In about one run of six the first half is zeros, so a long run can hold a smaller value
        // than its length suggests: of 7 digits the first 3 are '0'.
        const bool zeros_first = Below(6) == 0;
        for (std::size_t i = 0; i < count; ++i) {
            digits += zeros_first && i < count / 2 ? '0' : static_cast<char>('0' + Below(10));
        }
        return digits;
    }
    std::string Exponent() {
        // A quarter of the exponents lie at 4900 to 4999, around the ends of the extended range
        // near 10^4932, a quarter at 0 to 599, and half below 40.
        switch (Below(4)) {
            case 0:
                return std::to_string(4900 + Below(100));
            case 1:
                return std::to_string(Below(600));
            default:
                return std::to_string(Below(40));
        }
    }
    std::string AnyBytes(std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            bytes += static_cast<char>(Below(256));
        }
        return bytes;
    }

    std::mt19937_64 random_;
};

// Any double, weighted towards the cases that matter to printing:
// subnormals, neighbours of powers of ten and halves at the 16th digit.
class DoubleMaker {
  public:
    explicit DoubleMaker(std::uint64_t seed) : random_(seed) {}

    double Next() {
        switch (random_() % 4) {
            case 0: {
                // All 64 bits are random, so negative values, infinities and NaNs come up too:
                // about one pattern in 2048 has the exponent field full.
                const std::uint64_t bits = random_();
                double value;
                std::memcpy(&value, &bits, 8);
                return value;
            }
            case 1: {
                const std::uint64_t bits = random_() & 0x800FFFFFFFFFFFFFULL;  // subnormal
                double value;
                std::memcpy(&value, &bits, 8);
                return value;
            }
            case 2: {
                const std::string power = "1e" + std::to_string(Between(-323, 308));
                double value = std::strtod(power.c_str(), nullptr);
                // Moves up to three doubles away from the power while steps runs to 0 from either
                // side: -2 makes two moves towards zero. From 1e-323, two units above zero, a
                // third move down stays at 0.
                for (int steps = Between(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1) {
                    value = std::nextafter(value, steps < 0 ? 0.0 : HUGE_VAL);
                }
                return value;
            }
            default: {
                // 15 digits and a 5: a half at the 16th digit, or a double
                // beside it.
                std::string text =
                    std::to_string(100000000000000ULL + random_() % 900000000000000ULL);
                // The number before the e has 16 digits, so the value lies between 10^-305 and
                // 10^306: neither subnormal nor near overflow, even after the step below.
                text += "5e" + std::to_string(Between(-320, 290));
                const double value = std::strtod(text.c_str(), nullptr);
                const int step = Between(-1, 1);
                return step == 0 ? value : std::nextafter(value, step < 0 ? 0.0 : HUGE_VAL);
            }
        }
    }

  private:
    // Both ends are included, and low must not exceed high: Between(-3, 3) takes a remainder of 0
    // to 6 and subtracts 3.
    int Between(int low, int high) {
        return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
    }
    std::mt19937_64 random_;
};

std::uint64_t Seed() {
    // A fixed seed by default, so that a failure can be run again;
    // ZERVAL_TEST_SEED picks another.
    const char* seed = std::getenv("ZERVAL_TEST_SEED");
    // Each test calls this for itself, so its cases do not depend on which tests ran before it. A
    // value that does not start with a number makes stoull throw.
    return seed != nullptr ? std::stoull(seed) : 20261215;
}

TEST(Backends, ReadAnyTextToTheSameBits) {
    TextMaker texts(Seed());
    std::size_t cases = 0;
    for (int i = 0; i < 500'000; ++i) {
        const std::string text = texts.Next();
        for (const char separator : {',', '.'}) {
            const std::string x87 = OutcomeOf([&] {
                return Describe(zerval::x87::BitsOf(zerval::x87::ReadNumber(text, separator)));
            });
            const std::string mpfr = OutcomeOf([&] {
                return Describe(zerval::mpfr::BitsOf(zerval::mpfr::ReadNumber(text, separator)));
            });
            ++cases;
            ASSERT_EQ(x87, mpfr) << "text '" << text.substr(0, 80) << "' (" << text.size()
                                 << " bytes), separator " << separator;
        }
    }
    std::cout << cases << " texts read on both backends\n";
}

TEST(Backends, PrintAnyDoubleToTheSameText) {
    DoubleMaker doubles(Seed());
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    std::size_t cases = 0;
    for (int i = 0; i < 1'000'000; ++i) {
        const double value = doubles.Next();
        // The caller's rounding mode must not matter either.
        std::fesetround(modes[i % 4]);
        const std::string x87 = zerval::x87::PrintNumber(value, ',');
        const std::string mpfr = zerval::mpfr::PrintNumber(value, ',');
        // Back to nearest before the next double is made: DoubleMaker goes through strtod, whose
        // result can depend on the rounding mode.
        std::fesetround(FE_TONEAREST);
        ++cases;
        ASSERT_EQ(x87, mpfr) << std::hexfloat << value;
    }
    std::cout << cases << " doubles printed on both backends\n";
}

// Seven texts that mostly read, so that most cases reach the formulas.
FieldTexts Fields(TextMaker& texts, std::mt19937_64& random, char separator) {
    // The values are written with a comma, which is replaced below by the separator in use. 1E-400
    // lies under the least double, yet is a nonzero extended number.
    static const char* const kValues[] = {"0",      "12",  "100", "20",  "250",    "200",
                                          "5",      "0,5", "240", "0,2", "1E-300", "1E300",
                                          "1E-400", "-5",  "7",   "3,5"};
    FieldTexts fields;
    for (std::string& field : fields) {
        switch (random() % 4) {
            case 0:
                field = texts.Next();
                break;
            case 1:
                field = std::to_string(random() % 1000) + separator +
                        std::to_string(random() % 1000) + "E" +
                        std::to_string(static_cast<int>(random() % 41) - 20);
                break;
            default:
                field = kValues[random() % std::size(kValues)];
                for (char& c : field) {
                    c = c == ',' ? separator : c;
                }
        }
    }
    return fields;
}

TEST(Backends, CalculateToTheSameTextsAndErrors) {
    TextMaker texts(Seed());
    std::mt19937_64 random(Seed());
    std::size_t cases = 0;
    for (int i = 0; i < 100'000; ++i) {
        const char separator = i % 2 == 0 ? ',' : '.';
        const FieldTexts fields = Fields(texts, random, separator);
        const auto scheme = random() % 2 == 0 ? RectifierScheme::Bridge : RectifierScheme::HalfWave;
        const auto joined = [](const zerval::ResultTexts& r) {
            return r[0] + "; " + r[1] + "; " + r[2];
        };
        const std::string x87 = OutcomeOf(
            [&] { return joined(zerval::x87::CalculateSupply(fields, scheme, separator)); });
        const std::string mpfr = OutcomeOf(
            [&] { return joined(zerval::mpfr::CalculateSupply(fields, scheme, separator)); });
        ++cases;
        ASSERT_EQ(x87, mpfr) << fields[0].substr(0, 40) << "; " << fields[1].substr(0, 40) << "; "
                             << fields[2].substr(0, 40) << "; " << fields[3].substr(0, 40) << "; "
                             << fields[4].substr(0, 40) << "; " << fields[5].substr(0, 40) << "; "
                             << fields[6].substr(0, 40);
    }
    std::cout << cases << " calculations on both backends\n";
}

#endif

#if ZERVAL_WITH_MPFR

TEST(MpfrBackend, PutsTheCallersExponentRangeBack) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    // Under these limits MPFR could hold neither number read below: 1E-4940 is about 2^-16410 and
    // 1E4933 about 2^16387. The backend has to work in a wider range and then put -100 and 100
    // back, also when ReadNumber throws.
    mpfr_set_emin(-100);
    mpfr_set_emax(100);
    EXPECT_EQ(zerval::mpfr::PrintNumber(
                  zerval::mpfr::StoreAsDouble(zerval::mpfr::ReadNumber("1E-4940", ',')), ','),
              "0");
    EXPECT_THROW(zerval::mpfr::ReadNumber("1E4933", ','), zerval::EConvertError);
    EXPECT_EQ(mpfr_get_emin(), -100);
    EXPECT_EQ(mpfr_get_emax(), 100);
    // The checks above are EXPECTs, so a failed comparison still gets here and later tests on this
    // thread find the old range.
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

// MPFR keeps its exponent range per thread in this build, so calculations on
// several threads do not disturb each other.
TEST(MpfrBackend, CalculatesOnSeveralThreadsAtOnce) {
    ASSERT_TRUE(mpfr_buildopt_tls_p()) << "this MPFR shares its exponent range between threads";
    const FieldTexts fields{"12", "100", "20", "250", "200", "5", "0,5"};
    const zerval::ResultTexts expected{"1,91805845511482", "112,400835073069", "1500"};
    // The first calculation builds the tables; the threads share them.
    ASSERT_EQ(zerval::mpfr::CalculateSupply(fields, RectifierScheme::Bridge, ','), expected);
    std::vector<std::thread> threads;
    // Each thread counts in its own slot, so no lock is needed; the counts are read after the
    // joins.
    std::vector<int> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        // t is copied because the loop goes on changing it. The rest is captured by reference and
        // must outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                wrong[t] +=
                    zerval::mpfr::CalculateSupply(fields, RectifierScheme::Bridge, ',') != expected;
                // 1E-4940 is below the least normal number of the x87 format, about 3.4E-4932, but
                // above zero. Too narrow an exponent range would flush it to zero, and each such
                // read adds 1.
                wrong[t] += zerval::mpfr::ReadNumber("1E-4940", ',').IsZero();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

#endif

}  // namespace
