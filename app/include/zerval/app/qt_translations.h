// Qt's own texts in Russian: the standard buttons, the edit fields' context
// menu, the file dialog. The window speaks Russian whatever the user's
// locale, so Qt's parts of it must too.
#pragma once

class QCoreApplication;

namespace zerval::app {

// Loads "qtbase_ru" from Qt's translations folder (Debian package
// qt6-translations-l10n) into application. Returns false, and changes
// nothing, when the translation is not installed: Qt's texts stay English.
bool LoadQtTranslations(QCoreApplication& application);

}  // namespace zerval::app
