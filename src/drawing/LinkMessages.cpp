/*
 * Builds the Russian texts shown for a link: the message for an admission answer and the length
 * label. Messages are joined from fixed fragments, node captions and words chosen by the cable's
 * port class. The label is rounded, printed with one decimal, grouped into thousands and given its
 * unit.
 */
#include "drawing/LinkMessages.h"

#include "platform/NumberFormat.h"

#include <cmath>
#include <optional>

namespace qvx {

namespace {

const QString kNoMoreLinks = QStringLiteral("Невозможно добавить еще одну связь к узлу ");

}  // namespace

// The leading space belongs to the word, so an unknown kind leaves no double space in the message
// built around it.
QString PortClassText(TCableKind cableKind)
{
    const std::optional<TPortClass> cls = PortClassOf(cableKind);
    if (!cls)
        return {};
    switch (*cls) {
        case TPortClass::UTP:
            return QStringLiteral(" UTP");
        case TPortClass::BNC:
            return QStringLiteral(" BNC");
        case TPortClass::TX:
            return QStringLiteral(" TX");
    }
    return {};
}

QString CableKindWord(TCableKind cableKind)
{
    const std::optional<TPortClass> cls = PortClassOf(cableKind);
    if (!cls)
        return {};
    switch (*cls) {
        case TPortClass::UTP:
            return QStringLiteral("витую пару.");
        case TPortClass::BNC:
            return QStringLiteral("коаксиальный.");
        case TPortClass::TX:
            return QStringLiteral("оптоволоконный.");
    }
    return {};
}

// The answer selects which caption is used; cableKind matters only for the missing port and
// replaced cable answers.
QString LinkErrorMessage(TLinkError errorNo, const QString& captionA, const QString& captionB,
                         TCableKind cableKind)
{
    const QString notCoaxial = QStringLiteral(", так как используется не коаксиальный кабель");
    switch (errorNo) {
        case TLinkError::None:
            return {};
        case TLinkError::TwinLink:
            return kNoMoreLinks;
        case TLinkError::ComputerFullA:
            return kNoMoreLinks + captionA;
        case TLinkError::ComputerFullB:
            return kNoMoreLinks + captionB;
        case TLinkError::NotCoaxialA:
            return kNoMoreLinks + captionA + notCoaxial;
        case TLinkError::NotCoaxialB:
            return kNoMoreLinks + captionB + notCoaxial;
        case TLinkError::NoFreePortA:
        case TLinkError::NoFreePortB:
            return QStringLiteral("Нет свободных") + PortClassText(cableKind) +
                   QStringLiteral(" портов для узла ") +
                   (errorNo == TLinkError::NoFreePortA ? captionA : captionB) + QStringLiteral(".");
        // Here cableKind must be the kind the cable was changed to, because the sentence ends with
        // its word.
        case TLinkError::CableReplacedA:
        case TLinkError::CableReplacedB:
            return QStringLiteral("Нет свободных") + QStringLiteral(" портов для узла ") +
                   (errorNo == TLinkError::CableReplacedA ? captionA : captionB) + QStringLiteral(".") +
                   QStringLiteral(" Кабель заменён на ") + CableKindWord(cableKind);
    }
    return kNoMoreLinks;  // an answer outside the list
}

QString FormatLinkLength(double metres, QChar groupSeparator)
{
    // Infinity and NaN have no digits to round or group, so they return early.
    if (!std::isfinite(metres))
        return QString::number(metres);
    long double value = metres;
    const long double magnitude = std::fabs(value);
    // Zero skips the rounding, as its logarithm is not finite.
    if (magnitude > 0) {
        // Five significant digits, never more than one decimal.
        int exponent = int(std::floor(std::log10(magnitude)));
        // The logarithm may land just beside a whole number near a power of ten, so the exponent
        // is checked against the powers themselves.
        if (std::pow(10.0L, exponent) > magnitude)
            --exponent;
        else if (std::pow(10.0L, exponent + 1) <= magnitude)
            ++exponent;
        // Negative for large values, which rounds left of the point: 123456 has exponent 5,
        // decimals -1 and scale 0.1, giving 12346 / 0.1 = 123460.
        const int decimals = std::min(1, 4 - exponent);
        const long double scale = std::pow(10.0L, decimals);
        value = std::round(value * scale) / scale;  // halves away from zero
    }
    // The sign is tested on the text because -0.04 rounds to negative zero, which prints as
    // "-0.0".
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
