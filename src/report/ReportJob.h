#pragma once
// The final report without a window, for `quorvex-cli report`: everything it
// needs once a project has been read (the drawing, the student's names, the
// logical model) plus the calculator lines and the catalogue, in one call.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qvx {

class TDrawingDesktop;
class TLogicalModel;
class TdmComponents;

// Why the report is refused without a laboratory work under way.
inline const QString kMsgNoCalculations = QStringLiteral("Вы не сделали необходимых рассчетов!");

struct TReportJob {
    const TDrawingDesktop* Desktop = nullptr;
    QString StudFamily;  // trimmed, as the program keeps them
    QString StudGroup;
    const TLogicalModel* Logical = nullptr;
    QStringList CalcLines;
    // The catalogue the models, marks and delays come from; none: every
    // hub and switch model counts as missing and no cable has a row.
    TdmComponents* Catalogue = nullptr;
    QDateTime Now;
};

// Builds the used-cable list and the equipment from the drawing and the
// catalogue, then writes the report's PDF. False with *error on failure.
bool WriteReportPdf(const TReportJob& job, const QString& path, QString* error = nullptr);

// Calculator lines from a text file (UTF-8, one line each, the line ends
// LF or CR LF); refuses what is not a regular file or exceeds the limits.
constexpr qint64 kMaxCalcLogBytes = 1 << 20;
bool ReadCalcLog(const QString& path, QStringList& lines, QString* error = nullptr);

}  // namespace qvx
