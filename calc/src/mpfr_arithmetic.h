// The extended arithmetic computed with MPFR, for any machine.
#pragma once

#include <array>
#include <cfenv>
#include <cstddef>
#include <cstdint>

#include "power_tables.h"
#include "zerval/mpfr_extended.h"
#include "zerval/number_stages.h"

namespace zerval::detail {

// The extended exponent range for MPFR, and for the hardware, which the
// conversions to and from double may use, rounding to nearest; on the way
// out the caller's settings come back and no status flag is left set.
class MpfrScope {
  public:
    MpfrScope() : rounding_(std::fegetround()) {
        if (rounding_ != FE_TONEAREST) {
            std::fesetround(FE_TONEAREST);
        }
    }
    ~MpfrScope() {
        std::feclearexcept(FE_ALL_EXCEPT);
        if (rounding_ != FE_TONEAREST) {
            std::fesetround(rounding_);
        }
    }
    MpfrScope(const MpfrScope&) = delete;
    MpfrScope& operator=(const MpfrScope&) = delete;

  private:
    int rounding_;
    MpfrRangeScope range_;
};

struct MpfrArithmetic {
    using Value = MpfrExtended;
    using Scope = MpfrScope;
    using PrintScope = MpfrScope;
    // The plain way throughout: every digit through the extended
    // accumulator, every power of ten through the tables, the decimal
    // exponent by comparing extended numbers. It checks the shortcuts of the
    // x87 backend.
    static constexpr Scanning kScanning = Scanning::ByteByByte;

    template <std::size_t N>
    static std::array<Value, N> ValuesOf(const ExtendedParts (&parts)[N]) {
        std::array<Value, N> values;
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = FromParts(parts[i]);
        }
        return values;
    }

    // Built once, on first use; building is exact, so no range is needed.
    static const Value& PowA(int i) {
        static const auto table = ValuesOf(detail::kPowA);
        return table[static_cast<std::size_t>(i)];
    }
    static const Value& PowB(int i) {
        static const auto table = ValuesOf(detail::kPowB);
        return table[static_cast<std::size_t>(i)];
    }
    static const Value& PowC(int i) {
        static const auto table = ValuesOf(detail::kPowC);
        return table[static_cast<std::size_t>(i)];
    }
    // |v| >= 10^n, decided exactly although the table entry is rounded.
    static bool AtLeastPowerOfTen(const Value& v, int n) {
        const Decade& d = kDecades[n - kDecadeLow];
        const Value entry = FromParts(d.value);
        return v > entry || (v == entry && d.above >= 0);
    }

    // The E with 10^(E-1) <= v < 10^E, for a positive finite double v.
    static int DecimalExponent(double magnitude) {
        const Value v(magnitude);
        // log10(2) ~ 78913 / 2^18; the estimate is off by at most one either way.
        int e = (BinaryExponent(v) * 78913) >> 18;
        while (AtLeastPowerOfTen(v, e)) {
            ++e;
        }
        while (!AtLeastPowerOfTen(v, e - 1)) {
            --e;
        }
        return e;
    }

    static Value Constant(ExtendedParts parts) { return FromParts(parts); }
    static Value FromParts(ExtendedParts parts) {
        return Value::FromParts(parts.significand, parts.exponent);
    }
    static Value FromInteger(std::uint64_t i) { return Value::FromInteger(i); }
    static Value FromDouble(double d) { return Value(d); }
    static double ToDouble(const Value& v) { return v.ToDouble(); }
    static Value Abs(const Value& v) { return v.Magnitude(); }
    static bool IsInf(const Value& v) { return v.IsInf(); }
    static bool IsZero(const Value& v) { return v.IsZero(); }
    static int BinaryExponent(const Value& v) { return static_cast<int>(v.BinaryExponent()); }
    static std::int64_t RoundToInteger(const Value& v) { return v.RoundToInteger(); }
};

}  // namespace zerval::detail
