/*
 * Checks that bytes or a file begin as RTF and hands them to TRtfParser, which fills the
 * QTextDocument. ReadFile does the file checks and then goes through Read, so both share one
 * header test. Once the header is accepted Read answers true, whatever the parser meets later.
 */
#include "platform/RtfReader.h"

#include "platform/RtfParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

namespace qvx {

bool TRtfReader::Read(QByteArrayView data, QTextDocument& doc, QString* error)
{
    doc.clear();
    qsizetype start = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < data.size() &&
           (data[start] == ' ' || data[start] == '\r' || data[start] == '\n' || data[start] == '\t'))
        ++start;
    // With empty or all-blank data start equals the size, so the slice is an empty view and fails
    // this test without reading past the end.
    if (!data.sliced(start).startsWith("{\\rtf")) {
        if (error)
            *error = QStringLiteral("Файл не является документом RTF");
        return false;
    }
    rtf::TRtfParser parser(data.sliced(start), doc);
    parser.Run();
    return true;
}

bool TRtfReader::ReadFile(const QString& path, QTextDocument& doc, QString* error)
{
    // Cleared before the file checks, so a failure that never gets to Read leaves no old text
    // behind.
    doc.clear();
    // The documents are read by the student: the messages speak Russian,
    // whatever language the system's own error texts are in.
    const auto fail = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("Не удалось открыть файл \"%1\". %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    const auto fileError = [](const QFile& file) {
        return file.error() == QFileDevice::PermissionsError ? QStringLiteral("Нет доступа к файлу.")
                                                             : QStringLiteral("Ошибка чтения файла.");
    };
    const QString tooLarge = QStringLiteral("Файл больше %1 байт.").arg(kMaxFileSize);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("Файл не найден."));
    if (!info.isFile())
        return fail(QStringLiteral("Это не обычный файл."));
    if (info.size() > kMaxFileSize)
        return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(fileError(file));
    // Read no more than the limit even when the file grows meanwhile.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(fileError(file));
    // One byte beyond the limit was requested, so a result longer than kMaxFileSize means the file
    // grew after the size check; exactly 33554432 bytes still pass.
    if (bytes.size() > kMaxFileSize)
        return fail(tooLarge);
    QString why;
    if (!Read(bytes, doc, &why))
        return fail(why + u'.');
    return true;
}

}  // namespace qvx
