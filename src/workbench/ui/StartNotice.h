#pragma once
// The yellow notice on the empty sheet that tells how to start; it goes at
// the first placing click or when a work begins.

class QLabel;
class QWidget;

namespace qvx {

QLabel* MakeStartNotice(QWidget* sheet);

}  // namespace qvx
