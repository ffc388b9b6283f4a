#pragma once
// Project files for the CLI tests, written by the program's own writers: a
// small drawing (computers A, B, C on hub H) with or without a student tail.
//
// Shipped catalogue: twisted pair 0.113 bt/m, HUB-8TP (HID 0) 46 bt a port.
// A - 50 m - H - 40 m - B: 2 x (6 + 46 + 46 + 5) = 206, the largest round trip
// while H - C is 30 m; C at 120 m is too long and A - C gives 2 x (6 + 92 + 14) = 224.

#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"
#include "drawing/Flowline.h"
#include "labwork/LabSession.h"
#include "labwork/ProjectFile.h"
#include "logical/LogicalBlock.h"
#include "logical/LogicalModel.h"
#include "platform/Surface.h"

#include <QFile>
#include <QString>
#include <vector>

namespace qvx::test {

struct TProjectSpec {
    bool withTail = true;
    bool tooLong = false;     // C is cabled with 120 m
    bool overloaded = false;  // the logical model's domain carries too much traffic
    QString family = QStringLiteral("Иванов");
    QString group = QStringLiteral("ИВТ-21");
    int variant = 3;
};

inline void FillLogicalModel(TLogicalModel& m, const TProjectSpec& spec)
{
    m.sgTask.SetCell(0, 1, QString::number(spec.variant));
    m.BuildInitialTree(spec.family);
    TNetNode* d = m.AddDomain(m.Root(), 0);
    // 7 x 0.05 of 10 Mbit/s is the limit exactly; an eighth computer is over it.
    for (int i = 0; i < (spec.overloaded ? 8 : 7); ++i)
        m.AddComputer(d)->Computer()->Traffic = 500000;
    d->Segment()->F1A = 0.125L;
    d->Segment()->F2A = 7;
}

inline QByteArray ProjectBytes(const TProjectSpec& spec)
{
    TSurface sheet;
    sheet.SetSize(900, 600);
    TDrawingDesktop desktop(&sheet);
    auto figure = [&](auto* f, const char* caption, int x) {
        f->SetParent(&sheet);
        f->SetBounds(x, 20, 52, 50);
        f->SetCaption(QString::fromUtf8(caption));
        return f;
    };
    auto* a = figure(desktop.CreateFigure<TComputer>(), "A", 10);
    auto* h = figure(desktop.CreateFigure<THub>(), "H", 100);
    auto* b = figure(desktop.CreateFigure<TComputer>(), "B", 200);
    auto* c = figure(desktop.CreateFigure<TComputer>(), "C", 300);
    a->Traffic = 500000;
    auto link = [&](TFlowchart* p, TFlowchart* q, double length) {
        auto* l = new TFlowline(desktop);
        l->GateA = p;
        l->SideA = 3;
        l->GateB = q;
        l->SideB = 1;
        l->Length = length;
        l->SetCableKind(0);
        l->SetCableMark(1);
        l->LinkName = QStringLiteral("кабель");
    };
    link(a, h, 50);
    link(h, b, 40);
    link(h, c, spec.tooLong ? 120 : 30);
    TLabSession session;
    TLogicalModel model;
    if (spec.withTail) {
        session.StartLabWork();
        session.SetStudentNames(spec.family, spec.group);
        FillLogicalModel(model, spec);
    }
    return ProjectFileBytes(desktop, session, model);
}

inline QString WriteFixture(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

inline QByteArray ReadFixture(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace qvx::test
