/*
 * Copies a text out, for callers that outlive the data.
 */
#include "core/ByteReader.h"

#include <algorithm>
#include <cstring>

std::string ByteReader::text(std::int64_t offset, int maxLength) const
{
    return std::string(textView(offset, maxLength));
}

