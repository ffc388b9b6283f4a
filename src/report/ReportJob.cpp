/*
 * Runs the whole report in one call: the catalogue gives delays and equipment, the drawing gives
 * the cable list, and BuildReport and the layout turn them into a PDF. A separate reader loads
 * calculator lines from a text file within a size limit.
 */
#include "report/ReportJob.h"

#include "analysis/CableList.h"
#include "analysis/DelayCatalogue.h"
#include "platform/FileIo.h"
#include "platform/TextEscape.h"
#include "report/CalcReportLayout.h"
#include "report/ReportContent.h"

#include <QFile>
#include <optional>

namespace qvx {

bool WriteReportPdf(const TReportJob& job, const QString& path, QString* error)
{
    TDelayCatalogue delays;
    TEquipmentCatalogue equipment;
    if (job.Catalogue) {
        delays = TDelayCatalogue(*job.Catalogue);
        equipment = TEquipmentCatalogue(*job.Catalogue);
    }
    TCableList cables;
    if (job.Desktop)
        cables.RefreshCableList(*job.Desktop, delays, false);
    TReportSources sources;
    sources.StudFamily = job.StudFamily;
    sources.StudGroup = job.StudGroup;
    sources.Logical = job.Logical;
    sources.CalcLines = job.CalcLines;
    sources.Desktop = job.Desktop;
    // Pointers to locals: they hold because the report is built and written before this function
    // returns.
    sources.Equipment = &equipment;
    sources.Cables = &cables;
    sources.Now = job.Now;
    return TCalcReportLayout(BuildReport(sources)).WritePdf(path, error);
}

bool ReadCalcLog(const QString& path, QStringList& lines, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = EscapeUnprintable(path) + QStringLiteral(": ") + text;
        return false;
    };
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, &reason))
        return fail(reason);
    QByteArray bytes;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        // Tested before appending, so the buffer never exceeds the limit even if the file grows
        // meanwhile; exactly 1048576 bytes are still accepted.
        if (bytes.size() + chunk.size() > kMaxCalcLogBytes)
            return fail(QStringLiteral("larger than %1 bytes").arg(kMaxCalcLogBytes));
        bytes += chunk;
    }
    // A failed read also gives an empty chunk and ends the loop, so only this test tells it from
    // the end of the file.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // The caller's list stays untouched until reading has succeeded.
    lines.clear();
    if (bytes.isEmpty())
        return true;
    // Drops the last line end only: "a\nb\n" gives two lines, not three, while blank lines inside
    // are kept.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(QString::fromUtf8(line));
    }
    return true;
}

}  // namespace qvx
