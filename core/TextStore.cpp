/*
 * Copies texts into heap chunks filled one after another; when the vectors grow, only the pointers
 * move, not the characters.
 */
#include "core/TextStore.h"

#include <cstring>

std::string_view TextStore::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    // A text longer than a chunk gets one of its own.
    if (text.size() > kChunk) {
        large_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
        std::memcpy(large_.back().get(), text.data(), text.size());
        return {large_.back().get(), text.size()};
    }
    // `used_` starts at kChunk, so the first text opens a chunk too.
    if (used_ + text.size() > kChunk) {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
        used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
}
