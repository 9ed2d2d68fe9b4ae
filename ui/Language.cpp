#include "ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kGerman = QStringLiteral("de");
// The translators InstallTranslations installed, by their object name.
const QString kTranslatorName = QStringLiteral("talloTranslator");

} // namespace

bool IsWindowLanguage(const QString& name)
{
    return name == kEnglish || name == kGerman;
}

QString ChooseLanguage(const QString& asked, const QString& setting, const QStringList& systemLanguages)
{
    if (IsWindowLanguage(asked))
        return asked;
    if (IsWindowLanguage(setting))
        return setting;
    // "de-AT" and "de_CH" are German too. The system names the user's
    // languages in the order preferred: the first the window speaks wins,
    // German for "fr, de" as for "de, en".
    for (const QString& language : systemLanguages) {
        const QString base = language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (IsWindowLanguage(base))
            return base;
    }
    return kEnglish;
}

bool InstallTranslations(const QString& language)
{
    // The translations of a language chosen before give way (Settings...
    // changes the language while the window is open).
    for (QTranslator* before : QCoreApplication::instance()->findChildren<QTranslator*>(kTranslatorName)) {
        QCoreApplication::removeTranslator(before);
        delete before;
    }
    if (language == kEnglish) {
        QLocale::setDefault(QLocale::system());
        return true;
    }
    QLocale::setDefault(QLocale(language));
    auto* own = new QTranslator(QCoreApplication::instance());
    own->setObjectName(kTranslatorName);
    const bool ownLoaded = own->load(QStringLiteral(":/i18n/tallo_") + language + QStringLiteral(".qm"));
    if (ownLoaded)
        QCoreApplication::installTranslator(own);
    // Qt's own, as the system installs them.
    auto* qt = new QTranslator(QCoreApplication::instance());
    qt->setObjectName(kTranslatorName);
    const bool qtLoaded =
        qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    return ownLoaded && qtLoaded;
}
