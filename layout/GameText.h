#pragma once

#include <algorithm>
#include <string_view>

#include <QString>

#include "core/GameCharset.h"
#include "layout/CoreText.h"

// The game's text as it reads in the game: each byte the character of the
// game's character set, as the game's own font draws it. One byte is one
// character, so a position in the bytes is the same position in the text.
inline QString FromGame(std::string_view text)
{
    QString decoded(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* at = decoded.data();
    for (const char c : text)
        *at++ = QChar(GameChar(static_cast<unsigned char>(c)));
    return decoded;
}

// The same of a text that holds a file name's bytes in `name` (the save's
// suffix in a title, a heading or a save list's entry): those as the core
// keeps names.
inline QString FromGame(std::string_view text, NameSpan name)
{
    const std::size_t at = std::min(name.at, text.size());
    const std::size_t size = std::min(name.size, text.size() - at);
    return FromGame(text.substr(0, at)) + FromCore(text.substr(at, size)) + FromGame(text.substr(at + size));
}
