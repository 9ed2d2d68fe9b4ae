#pragma once

#include <QString>
#include <QStringList>

// The languages the window speaks, by their names on the command line and
// in the settings: "en" and "de".
bool IsWindowLanguage(const QString& name);

// The language the window speaks: the one asked for on the command line
// (`asked`, empty for none), else the setting, unless it is "system" or not
// known, else the first of the system's languages (`systemLanguages`, as
// QLocale::uiLanguages() gives them) that is known, else English.
QString ChooseLanguage(const QString& asked, const QString& setting, const QStringList& systemLanguages);

// Makes the application speak `language`: the window's own texts and Qt's
// (its file, print and message dialogs). English needs nothing; false when a
// translation could not be loaded, which leaves those texts English.
bool InstallTranslations(const QString& language);
