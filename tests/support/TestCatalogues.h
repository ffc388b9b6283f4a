#pragma once
// Small catalogues for the analysis and report tests: the delays alone, or the
// six tables built from text sources as the shipped catalogue is built.

#include "analysis/DelayCatalogue.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qvx::test {

// Mark code k of kind k with the given delay per metre; hubs by HID.
inline TDelayCatalogue SimpleCatalogue(double delayM = 0.113, double utp = 28, double bnc = 20,
                                       double opt = 10)
{
    TDelayCatalogue c;
    for (int k = 0; k < 6; ++k)
        c.AddMark(k, k, TCableMarkInfo{QStringLiteral("M%1").arg(k), delayM});
    c.AddHub(0, THubDelays{{utp, bnc, opt}});
    return c;
}

// The six tables built from text sources in a temporary program folder
// (BASE inside it), as the shipped catalogue is built.
struct TCatalogueFolder {
    QTemporaryDir dir;
    // Replaces a source table; the others stay as the defaults below.
    void Write(const QString& table, const QString& csv);
    // Writes the defaults for any table not written and builds BASE.
    bool Build(QString* error = nullptr);
    QString Path() const { return dir.path(); }

private:
    QStringList written_;
};

}  // namespace qvx::test
