#pragma once
// Texts of a link: the message of a refused or changed link and the length label.

#include <QChar>
#include <QString>
#include <cstdint>

namespace qvx {

// " UTP", " BNC" or " TX" by the port class of a cable kind; "" for unknown kinds.
QString PortClassText(std::uint8_t cableKind);
// "витую пару.", "коаксиальный." or "оптоволоконный."; "" for unknown kinds.
QString CableKindWord(std::uint8_t cableKind);

// The message for an admission answer. Codes 0 has none (""); 8 and 9 tell
// of a cable change, every other non-zero code of a refusal.
QString LinkErrorMessage(int errorNo, const QString& captionA, const QString& captionB,
                         std::uint8_t cableKind);

// The length label without its unit: thousands separators, one decimal, at
// most five significant digits, "." as the decimal point (12.5 -> "12.5",
// 123456 -> "123 460.0").
QString FormatLinkLength(double metres, QChar groupSeparator);
// The label as drawn: the number followed by " м", the user's group separator.
QString LinkLengthLabel(double metres);

}  // namespace qvx
