#pragma once

#include <string>
#include <string_view>

#include <QFile>
#include <QString>

#include "core/Platform.h"

// Paths and messages as the core keeps them: on POSIX the file system's own
// bytes (the local 8-bit encoding), on Windows UTF-8, which the core turns
// into UTF-16 for each system call. The report's own text is another matter:
// the game's bytes, in its own character set (FromGame in layout/GameText.h).
inline std::string CorePath(const QString& path)
{
#if TALLO_WINDOWS
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

inline QString FromCore(std::string_view text)
{
#if TALLO_WINDOWS
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
#else
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
#endif
}

