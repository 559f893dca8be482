// The process-wide decimal separator. Every calculation reads it at the moment
// it runs, so a locale change between two presses of Calculate takes effect on
// the second one.
#pragma once

#include <functional>

class QCoreApplication;

namespace zerval::app {

// The separator the next calculation uses.
char DecimalSeparator() noexcept;

// Pins the separator, as tests do; the next locale change replaces it.
void SetDecimalSeparator(char separator) noexcept;

// Where LoadDecimalSeparator takes the separator from: unless replaced, the
// user's locale as zerval::UserLocaleDecimalSeparator reads it, the same
// source and rule as the companion's, so both agree for one environment.
// Passing an empty function restores that default.
void SetDecimalSeparatorSource(std::function<char()> source);

// Reads the separator again from its source and makes it the one the next
// calculation uses.
void LoadDecimalSeparator();

// Reloads the separator whenever Qt delivers a locale change to the
// application or to any of its windows.
void FollowLocaleChanges(QCoreApplication& application);

}  // namespace zerval::app
