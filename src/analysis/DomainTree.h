#pragma once
// The collision-domain tree of the domain list window as data: top-level
// nodes are the domains ("Domain 0", "Domain 1", ...), their children the
// member figures with the figure as node data. The window shows it; the
// signal view reads it.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace qvx {

class TDrawingDesktop;
class TFlowchart;

struct TDomainNode {
    QString Text;
    int ImageIndex = 0;
    int SelectedIndex = 0;
    TFlowchart* Data = nullptr;  // the member figure; none for a domain node
    bool Expanded = false;
    std::vector<TDomainNode> Children;
};

class TDomainTree {
public:
    // Picture numbers of the tree's image list.
    static constexpr int kComputerImage = 0;
    static constexpr int kDomainImage = 1;
    static constexpr int kHubImage = 2;

    const std::vector<TDomainNode>& Domains() const { return domains_; }
    TDomainNode& Domain(std::size_t i) { return domains_[i]; }
    void Clear();
    TDomainNode& AddDomain(const QString& text);
    void RemoveLastDomain() { domains_.pop_back(); }
    void AddMember(TDomainNode& domain, TFlowchart& figure);
    // The domain node holding a figure, null when it stands in none.
    const TDomainNode* DomainOf(const TFlowchart* figure) const;
    // "Domain N" then "  caption" per member, one entry per line.
    QStringList Lines() const;

    // Called after every rebuild; the window refreshes its view.
    std::function<void()> OnChanged;
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }

private:
    std::vector<TDomainNode> domains_;
};

// Clears and refills the tree from the drawing: visible computers and hubs in
// component order, each joining the first domain whose first member it
// reaches, else opening a new one.
void RebuildDomainList(const TDrawingDesktop& desktop, TDomainTree& tree);

}  // namespace qvx
