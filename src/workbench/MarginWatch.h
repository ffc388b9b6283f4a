#pragma once
// The designer's margin in the status bar: after every user action, how near
// the collision domain the student works on stands to the round-trip limit
// (and a selected coaxial link's segment to its length limit), computed by
// the analysis once the action is over. Every change the action makes only
// marks the margin stale; one computation follows when control returns to
// the event loop, however many events the action fired.
//
// Widget-free: the window shows Text() in red when Over() and calls
// SelectPair() when the text is clicked.

#include "analysis/DomainMargin.h"

#include <QString>
#include <QTimer>
#include <functional>

namespace qvx {

class TAnalysisServices;
class TDrawingDesktop;

class TMarginWatch {
public:
    // Follows the analysis from now on (its OnChanged).
    TMarginWatch(TDrawingDesktop& desktop, TAnalysisServices& services);
    ~TMarginWatch();
    TMarginWatch(const TMarginWatch&) = delete;
    TMarginWatch& operator=(const TMarginWatch&) = delete;

    // The drawing, the selection or the catalogue may have changed.
    void Invalidate();
    bool Stale() const { return FStale; }
    // Computes at once when stale (the event loop does it otherwise).
    void Refresh();

    const TMarginInfo& Info() const { return FInfo; }
    const QString& Text() const { return FText; }
    bool Over() const { return FInfo.Over(); }
    int Computations() const { return FMargins.Computations(); }
    int DomainsSearched() const { return FMargins.DomainsSearched(); }

    // The pair the text names, selected alone on the sheet; false when there is none.
    bool SelectPair();

    // After each computation: the window shows the new text.
    std::function<void()> OnChanged;

private:
    TDrawingDesktop& FDesktop;
    TAnalysisServices& FServices;
    TDomainMargins FMargins;
    TMarginInfo FInfo;
    QString FText;
    QTimer FTimer;
    bool FStale = false;
    bool FComputing = false;
};

}  // namespace qvx
