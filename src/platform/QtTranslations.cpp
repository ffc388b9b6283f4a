/*
 * Makes Qt's own texts Russian with two translators: Qt's catalogue and, installed after it, a
 * small built-in table. Qt asks the translator installed last first, so the table is consulted
 * before the catalogue and passes on whatever it does not know. The application owns the
 * catalogue's translator, which in turn owns the table. If the catalogue cannot be installed,
 * neither stays.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>

namespace qvx {

namespace {

// Texts of the file dialogs that Qt's Russian catalogue lacks: the kinds of
// entries in the type column.
class TMissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator with no catalogue loaded counts as empty, and installTranslator does not
    // report success for an empty one.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // A null string means "not known here", and Qt goes on to the next translator.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return {};
        struct Entry {
            const char* source;
            const char16_t* text;
        };
        // The %1 must stay in the translated text, because the caller puts the file's suffix
        // there.
        static constexpr std::array<Entry, 7> kTexts{{
            {"Folder", u"Папка"},
            {"Directory", u"Папка"},
            {"File", u"Файл"},
            {"%1 File", u"Файл %1"},
            {"Drive", u"Диск"},
            {"Shortcut", u"Ярлык"},
            {"Unknown", u"Неизвестно"},
        }};
        for (const Entry& e : kTexts)
            if (qstrcmp(sourceText, e.source) == 0)
                return QString::fromUtf16(e.text);
        return {};
    }
};

}  // namespace

QTranslator* InstallQtTranslations(QCoreApplication& app, const QString& directory)
{
    const QString dir = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"), dir) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleted at once, as its parent would otherwise keep the useless object until the
        // application ends.
        delete translator;
        return nullptr;
    }
    // What the catalogue lacks; it goes with the catalogue's translator.
    QCoreApplication::installTranslator(new TMissingQtTexts(translator));
    return translator;
}

}  // namespace qvx
