#pragma once

#include <QFile>
#include <QTemporaryDir>

// A home folder and a configuration folder of the test's own (HOME and
// XDG_CONFIG_HOME), so that the settings the program reads and writes are
// never the user's. To be called from the test class's initMain, before
// anything asks Qt where the settings live; the folders go at exit.
inline void UseOwnHome()
{
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
}
