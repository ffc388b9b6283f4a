#pragma once
// The program as its start-up builds it, for the benchmarks that time what a
// user meets: the program's own composition of windows and data module
// (TWorkbench), over a catalogue and documents in a folder of the caller's
// choosing, named the way a lab names them (QUORVEX_BASE, QUORVEX_DOCS).

#include "workbench/LabWorkFlow.h"
#include "workbench/ui/Workbench.h"
#include "workbench/ui/WorkbenchJoin.h"
#include "workbench/ui/frmMain.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qvx::bench {

struct TJoinedProgram {
    // programFolder holds BASE and the documents.
    explicit TJoinedProgram(const QString& programFolder)
    {
        qputenv("QUORVEX_BASE", (programFolder + QStringLiteral("/BASE")).toLocal8Bit());
        qputenv("QUORVEX_DOCS", programFolder.toLocal8Bit());
        workbench = std::make_unique<TWorkbench>();
        frmMain = &workbench->Main();
    }
    std::unique_ptr<TWorkbench> workbench;
    TfrmMain* frmMain = nullptr;
};

}  // namespace qvx::bench
