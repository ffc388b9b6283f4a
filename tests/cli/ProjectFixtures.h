#pragma once
// Project files for the CLI tests, written by the program's own writers: a
// small drawing (computers A, B, C on hub H) with or without a student tail.
//
// Shipped catalogue: twisted pair 0.113 bt/m, HUB-8TP (HID 0) 46 bt a port.
// A - 50 m - H - 40 m - B: 2 x (6 + 46 + 46 + 5) = 206, the largest round trip
// while H - C is 30 m; C at 120 m is too long and A - C gives 2 x (6 + 92 + 14) = 224.

#include "TestDrawing.h"
#include "TestFiles.h"

#include "catalogue/DmComponents.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace qvx::test {

struct TProjectPlan {
    bool withTail = true;
    bool tooLong = false;     // C is cabled with 120 m
    bool overloaded = false;  // the logical model's domain carries too much traffic
    QString family = QStringLiteral("Иванов");
    QString group = QStringLiteral("ИВТ-21");
    int variant = 3;
};

inline void FillLogicalModel(TLogicalModel& m, const TProjectPlan& plan)
{
    m.sgTask.SetCell(0, 1, QString::number(plan.variant));
    m.BuildInitialTree(plan.family);
    TNetNode* d = m.AddDomain(m.Root(), 0);
    // 7 x 0.05 of 10 Mbit/s is the limit exactly; an eighth computer is over it.
    for (int i = 0; i < (plan.overloaded ? 8 : 7); ++i)
        m.AddComputer(d)->Computer()->Traffic = 500000;
    d->Segment()->F1A = 0.125L;
    d->Segment()->F2A = 7;
}

inline QByteArray ProjectBytes(const TProjectPlan& plan)
{
    TTestDrawing d(900, 600);
    auto* a = d.Add<TComputer>(QStringLiteral("A"), 10);
    auto* h = d.Add<THub>(QStringLiteral("H"), 100);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 200);
    auto* c = d.Add<TComputer>(QStringLiteral("C"), 300);
    a->Traffic = 500000;
    for (TFlowline* l :
         {d.Link(a, h, 0, 50, 1), d.Link(h, b, 0, 40, 1), d.Link(h, c, 0, plan.tooLong ? 120 : 30, 1)})
        l->LinkName = QStringLiteral("кабель");
    TLabSession session;
    TLogicalModel model;
    if (plan.withTail) {
        session.StartLabWork();
        session.SetStudentNames(plan.family, plan.group);
        FillLogicalModel(model, plan);
    }
    return ProjectFileBytes(*d.desktop, session, model);
}

// A - H1 - B on twisted pair, 50 m each, written to path; with `work`, variant 4
// of the shipped task table is under way for a student whose names carry the
// spaces as typed. The catalogue is copied into `program`/BASE first: the data
// module may write to its folder.
inline QString WriteLabWorkProject(const QString& program, const QString& path, bool work)
{
    const QString shipped = QStringLiteral(QVX_BIN_DIR "/BASE");
    QDir().mkpath(program + QStringLiteral("/BASE"));
    for (const QString& table : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + u'/' + table, program + QStringLiteral("/BASE/") + table);
    TdmComponents dm(program);
    TLogicalModel model;
    model.TaskTable = &dm.tblTask;
    TLabSession session;
    if (work) {
        model.LoadTaskVariant(4);
        session.StartLabWork();
        session.SetStudentNames(QStringLiteral("  Петров "), QStringLiteral("ИВТ-31 "));
        model.BuildInitialTree(session.StudentFamily());
    }
    TTestDrawing d(900, 600);
    auto* a = d.Add<TComputer>(QStringLiteral("A"), 10);
    auto* hub = d.Add<THub>(QStringLiteral("H1"), 100);
    auto* b = d.Add<TComputer>(QStringLiteral("B"), 200);
    d.Link(a, hub, 0, 50, 1);
    d.Link(b, hub, 0, 50, 1);
    return WriteProjectFile(path, *d.desktop, session, model).ok ? path : QString();
}

}  // namespace qvx::test
