#pragma once
// The designer's margin in the status bar: the margin watch's text, red over
// a limit; a click on it asks for the pair it names.

#include <QString>
#include <functional>

class QLabel;

namespace qvx {

QLabel* MakeMarginLabel(std::function<void()> onClick);
void ShowMargin(QLabel& label, const QString& text, bool over);

}  // namespace qvx
