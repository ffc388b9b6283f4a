#pragma once
// The look shared by the catalogue's windows and frames: read-only label
// fields, light-yellow editable fields, the picture of the password dialogs.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace qvx {

// Colour value of the editable fields (light yellow).
constexpr int kEditableFieldColor = 14680063;

// A read-only edit in the menu colour with its text in the active-caption colour.
QLineEdit* NewLabelField(const QString& text, QWidget* parent);
// The width a label field needs to show its whole text.
int LabelFieldWidth(const QLineEdit& field);
void PaintEditable(QWidget* field);
void PaintSilver(QWidget* field);
// The key picture on the left of the password dialogs.
QLabel* NewKeyPicture(QWidget* parent);
// Caption of message boxes and prefix of window captions.
QString AppTitle();
void CentreOnScreen(QWidget* window);

}  // namespace qvx
