#pragma once

#include <string_view>

#include <QString>

#include "core/Cp437.h"

// The game's text as it reads in the game: each byte the character of code
// page 437, as the game's own font draws it.
inline QString FromGame(std::string_view text)
{
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* at = shown.data();
    for (const char c : text)
        *at++ = QChar(Cp437Char(static_cast<unsigned char>(c)));
    return shown;
}
