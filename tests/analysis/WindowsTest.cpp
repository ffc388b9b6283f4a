// The check-result, used-cable and domain-list windows, offscreen.

#include "ScriptedUiServices.h"
#include "TestCatalogues.h"
#include "TestDrawing.h"
#include "analysis/CableList.h"
#include "analysis/DomainTree.h"
#include "analysis/ModelCheck.h"
#include "analysis/ui/frmDomainList.h"
#include "analysis/ui/frmLogError.h"
#include "analysis/ui/frmUsedCable.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

namespace qvx::test {
namespace {

TEST(TfrmLogError, shouldShowLinesWithTheirObjectsAndCloseWithOK)
{
    ScopedScriptedUi ui;
    // The window title begins with the application name, so the name is set before the window is
    // built.
    QCoreApplication::setApplicationName("Quorvex");
    TfrmLogError w;
    EXPECT_EQ(w.windowTitle(), "Quorvex: проверка модели");
    EXPECT_EQ(w.lbLogError->font().family(), "Times New Roman");
    EXPECT_EQ(w.lbLogError->font().pixelSize(), 15);
    int object = 0;
    // The address only identifies the line's object and comes back from LineObject(); the first
    // line has none.
    w.SetLines(std::vector<TLogLine>{{"• one", nullptr}, {"• two", &object}});
    EXPECT_EQ(w.Lines(), QStringList({"• one", "• two"}));
    EXPECT_EQ(w.LineObject(1), &object);
    EXPECT_EQ(w.lbLogError->sizeHintForRow(0), TfrmLogError::kItemHeight);
    w.ShowLines("Логическая проверка", {"• три"});
    EXPECT_EQ(w.windowTitle(), "Логическая проверка");
    EXPECT_EQ(w.Lines(), QStringList({"• три"}));
    // The answer is queued before ShowModal() so that no user is needed: it clicks OK and hands
    // back the dialog's result.
    ui->answerModal([](QWidget* window) {
        auto* dialog = qobject_cast<TfrmLogError*>(window);
        dialog->btnOK->click();
        return dialog->result();
    });
    EXPECT_EQ(w.ShowModal(), QDialog::Accepted);
}

TEST(TfrmUsedCable, shouldPaintSwatchesAndFollowPagesAndClosing)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    TComputer* b = d.Computer("B");
    TComputer* c = d.Computer("C");
    // The third argument is the cable kind and the last the mark; the pairs 1/3 and 5/11 must
    // match the AddMark() calls below for the delays to be found.
    d.Link(a, b, 1, 10, 3);
    d.Link(b, c, 5, 10, 11);
    TDelayCatalogue cat;
    cat.AddMark(1, 3, {"STP", 0.113});
    cat.AddMark(5, 11, {"MM", 2.5});
    TCableList list;
    // Built on the still empty list, so the two rows asserted later must reach the window through
    // the refresh.
    TfrmUsedCable w(list);
    EXPECT_EQ(w.size(), QSize(292, 333));
    list.RefreshCableList(*d.desktop, cat, false);
    ASSERT_EQ(w.sgCableMark->model()->rowCount(), 2);
    EXPECT_EQ(w.sgCableMark->model()->headerData(2, Qt::Horizontal).toString(), "Задержка(бит/м)");
    // The 2.5 of MM appears as a whole number; rounding halves up would show 3.
    EXPECT_EQ(w.sgCableMark->model()->index(1, 2).data().toString(), "2");
    // The delay title is shown whole; the mark column gives up the room it takes.
    QHeaderView& header = *w.sgCableMark->horizontalHeader();
    EXPECT_GE(w.sgCableMark->columnWidth(2), std::max(100, header.sectionSizeHint(2)));
    EXPECT_EQ(w.sgCableMark->columnWidth(1) + w.sgCableMark->columnWidth(2), 240);
    // A selection could colour over the swatches whose pixels are read below.
    EXPECT_TRUE(w.sgCableMark->selectionModel()->selectedIndexes().isEmpty());

    w.show();
    QApplication::processEvents();
    // visualRect() works in viewport coordinates, so the viewport is grabbed and not the whole
    // table with its header.
    const QImage image = w.sgCableMark->viewport()->grab().toImage();
    const QRect first = w.sgCableMark->visualRect(w.sgCableMark->model()->index(0, 0));
    const QRect second = w.sgCableMark->visualRect(w.sgCableMark->model()->index(1, 0));
    EXPECT_EQ(QColor(image.pixel(first.center())), QColor(128, 64, 0));    // brown
    EXPECT_EQ(QColor(image.pixel(second.center())), QColor(128, 0, 128));  // purple
    EXPECT_EQ(w.CableColor(0), QColor(255, 128, 128));
    EXPECT_EQ(w.CableColor(2), QColor(168, 168, 0));

    w.PageControl1->setCurrentWidget(w.tsCableType);
    EXPECT_EQ(w.windowTitle(), "Маркировка");
    w.PageControl1->setCurrentWidget(w.tsUsedCable);
    EXPECT_EQ(w.windowTitle(), "Используемые кабели");

    // Stands in for a check mark kept outside the window. Closing may clear it through either
    // hook, but only OnVisibilityChanged can set it again, so the last check proves that this hook
    // runs on show.
    bool checked = true;
    w.OnClosed = [&] { checked = false; };
    w.OnVisibilityChanged = [&](bool visible) { checked = visible; };
    w.close();
    EXPECT_FALSE(checked);
    w.show();
    EXPECT_TRUE(checked);
}

TEST(TfrmDomainList, shouldShowTheRebuiltTreeExpanded)
{
    TTestDrawing d{2000, 2000};
    TComputer* a = d.Computer("A");
    THub* h = d.Hub("H");
    // Linked to nothing, so B makes a domain of its own, the second root.
    TComputer* b = d.Computer("B");
    d.Link(a, h);
    (void)b;
    TDomainTree tree;
    // Built before the rebuild: the window has to follow the tree's changes and expand the new
    // nodes.
    TfrmDomainList w(tree);
    EXPECT_EQ(w.windowTitle(), "Перечень доменов");
    EXPECT_EQ(w.tvDomains->indentation(), 35);
    RebuildDomainList(*d.desktop, tree);
    QAbstractItemModel* m = w.tvDomains->model();
    ASSERT_EQ(m->rowCount(), 2);
    const QModelIndex d0 = m->index(0, 0);
    EXPECT_EQ(d0.data().toString(), "Domain 0");
    EXPECT_EQ(m->rowCount(d0), 2);
    EXPECT_EQ(m->index(1, 0, d0).data().toString(), "H");
    // The role carries the figure's address as a number, which leads from a row back to its
    // figure.
    EXPECT_EQ(m->index(1, 0, d0).data(TDomainTreeModel::kFigureRole).value<quintptr>(), quintptr(h));
    EXPECT_TRUE(w.tvDomains->isExpanded(d0));
    EXPECT_EQ(m->index(0, 0, m->index(1, 0)).data().toString(), "B");
}

}  // namespace
}  // namespace qvx::test
