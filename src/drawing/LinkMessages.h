#pragma once
// Texts of a link: the message of a refused or changed link and the length label.

#include "drawing/LinkVocabulary.h"

#include <QChar>
#include <QString>
#include <cstdint>

namespace qvx {

// " UTP", " BNC" or " TX" by the port class of a cable kind; "" for unknown kinds.
QString PortClassText(TCableKind cableKind);
// "витую пару.", "коаксиальный." or "оптоволоконный."; "" for unknown kinds.
QString CableKindWord(TCableKind cableKind);

// The message for an admission answer. None has none (""); a replaced cable
// tells of the change, every other answer, listed or not, of a refusal.
QString LinkErrorMessage(TLinkError errorNo, const QString& captionA, const QString& captionB,
                         TCableKind cableKind);

// The length label without its unit: thousands separators, one decimal, at
// most five significant digits, "." as the decimal point (12.5 -> "12.5",
// 123456 -> "123 460.0").
QString FormatLinkLength(double metres, QChar groupSeparator);
// The label as drawn: the number followed by " м", the user's group separator.
QString LinkLengthLabel(double metres);

}  // namespace qvx
