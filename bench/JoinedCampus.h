#pragma once
// The program as its start-up builds it (every window joined, over the
// catalogue built from the sources), with a generated campus opened as
// "Открыть работу" opens a file: what the benchmarks of a user's actions on
// an open drawing start from.

#include "JoinedProgram.h"
#include "TestDrawings.h"

#include "catalogue/CatalogueBuilder.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalModel.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace qvx::bench {

struct TJoinedWorkbench {
    QTemporaryDir dir;
    std::unique_ptr<TJoinedProgram> program;
    TfrmMain* frm = nullptr;

    TJoinedWorkbench()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath("settings"));
        QString error;
        if (!MakeCatalogue(QStringLiteral(QVX_SOURCE_DIR "/data/catalogue"), dir.filePath("BASE"), &error))
            std::fprintf(stderr, "catalogue: %s\n", qPrintable(error));
        // Nothing is asked while the campus opens (it carries no student's names).
        SetUiServices(std::make_shared<TSilentUiServices>());
        program = std::make_unique<TJoinedProgram>(dir.path());
        frm = program->frmMain;
        frm->show();
    }
    ~TJoinedWorkbench()
    {
        program.reset();
        SetUiServices(nullptr);
    }
    void Load(const testdrawings::TCampusOptions& options)
    {
        auto campus = testdrawings::MakeCampus(options);
        TLabSession session;
        TLogicalModel model;
        const QString path = dir.filePath(QStringLiteral("campus.npr"));
        if (!WriteProjectFile(path, *campus->Desktop, session, model).ok)
            std::fprintf(stderr, "campus not written\n");
        program->workbench->Join().LabWorkFlow()->OpenGivenFile(path);
        QCoreApplication::processEvents();
    }
};

}  // namespace qvx::bench
