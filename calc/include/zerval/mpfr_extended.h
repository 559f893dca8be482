// The 80-bit extended format computed with GNU MPFR, for machines whose long
// double is something else: a 64-bit significand, the x87 exponent range with
// its subnormals, every operation rounded once to nearest, ties to even.
//
// MPFR rounds to the working precision, and mpfr_subnormalize then rounds a
// result in the subnormal range once more, to the precision x87 has there;
// with the ternary value of the first rounding this gives the correctly
// rounded subnormal, as the x87 unit does. The exponent range is MPFR's
// thread-local setting, so arithmetic on these numbers runs only inside an
// MpfrRangeScope.
#pragma once

#include <climits>
#include <cstdint>

#ifdef MPFR_USE_MINI_GMP
// MPFR built on GMP's mini-gmp (the page): mpfr.h asks its user for
// mini-gmp's header and for a random state type, which mini-gmp lacks, and
// the limb's width, which mini-gmp does not name.
#include <mini-gmp.h>
typedef long int gmp_randstate_t[1];
#ifndef GMP_NUMB_BITS
#define GMP_NUMB_BITS (sizeof(mp_limb_t) * CHAR_BIT)
#endif
#endif
// <cstdint> before <mpfr.h> declares MPFR's intmax_t functions.
#include <mpfr.h>

namespace zerval {

class MpfrExtended {
  public:
    static constexpr mpfr_prec_t kPrecision = 64;
    // MPFR writes x = m * 2^e with 1/2 <= m < 1. The largest x87 number lies
    // below 2^16384 and the smallest subnormal is 2^-16445 = 1/2 * 2^-16444.
    static constexpr mpfr_exp_t kMinExponent = -16444;
    static constexpr mpfr_exp_t kMaxExponent = 16384;

    MpfrExtended() noexcept { Init(); }  // +0
    explicit MpfrExtended(double value) noexcept {
        Init();
        mpfr_set_d(x_, value, MPFR_RNDN);  // exact: a double has 53 bits
    }
    // Exact only where long double holds every extended number (x87 and
    // IEEE quadruple): meant for tests that spell values as literals.
    explicit MpfrExtended(long double value) noexcept {
        Init();
        mpfr_set_ld(x_, value, MPFR_RNDN);
    }
    MpfrExtended(const MpfrExtended& other) noexcept {
        Init();
        mpfr_set(x_, other.x_, MPFR_RNDN);
    }
    MpfrExtended& operator=(const MpfrExtended& other) noexcept {
        mpfr_set(x_, other.x_, MPFR_RNDN);
        return *this;
    }

    static MpfrExtended FromInteger(std::uint64_t value) noexcept {
        MpfrExtended r;
        mpfr_set_uj(r.x_, value, MPFR_RNDN);  // exact: 64 bits
        return r;
    }
    // significand * 2^exponent, exact for a 64-bit significand in range.
    static MpfrExtended FromParts(std::uint64_t significand, int exponent) noexcept {
        MpfrExtended r;
        mpfr_set_uj_2exp(r.x_, significand, exponent, MPFR_RNDN);
        return r;
    }

    double ToDouble() const noexcept { return mpfr_get_d(x_, MPFR_RNDN); }
    long double ToLongDouble() const noexcept { return mpfr_get_ld(x_, MPFR_RNDN); }
    // The nearest integer, ties to even; |x| must be below 2^63.
    std::int64_t RoundToInteger() const noexcept { return mpfr_get_sj(x_, MPFR_RNDN); }
    MpfrExtended Magnitude() const noexcept {
        MpfrExtended r;
        mpfr_abs(r.x_, x_, MPFR_RNDN);
        return r;
    }
    bool IsNaN() const noexcept { return mpfr_nan_p(x_) != 0; }
    bool IsInf() const noexcept { return mpfr_inf_p(x_) != 0; }
    bool IsZero() const noexcept { return mpfr_zero_p(x_) != 0; }
    bool IsNegative() const noexcept { return mpfr_signbit(x_) != 0; }
    // The b with 2^(b-1) <= |x| < 2^b, for a regular x.
    long BinaryExponent() const noexcept { return mpfr_get_exp(x_); }
    // The 64-bit significand with its top bit set, for a regular x.
    std::uint64_t Significand() const noexcept {
        MpfrExtended r = *this;
        mpfr_abs(r.x_, r.x_, MPFR_RNDN);
        mpfr_set_exp(r.x_, 64);
        return mpfr_get_uj(r.x_, MPFR_RNDN);
    }

    friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        MpfrExtended r;
        r.Subnormalize(mpfr_add(r.x_, a.x_, b.x_, MPFR_RNDN));
        return r;
    }
    friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        MpfrExtended r;
        r.Subnormalize(mpfr_sub(r.x_, a.x_, b.x_, MPFR_RNDN));
        return r;
    }
    friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        MpfrExtended r;
        r.Subnormalize(mpfr_mul(r.x_, a.x_, b.x_, MPFR_RNDN));
        return r;
    }
    friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        MpfrExtended r;
        r.Subnormalize(mpfr_div(r.x_, a.x_, b.x_, MPFR_RNDN));
        return r;
    }
    friend MpfrExtended operator-(const MpfrExtended& a) noexcept {
        MpfrExtended r;
        mpfr_neg(r.x_, a.x_, MPFR_RNDN);
        return r;
    }
    friend bool operator==(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        return mpfr_equal_p(a.x_, b.x_) != 0;
    }
    friend bool operator<(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        return mpfr_less_p(a.x_, b.x_) != 0;
    }
    friend bool operator>(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        return mpfr_greater_p(a.x_, b.x_) != 0;
    }
    friend bool operator>=(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        return mpfr_greaterequal_p(a.x_, b.x_) != 0;
    }
    friend bool operator<=(const MpfrExtended& a, const MpfrExtended& b) noexcept {
        return mpfr_lessequal_p(a.x_, b.x_) != 0;
    }

  private:
    static constexpr int kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

    // The significand lives inside the object, so a number costs no heap.
    void Init() noexcept {
        mpfr_custom_init(limbs_, kPrecision);
        mpfr_custom_init_set(x_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
    }
    void Subnormalize(int ternary) noexcept { mpfr_subnormalize(x_, ternary, MPFR_RNDN); }

    mp_limb_t limbs_[kLimbs];
    mpfr_t x_;
};

// Sets MPFR's exponent range to the extended format's for the running thread
// and puts the caller's range and MPFR flags back on the way out.
class MpfrRangeScope {
  public:
    MpfrRangeScope() noexcept
        : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()), flags_(mpfr_flags_save()) {
        mpfr_set_emin(MpfrExtended::kMinExponent);
        mpfr_set_emax(MpfrExtended::kMaxExponent);
    }
    ~MpfrRangeScope() {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_flags_restore(flags_, MPFR_FLAGS_ALL);
    }
    MpfrRangeScope(const MpfrRangeScope&) = delete;
    MpfrRangeScope& operator=(const MpfrRangeScope&) = delete;

  private:
    mpfr_exp_t emin_;
    mpfr_exp_t emax_;
    mpfr_flags_t flags_;
};

}  // namespace zerval
