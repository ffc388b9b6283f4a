#pragma once
// Qt's own texts in the program's language: message-box buttons (Да, Нет,
// Отмена) and the file, colour, font and print dialogs.

#include <QString>

class QCoreApplication;
class QTranslator;

namespace qvx {

// Loads Qt's Russian catalogue (qtbase_ru) from directory (empty: where Qt
// keeps its translations) and installs it in app, which owns it. Answers the
// installed translator, or null when the catalogue is missing: Qt's texts
// then stay English.
QTranslator* InstallQtTranslations(QCoreApplication& app, const QString& directory = {});

}  // namespace qvx
