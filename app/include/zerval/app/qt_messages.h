// What becomes of Qt's own messages. Qt aborts on a fatal message, which a
// user sees as a crash (status 134) when, say, no display can be reached;
// the program ends with status 1 and says why instead.
#pragma once

#include <QString>

namespace zerval::app {

// Installs the handler; call before the application object is made, since
// that is where a missing display is found. Messages other than fatal ones go
// on to the handler that was installed before.
void InstallFatalMessageHandler();

// The text the handler writes to stderr before it ends the program: the
// fatal message, the warning just before it (where Qt names the cause, such
// as the display it could not reach) and the display settings in force.
QString FatalMessageText(const QString& fatal, const QString& last_warning);

}  // namespace zerval::app
