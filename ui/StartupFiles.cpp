#include "ui/StartupFiles.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include "layout/CoreText.h"

Q_LOGGING_CATEGORY(lcStartup, "tallo.startup", QtWarningMsg)

void GuardSettingsFile()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The files QSettings reads on this system, as it names them: the
    // program's own and, as a fallback, the organization's.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString organization = QCoreApplication::organizationName();
    const QStringList files{folder + QLatin1Char('/') + organization + QLatin1Char('/') +
                                QCoreApplication::applicationName() + QStringLiteral(".conf"),
                            folder + QLatin1Char('/') + organization + QStringLiteral(".conf")};
    for (const QString& file : files) {
        const Configuration settings = ReadConfiguration(CorePath(file));
        if (!settings.skipped)
            continue;
        qCWarning(lcStartup).noquote() << QStringLiteral("%1: %2; the settings are the defaults and are not kept")
                                              .arg(file, FromCore(*settings.skipped));
        // A device, not a folder: no settings file can be made under it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return;
    }
#endif
}

FindTrace StartupTrace()
{
    return [](std::string_view line) { qCDebug(lcStartup).noquote() << "passed over" << FromCore(line); };
}
