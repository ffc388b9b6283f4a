/*
 * Maps a table kind to its display name, and to and from the version byte that opens a .dbf file.
 * Each switch ends in one fallback for what it does not recognise, so a new kind needs its own
 * case in all three functions.
 */
#include "catalogue/DbfTypes.h"

namespace qvx {

QString TypeDBFName(TTypeDBF kind)
{
    switch (kind) {
        case TTypeDBF::Fox30:
            return QStringLiteral("Fox30");
        case TTypeDBF::Fox2x:
            return QStringLiteral("Fox2x");
        case TTypeDBF::dBxMemo:
            return QStringLiteral("dBxMemo");
        case TTypeDBF::dB5:
            return QStringLiteral("dB5");
        case TTypeDBF::dB4:
            return QStringLiteral("dB4");
        case TTypeDBF::dB3:
            return QStringLiteral("dB3");
        case TTypeDBF::UnKnown:
            break;
    }
    return QStringLiteral("UnKnown");
}

// Only an exact match of the whole byte counts: 0x8B gives dBxMemo, while 0x8C gives UnKnown.
TTypeDBF TypeDBFFromVersion(std::uint8_t versionByte)
{
    switch (versionByte) {
        case dbf::kVersionFox30:
            return TTypeDBF::Fox30;
        case dbf::kVersionFox2x:
            return TTypeDBF::Fox2x;
        case dbf::kVersionDbxMemo:
            return TTypeDBF::dBxMemo;
        case dbf::kVersionDb5:
            return TTypeDBF::dB5;
        case dbf::kVersionDb4:
            return TTypeDBF::dB4;
        case dbf::kVersionDb3:
            return TTypeDBF::dB3;
        default:
            return TTypeDBF::UnKnown;
    }
}

std::uint8_t VersionOfTypeDBF(TTypeDBF kind)
{
    switch (kind) {
        case TTypeDBF::Fox30:
            return dbf::kVersionFox30;
        case TTypeDBF::dBxMemo:
            return dbf::kVersionDbxMemo;
        case TTypeDBF::dB5:
            return dbf::kVersionDb5;
        case TTypeDBF::dB4:
            return dbf::kVersionDb4;
        case TTypeDBF::dB3:
            return dbf::kVersionDb3;
        case TTypeDBF::Fox2x:
        case TTypeDBF::UnKnown:
            break;
    }
    // UnKnown shares this byte with Fox2x, so a round trip does not restore it: UnKnown becomes
    // 0xF5, which TypeDBFFromVersion reads back as Fox2x.
    return dbf::kVersionFox2x;
}

}  // namespace qvx
