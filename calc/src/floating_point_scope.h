// Runs a number rule under the x87 settings it was written for (64-bit
// precision, round to nearest, every exception masked) and, on the way out,
// puts the caller's control word back. FloatingPointScope also clears every
// status flag, so a rule never raises a fault of its own and leaves nothing
// pending; ControlWordScope, for printing, clears the x87 flags only where
// the caller's control word differs, so that restoring it cannot fire one.
//
// The x87 control word is read and written directly: the <cfenv> calls save
// and load the whole environment, which costs more than reading a number.
#pragma once

#include <cstdint>

#if !defined(__x86_64__) && !defined(__i386__)
#error "zerval's number rules need the x87 floating-point unit"
#endif

namespace zerval::detail {

// Precision control 64 bits (bits 8-9 = 11), rounding to nearest (bits
// 10-11 = 00), all six exceptions masked (bits 0-5 set).
constexpr std::uint16_t kRuleControlWord = 0x037F;

inline std::uint16_t ReadControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline void WriteControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word));
}

// Clears the x87 status flags and the SSE flags, leaving the SSE controls.
// Reading the flags is cheap and clearing them is not, so a flag is cleared
// only when one is set.
inline void ClearStatusFlags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    if ((status & 0x3F) != 0) {
        asm volatile("fnclex");
    }
    std::uint32_t csr;
    asm volatile("stmxcsr %0" : "=m"(csr));
    if ((csr & 0x3F) != 0) {
        csr &= ~std::uint32_t{0x3F};
        asm volatile("ldmxcsr %0" : : "m"(csr));
    }
}

class FloatingPointScope {
  public:
    FloatingPointScope() : saved_(ReadControlWord()) {
        if (saved_ != kRuleControlWord) {
            ClearStatusFlags();  // so that unmasking nothing can fire
            WriteControlWord(kRuleControlWord);
        }
    }
    ~FloatingPointScope() {
        ClearStatusFlags();
        if (saved_ != kRuleControlWord) {
            WriteControlWord(saved_);
        }
    }
    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

  private:
    std::uint16_t saved_;
};

class ControlWordScope {
  public:
    ControlWordScope() : saved_(ReadControlWord()) {
        if (saved_ != kRuleControlWord) {
            asm volatile("fnclex");
            WriteControlWord(kRuleControlWord);
        }
    }
    ~ControlWordScope() {
        if (saved_ != kRuleControlWord) {
            asm volatile("fnclex");
            WriteControlWord(saved_);
        }
    }
    ControlWordScope(const ControlWordScope&) = delete;
    ControlWordScope& operator=(const ControlWordScope&) = delete;

  private:
    std::uint16_t saved_;
};

}  // namespace zerval::detail
