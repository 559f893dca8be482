// The separator comes from the user's numeric locale. Real locales are
// compiled into a folder of the build with localedef and found through
// LOCPATH, so the test does not depend on the locales the machine has.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "zerval/decimal_separator.h"

namespace {

namespace fs = std::filesystem;
using zerval::DecimalSeparatorOfLocale;

class DecimalSeparator : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Compiled once per build by the test fixture "calc.locales".
        ::setenv("LOCPATH", ZERVAL_TEST_LOCALE_DIR, 1);
        available_ = fs::exists(fs::path(ZERVAL_TEST_LOCALE_DIR) / "ps_AF.UTF-8");
    }
    static void TearDownTestSuite() { ::unsetenv("LOCPATH"); }
    void SetUp() override {
        if (!available_) {
            GTEST_SKIP() << "localedef or its locale sources are missing";
        }
        for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            ::unsetenv(variable);
        }
    }

    static inline bool available_ = true;
};

TEST_F(DecimalSeparator, IsTheLocalesWhenItIsOneAsciiCharacter) {
    EXPECT_EQ(DecimalSeparatorOfLocale("ru_RU.UTF-8"), ',');
    EXPECT_EQ(DecimalSeparatorOfLocale("en_US.UTF-8"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
}

TEST_F(DecimalSeparator, IsThePeriodOtherwise) {
    EXPECT_EQ(DecimalSeparatorOfLocale("ps_AF.UTF-8"), '.');  // U+066B, not ASCII
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE.UTF-8"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale(""), '.');
}

TEST_F(DecimalSeparator, FollowsLcAllThenLcNumericThenLang) {
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), ',');
    ::setenv("LC_NUMERIC", "en_US.UTF-8", 1);
    EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), '.');
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), ',');
    ::setenv("LC_ALL", "", 1);  // empty counts as unset
    EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), '.');
}

TEST_F(DecimalSeparator, LeavesTheProcessLocaleAlone) {
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), ',');
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// The rule alone, for whatever text a locale or an option gives.
TEST(UsableSeparator, IsOnePrintableAsciiCharacterThatNoNumberContains) {
    struct Case {
        std::string text;
        std::optional<char> separator;
    };
    const Case cases[] = {
        {",", ','},
        {".", '.'},
        {"'", '\''},
        {"/", '/'},
        {"x", 'x'},
        {"", {}},
        {",,", {}},
        {"\xD9\xAB", {}},  // U+066B in UTF-8
        {"\xAB", {}},
        {"0", {}},
        {"9", {}},
        {"E", {}},
        {"e", {}},
        {"+", {}},
        {"-", {}},
        {" ", {}},
        {"\t", {}},
        {"\n", {}},
        {std::string(1, '\0'), {}},
        {"\x7F", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zerval::UsableSeparator(c.text), c.separator) << "text: '" << c.text << "'";
    }
}

}  // namespace
