#pragma once
// The two steps every "Экспорт в PDF" command shares: asking where to write
// (through the UI services, so tests answer it) and telling the user when the
// file could not be written.

#include <QString>
#include <optional>

namespace qvx {

// The PDF save dialog with fileName suggested; nothing when it is cancelled.
std::optional<QString> AskPdfFileName(const QString& fileName);

// "Не удалось записать файл <path>: <error>" under the program's name.
void ShowPdfWriteError(const QString& path, const QString& error);

}  // namespace qvx
