/*
 * Edits numbers as text while remembering the last assigned value in full precision: SetValue
 * records the value with its formatted text, and Value returns that number as long as the text
 * still matches.
 */
#include "logical/ui/CurrencyEdit.h"

#include <QRegularExpressionValidator>

namespace qvx {

TCurrencyEdit::TCurrencyEdit(int decimals, QWidget* parent) : QLineEdit(parent), decimals_(decimals)
{
    const QString pattern = decimals > 0 ? QStringLiteral("-?\\d{0,12}(\\.\\d{0,%1})?").arg(decimals)
                                         : QStringLiteral("-?\\d{0,10}");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setAlignment(Qt::AlignRight);
    SetValue(0);
}

long double TCurrencyEdit::Value() const
{
    if (text() == assignedText_)
        return assigned_;
    bool ok = false;
    const double v = text().toDouble(&ok);
    return ok ? static_cast<long double>(v) : 0.0L;
}

void TCurrencyEdit::SetValue(long double value)
{
    const QString t = QString::number(double(value), 'f', decimals_);
    // Both are set before setText, because a textChanged handler may call Value.
    assigned_ = value;
    assignedText_ = t;
    if (t != text())
        setText(t);
}

}  // namespace qvx
