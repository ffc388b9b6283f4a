#pragma once
// The per-user settings of the catalogue administration: the administrator
// password and the work-area size of the drawing, both in group "1.0" of the
// program's settings. The password is kept only as libsodium's Argon2id
// string; a plain value left by an earlier installation is still honoured
// until the next change. Every call opens the settings anew: nothing is
// cached between two accesses.

#include <QSize>
#include <QString>
#include <cstddef>

namespace qvx {

// Work factor of the password hash. The program uses the interactive level;
// tests pass the minimum so they run fast.
struct TPasswordCost {
    unsigned long long OpsLimit;
    std::size_t MemLimit;
    static TPasswordCost Interactive();
    static TPasswordCost Minimum();
};

// Work-area sides the drawing desktop accepts.
constexpr int kMinWorkAreaSide = 200;
constexpr int kMaxWorkAreaSide = 4000;
int ClampWorkAreaSide(int side);

class TAdminSettings {
public:
    static constexpr const char* kOrganization = "Tessaly Software";
    static constexpr const char* kApplication = "Quorvex";
    static constexpr const char* kGroup = "1.0";
    static constexpr const char* kPasswordValue = "BasePassword";
    static constexpr const char* kWidthValue = "ScrWidth";
    static constexpr const char* kHeightValue = "ScrHeight";

    explicit TAdminSettings(TPasswordCost cost = TPasswordCost::Interactive());

    // The stored value; empty when it is absent, empty or not text.
    QString GetPassword() const;
    // Stores the hashed form of the password with its blanks trimmed, or an
    // empty value when nothing is left. False when it could not be written;
    // nobody is told, and the old value stays.
    bool SavePassword(const QString& password) const;
    // Whether an entry, taken exactly as typed, opens against a stored value.
    static bool PasswordMatches(const QString& stored, const QString& entry);
    // A value in the hash form; anything else is an old plain-text password.
    static bool IsHashedForm(const QString& stored);
    // A hash whose cost is within a few times what SavePassword stores (64 MiB,
    // 2 passes); a dearer one is taken as damaged and never run, so that a
    // password check cannot take seconds and a gigabyte on the window thread.
    static bool CostWithinReach(const QString& stored);

    // The work-area size kept from the last catalogue session, each side
    // brought into range; `fallback` for a side that is absent or no number.
    QSize ReadWorkArea(QSize fallback) const;
    bool SaveWorkArea(QSize size) const;

private:
    TPasswordCost cost_;
};

}  // namespace qvx
