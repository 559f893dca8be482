// The application's title: the name the desktop lists it under and the
// caption of the main window, the error box and the About box.
#pragma once

#include <QString>

namespace zerval::app {

inline QString Title() {
    return QStringLiteral("Зерваль");
}

}  // namespace zerval::app
