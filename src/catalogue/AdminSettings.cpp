/*
 * Stores and checks the administrator password and keeps the work-area size in the user's
 * settings. SavePassword trims and hashes an entry; GetPassword returns the stored text, and
 * PasswordMatches compares an entry with it, choosing by the text's form between no password, an
 * old plain value and a hash. A hash is verified only after CostWithinReach has accepted the cost
 * written inside it. The work-area sides are clamped both when written and when read, so a value
 * edited by hand also ends up in range.
 */
#include "catalogue/AdminSettings.h"

#include "platform/TextTrim.h"

#include <sodium.h>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <array>

namespace qvx {

namespace {

// A damaged value may name any cost; one above a few times what we store is
// refused rather than run, so a bad setting cannot stall or exhaust the program.
constexpr unsigned long long kStoredMemKiB = 64ull * 1024ull;  // what SavePassword writes: 64 MiB
constexpr unsigned long long kStoredPasses = 2;
constexpr unsigned long long kMaxStoredMemKiB = 4 * kStoredMemKiB;
constexpr unsigned long long kMaxStoredPasses = 4 * kStoredPasses;
// The product is capped as well as each factor: 4 * 65536 * 2 = 524288. So 262144 KiB passes with
// 2 passes but not with 3, and 65536 KiB passes with as many as 8.
constexpr unsigned long long kMaxStoredWork = 4 * kStoredMemKiB * kStoredPasses;  // memory x passes

bool SodiumReady()
{
    // sodium_init gives 0 the first time, 1 when it was already done and -1 on failure. The static
    // keeps the first answer for the whole run, failure included.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QSettings OpenSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(TAdminSettings::kOrganization),
                     QString::fromLatin1(TAdminSettings::kApplication));
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // Lengths are compared first because sodium_memcmp needs equal sizes; it then takes the same
    // time wherever the bytes differ.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

}  // namespace

TPasswordCost TPasswordCost::Interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordCost TPasswordCost::Minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

int ClampWorkAreaSide(int side)
{
    return std::clamp(side, kMinWorkAreaSide, kMaxWorkAreaSide);
}

TAdminSettings::TAdminSettings(TPasswordCost cost) : cost_(cost) {}

QString TAdminSettings::GetPassword() const
{
    QSettings settings = OpenSettings();
    settings.beginGroup(QString::fromLatin1(kGroup));
    const QVariant value = settings.value(QString::fromLatin1(kPasswordValue));
    settings.endGroup();
    // A read error or a value of another type gives the same empty string as an absent password.
    if (settings.status() != QSettings::NoError || value.typeId() != QMetaType::QString)
        return {};
    return value.toString();
}

bool TAdminSettings::SavePassword(const QString& password) const
{
    const QString trimmed = TrimControls(password);
    QString stored;
    // Blanks alone skip the hashing and store an empty value, which PasswordMatches then opens to
    // an empty entry only.
    if (!trimmed.isEmpty()) {
        if (!SodiumReady())
            return false;
        const QByteArray bytes = trimmed.toUtf8();
        // The text libsodium writes here carries the salt and the cost with the hash, so checking
        // needs no other setting, and a later change of cost_ leaves stored passwords usable.
        std::array<char, crypto_pwhash_STRBYTES> hash{};
        if (crypto_pwhash_str(hash.data(), bytes.constData(), std::size_t(bytes.size()), cost_.OpsLimit,
                              cost_.MemLimit) != 0)
            return false;
        stored = QString::fromLatin1(hash.data());
        sodium_memzero(hash.data(), hash.size());
    }
    QSettings settings = OpenSettings();
    settings.beginGroup(QString::fromLatin1(kGroup));
    settings.setValue(QString::fromLatin1(kPasswordValue), stored);
    settings.endGroup();
    // setValue only changes the copy in memory; a write error shows in the status after sync.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool TAdminSettings::IsHashedForm(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool TAdminSettings::CostWithinReach(const QString& stored)
{
    // Ten digits at most fit an unsigned long long, so the conversions below cannot overflow. A
    // text without this exact parameter part counts as out of reach.
    static const QRegularExpression params(
        QStringLiteral("^\\$argon2id?\\$v=\\d+\\$m=(\\d{1,10}),t=(\\d{1,10}),p=\\d{1,3}\\$"));
    const QRegularExpressionMatch m = params.match(stored);
    if (!m.hasMatch())
        return false;
    const unsigned long long memory = m.captured(1).toULongLong();
    const unsigned long long passes = m.captured(2).toULongLong();
    // The order matters: with both factors bounded first, the product is at most 262144 * 8 and
    // cannot wrap round to a small number.
    return memory <= kMaxStoredMemKiB && passes <= kMaxStoredPasses && memory * passes <= kMaxStoredWork;
}

bool TAdminSettings::PasswordMatches(const QString& stored, const QString& entry)
{
    if (stored.isEmpty())
        return entry.isEmpty();
    // Only the stored side is trimmed: a stored " abc " opens to "abc", but not to "abc" typed
    // with a blank.
    if (!IsHashedForm(stored))
        return SameBytes(TrimControls(stored).toUtf8(), entry.toUtf8());
    if (!SodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    // STRBYTES counts the closing NUL, so a valid text is shorter. A NUL inside would end the
    // string early for libsodium, and only part of the value would be checked.
    if (hash.size() >= qsizetype(crypto_pwhash_STRBYTES) || hash.contains('\0') || !CostWithinReach(stored))
        return false;
    const QByteArray bytes = entry.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), std::size_t(bytes.size())) == 0;
}

QSize TAdminSettings::ReadWorkArea(QSize fallback) const
{
    QSettings settings = OpenSettings();
    settings.beginGroup(QString::fromLatin1(kGroup));
    auto side = [&](const char* name, int otherwise) {
        // The fallback is clamped too. A stored 5000 gives 4000, 150 gives 200, and a text such as
        // "wide" gives the caller's side brought into range.
        bool ok = false;
        const int v = settings.value(QString::fromLatin1(name)).toInt(&ok);
        return ClampWorkAreaSide(ok ? v : otherwise);
    };
    const QSize size(side(kWidthValue, fallback.width()), side(kHeightValue, fallback.height()));
    settings.endGroup();
    return size;
}

bool TAdminSettings::SaveWorkArea(QSize size) const
{
    QSettings settings = OpenSettings();
    settings.beginGroup(QString::fromLatin1(kGroup));
    settings.setValue(QString::fromLatin1(kWidthValue), ClampWorkAreaSide(size.width()));
    settings.setValue(QString::fromLatin1(kHeightValue), ClampWorkAreaSide(size.height()));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace qvx
