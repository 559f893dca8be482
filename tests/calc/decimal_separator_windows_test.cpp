// On Windows the separator is the thread locale's: each case sets the
// thread locale, reads the separator, and puts the caller's locale back.
#include <gtest/gtest.h>
#include <windows.h>

#include "zerval/decimal_separator.h"

namespace {

struct Locale {
    const char* name;
    LANGID language;
    char separator;
};

const Locale kLocales[] = {
    {"Russian (Russia)", MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), ','},
    {"English (United States)", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), '.'},
    {"English (United Kingdom)", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), '.'},
    {"German (Germany)", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), ','},
};

TEST(UserLocaleDecimalSeparator, IsTheThreadLocales) {
    const LCID saved = GetThreadLocale();
    for (const Locale& locale : kLocales) {
        ASSERT_TRUE(SetThreadLocale(MAKELCID(locale.language, SORT_DEFAULT))) << locale.name;
        EXPECT_EQ(zerval::UserLocaleDecimalSeparator(), locale.separator) << locale.name;
    }
    SetThreadLocale(saved);
    EXPECT_EQ(GetThreadLocale(), saved);
}

// A change of the thread locale is seen at the next call.
TEST(UserLocaleDecimalSeparator, FollowsAChangeOfTheThreadLocale) {
    const LCID saved = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), SORT_DEFAULT));
    const char russian = zerval::UserLocaleDecimalSeparator();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT));
    const char english = zerval::UserLocaleDecimalSeparator();
    SetThreadLocale(saved);
    EXPECT_EQ(russian, ',');
    EXPECT_EQ(english, '.');
}

}  // namespace
