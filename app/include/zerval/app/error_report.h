// What happens to an error that a handler lets escape: it ends that handler,
// is shown once in a modal box, and the event loop goes on. Qt does not
// support exceptions crossing its event loop, so every handler runs inside
// Guard.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <QString>

namespace zerval::app {

// The message as the error box shows it: a full stop is appended when the
// message is not empty and its last character's code is above the full
// stop's. A message ending in ".", ")", ",", "-", a space and the like stays
// as it is.
std::string WithFullStop(std::string_view message);

// The object name of every error box, so that it can be told apart from the
// About box while both are up.
inline constexpr char kErrorBoxName[] = "zerval_error_box";

// Shows the error box: the message after the full-stop rule, the title as
// caption, the stop icon and one OK button, modal to the whole application.
// Returns when the user has closed it. (A reporter installed with
// SetErrorReporter gets the text instead.) A message too long for a label (more
// than kLongMessageCharacters characters or kLongMessageLines lines; a pasted
// text can make it megabytes long) is shown whole in a read-only scrolling
// text area of a fixed share of the screen instead, so that the box stays on
// the screen. A shorter message with a word wider than the box's text (a field
// of one unbroken text, quoted) is shown as the label would show it, but with
// that word broken across lines. The box's text() is the whole message in
// every case.
void ReportError(const std::string& message);

inline constexpr int kLongMessageCharacters = 1000;
inline constexpr int kLongMessageLines = 20;

// A seam for tests and measurements: what ReportError does with the text it
// would show (the message after the full-stop rule). Replacing the box with a
// recorder lets thousands of errors be reported without a modal box each.
using ErrorReporter = std::function<void(const std::string& shown_text)>;

// Installs the reporter and returns the one it replaces. An empty function
// restores the error box.
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Reports the exception being handled; call only inside a catch block.
// Never throws.
void ReportCurrentException() noexcept;

// Runs the handler; whatever it throws ends it there and goes to the error
// report.
template <typename Handler>
void Guard(Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportCurrentException();
    }
}

// The class name that the last-resort box shows for an error: the
// calculator's own name for its errors ("EConvertError"), the C++ type name
// for anything else.
std::string ClassNameOf(const std::exception& error);

// The text of the last-resort box shown when start-up fails:
// "Exception <class> in module <module> at <8 hex digits>.\r\n<message>[.]\r\n",
// where the full stop is added unless the message is empty or already ends in
// one.
QString LastResortText(std::string_view class_name, std::string_view module, std::uintptr_t address,
                       std::string_view message);

// The last-resort box itself: "Application Error", stop icon, one OK button,
// no owner. Also writes the text to stderr, which is all that is left when no
// QApplication could be made.
void ShowLastResort(const QString& text);

}  // namespace zerval::app
