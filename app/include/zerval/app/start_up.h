// The program from its first instruction to its exit status.
#pragma once

#include <functional>
#include <memory>

#include <QString>

class QWidget;

namespace zerval::app {

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Establishes the floating-point environment, loads the decimal separator,
// makes the application object with its icon and title, creates the main
// window, shows it and runs the event loop. Returns 0 once the main window
// has been closed, 1 after the last-resort box when start-up failed.
// Only argv[0] is handed to Qt, so no command-line option changes anything.
int Run(const char* argv0, const QString& icon_resource, const MainWindowFactory& create);

}  // namespace zerval::app
