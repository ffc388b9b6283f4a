#include "drawing/LinkMessages.h"

#include "platform/NumberFormat.h"

#include <cmath>

namespace qvx {

namespace {

const QString kNoMoreLinks = QStringLiteral("Невозможно добавить еще одну связь к узлу ");

}  // namespace

QString PortClassText(std::uint8_t cableKind)
{
    switch (cableKind) {
        case 0:
        case 1:
            return QStringLiteral(" UTP");
        case 2:
        case 3:
            return QStringLiteral(" BNC");
        case 4:
        case 5:
            return QStringLiteral(" TX");
        default:
            return {};
    }
}

QString CableKindWord(std::uint8_t cableKind)
{
    switch (cableKind) {
        case 0:
        case 1:
            return QStringLiteral("витую пару.");
        case 2:
        case 3:
            return QStringLiteral("коаксиальный.");
        case 4:
        case 5:
            return QStringLiteral("оптоволоконный.");
        default:
            return {};
    }
}

QString LinkErrorMessage(int errorNo, const QString& captionA, const QString& captionB,
                         std::uint8_t cableKind)
{
    switch (errorNo) {
        case 0:
            return {};
        case 1:
            return kNoMoreLinks;
        case 2:
            return kNoMoreLinks + captionA;
        case 3:
            return kNoMoreLinks + captionB;
        case 4:
            return kNoMoreLinks + captionA + QStringLiteral(", так как используется не коаксиальный кабель");
        case 5:
            return kNoMoreLinks + captionB + QStringLiteral(", так как используется не коаксиальный кабель");
        case 6:
        case 7:
            return QStringLiteral("Нет свободных") + PortClassText(cableKind) +
                   QStringLiteral(" портов для узла ") + (errorNo == 6 ? captionA : captionB) +
                   QStringLiteral(".");
        case 8:
        case 9:
            return QStringLiteral("Нет свободных") + QStringLiteral(" портов для узла ") +
                   (errorNo == 8 ? captionA : captionB) + QStringLiteral(".") +
                   QStringLiteral(" Кабель заменён на ") + CableKindWord(cableKind);
        default:
            return kNoMoreLinks;
    }
}

QString FormatLinkLength(double metres, QChar groupSeparator)
{
    if (!std::isfinite(metres))
        return QString::number(metres);
    long double value = metres;
    const long double magnitude = std::fabs(value);
    if (magnitude > 0) {
        // Five significant digits, never more than one decimal.
        int exponent = int(std::floor(std::log10(magnitude)));
        if (std::pow(10.0L, exponent) > magnitude)
            --exponent;
        else if (std::pow(10.0L, exponent + 1) <= magnitude)
            ++exponent;
        const int decimals = std::min(1, 4 - exponent);
        const long double scale = std::pow(10.0L, decimals);
        value = std::round(value * scale) / scale;  // halves away from zero
    }
    const QString text = QString::number(double(value), 'f', 1);
    // A value that rounds to nothing shows without a sign.
    if (text == QLatin1String("-0.0"))
        return QStringLiteral("0.0");
    return InsertDigitGroups(text, groupSeparator);
}

QString LinkLengthLabel(double metres)
{
    return FormatLinkLength(metres, UserGroupSeparator()) + QStringLiteral(" м");
}

}  // namespace qvx
