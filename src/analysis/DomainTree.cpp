#include "analysis/DomainTree.h"

#include "analysis/NetGraph.h"
#include "drawing/DrawingDesktop.h"
#include "drawing/FlowChart.h"

#include <QStringList>

namespace qvx {

void TDomainTree::Clear()
{
    domains_.clear();
}

TDomainNode& TDomainTree::AddDomain(const QString& text)
{
    TDomainNode& d = domains_.emplace_back();
    d.Text = text;
    d.ImageIndex = d.SelectedIndex = kDomainImage;
    return d;
}

void TDomainTree::AddMember(TDomainNode& domain, TFlowchart& figure)
{
    TDomainNode& child = domain.Children.emplace_back();
    child.Text = figure.Caption();
    child.ImageIndex = child.SelectedIndex =
        NodeKindOf(&figure) == TNodeKind::Hub ? kHubImage : kComputerImage;
    child.Data = &figure;
    domain.Expanded = true;
}

const TDomainNode* TDomainTree::DomainOf(const TFlowchart* figure) const
{
    for (const TDomainNode& d : domains_)
        for (const TDomainNode& c : d.Children)
            if (c.Data == figure)
                return &d;
    return nullptr;
}

QStringList TDomainTree::Lines() const
{
    QStringList lines;
    for (const TDomainNode& d : domains_) {
        lines << d.Text;
        for (const TDomainNode& c : d.Children)
            lines << QStringLiteral("  ") + c.Text;
    }
    return lines;
}

void RebuildDomainList(const TDrawingDesktop& desktop, TDomainTree& tree)
{
    tree.Clear();
    // A figure joins the first domain whose first member it reaches; reaching
    // is being connected through computers and hubs, so the domain of a figure
    // is the one opened by the first visible member of its connected part.
    const TNetGraph graph(desktop);
    std::vector<int> nodeOfDomain(std::size_t(graph.DomainCount()), -1);
    int count = 0;
    for (int f = 0; f < graph.FigureCount(); ++f) {
        TFlowchart* figure = graph.Figure(f);
        if (!IsComputerOrHub(graph.Kind(f)) || !figure->Visible())
            continue;
        int& node = nodeOfDomain[std::size_t(graph.DomainOf(f))];
        if (node < 0) {
            node = count++;
            tree.AddDomain(QStringLiteral("Domain ") + QString::number(node));
        }
        tree.AddMember(tree.Domain(std::size_t(node)), *figure);
    }
    tree.Changed();
}

}  // namespace qvx
