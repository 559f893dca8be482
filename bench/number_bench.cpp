// Each rule beside the function a C++ programmer would otherwise call, on
// the same inputs. strtold and snprintf run in the C locale, so their texts
// use the period where ours use the comma.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zerval/backends.h"
#include "zerval/errors.h"
#include "zerval/number_text.h"
#include "zerval/supply.h"

namespace {

const char* const kShortTexts[] = {"0,2", "1,91805845511482", "1E-300"};
const char* const kShortTextsC[] = {"0.2", "1.91805845511482", "1E-300"};

void BM_ReadNumber(benchmark::State& state) {
    const std::string text = kShortTexts[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerval::ReadNumber(text, ','));
    }
}
BENCHMARK(BM_ReadNumber)->DenseRange(0, 2);

void BM_strtold(benchmark::State& state) {
    const std::string text = kShortTextsC[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    }
}
BENCHMARK(BM_strtold)->DenseRange(0, 2);

// A long run of digits: reading must stay linear in the length. Zeros keep
// the accumulator from overflowing, which would reject the text.
std::string Digits(std::int64_t count) {
    std::string text(static_cast<std::size_t>(count), '0');
    text[1] = ',';
    text.replace(text.size() - 9, 9, "123456789");
    return text;
}

void BM_ReadNumberLong(benchmark::State& state) {
    const std::string text = Digits(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerval::ReadNumber(text, ','));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadNumberLong)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Complexity(benchmark::oN);

// Significant digits all the way: the accumulator overflows after about
// 4900 of them and the text is rejected, quoting all of it.
void BM_ReadNumberLongRejected(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0))) {
        text += "1234567890";
    }
    text.resize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(zerval::ReadNumber(text, ','));
        } catch (const zerval::EConvertError& error) {
            benchmark::DoNotOptimize(error.Message().size());
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadNumberLongRejected)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Complexity(benchmark::oN);

void BM_strtoldLong(benchmark::State& state) {
    std::string text = Digits(state.range(0));
    text[1] = '.';
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_strtoldLong)->RangeMultiplier(2)->Range(1 << 17, 1 << 20)->Complexity(benchmark::oN);

// Typical results: C1, a zener current, C2, a tiny and a huge value.
const double kResults[] = {1.9180584551148225, 112.40083507306889, 1500.0, 7.49991650387012e-320,
                           1.2345678901234567e17};

void BM_PrintNumber(benchmark::State& state) {
    const double value = kResults[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerval::PrintNumber(value, ','));
    }
}
BENCHMARK(BM_PrintNumber)->DenseRange(0, 4);

void BM_snprintf(benchmark::State& state) {
    const long double value = kResults[state.range(0)];
    char buffer[40];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
        benchmark::DoNotOptimize(std::string(buffer));
    }
}
BENCHMARK(BM_snprintf)->DenseRange(0, 4);

void BM_CalculateSupply(benchmark::State& state) {
    const zerval::FieldTexts texts{"12", "100", "20", "250", "200", "5", "0,5"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            zerval::CalculateSupply(texts, zerval::RectifierScheme::Bridge, ','));
    }
}
BENCHMARK(BM_CalculateSupply);

// Each arithmetic backend of the build on the same calculation and numbers:
// the x87 unit against MPFR's exact emulation of it.
template <zerval::ResultTexts (*calculate)(const zerval::FieldTexts&, zerval::RectifierScheme,
                                           char)>
void BM_CalculateSupplyOn(benchmark::State& state) {
    const zerval::FieldTexts texts{"12", "100", "20", "250", "200", "5", "0,5"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculate(texts, zerval::RectifierScheme::Bridge, ','));
    }
}

template <std::string (*print)(double, char)>
void BM_PrintNumberOn(benchmark::State& state) {
    const double value = kResults[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(print(value, ','));
    }
}

#if ZERVAL_WITH_X87
BENCHMARK(BM_CalculateSupplyOn<zerval::x87::CalculateSupply>)->Name("BM_CalculateSupply_x87");
#endif
#if ZERVAL_WITH_MPFR
BENCHMARK(BM_CalculateSupplyOn<zerval::mpfr::CalculateSupply>)->Name("BM_CalculateSupply_mpfr");
BENCHMARK(BM_PrintNumberOn<zerval::mpfr::PrintNumber>)
    ->Name("BM_PrintNumber_mpfr")
    ->DenseRange(0, 4);

void BM_ReadNumber_mpfr(benchmark::State& state) {
    const std::string text = kShortTexts[state.range(0)];
    state.SetLabel(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zerval::mpfr::ReadNumber(text, ','));
    }
}
BENCHMARK(BM_ReadNumber_mpfr)->DenseRange(0, 2);
#endif

}  // namespace
