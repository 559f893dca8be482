// What becomes of Qt's own messages. Qt aborts on a fatal message, which a
// user sees as a crash (status 134) when, say, no display can be reached;
// the program ends with status 1 and says why instead.
#pragma once

namespace zerval::app {

// Installs the handler; call before the application object is made, since
// that is where a missing display is found. Messages other than fatal ones go
// on to the handler that was installed before. A fatal one ends the program
// with status 1 after writing to stderr the message, the warning just before
// it (where Qt names the cause, such as the display it could not reach) and
// the display settings in force.
void InstallFatalMessageHandler();

}  // namespace zerval::app
