#pragma once
// The per-user settings of the program redirected into a temporary folder.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace qvx::test {

// Points the per-user settings at a fresh folder for the life of the object.
class TempSettings {
public:
    TempSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path()); }
    // Writes a raw value beside the program's own.
    static void Put(const char* name, const QVariant& value)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tessaly Software", "Quorvex");
        s.setValue(QStringLiteral("1.0/") + QString::fromLatin1(name), value);
        s.sync();
    }
    static QVariant Get(const char* name)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Tessaly Software", "Quorvex");
        return s.value(QStringLiteral("1.0/") + QString::fromLatin1(name));
    }

private:
    QTemporaryDir dir_;
};

}  // namespace qvx::test
