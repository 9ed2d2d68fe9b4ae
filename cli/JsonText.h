#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "core/FileRead.h"

// A JSON document as it is written: formed in place, piece by piece, in
// blocks of memory, and written out whole once it is done, so that a
// document that fails halfway never goes out. Blocks rather than one string
// that grows: nothing is copied on the way, and the document takes little
// more memory than its own size, however long it is.
// Memory that cannot be had ends the program, as for any allocation.
class JsonText {
public:
    JsonText() = default;
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    // Room for `size` bytes at the document's end, to form text in; Commit
    // then takes what was formed, up to `end`.
    char* Reserve(std::size_t size)
    {
        if (static_cast<std::size_t>(limit_ - at_) < size) [[unlikely]]
            AddBlock(size);
        reserved_ = at_ + size;
        return at_;
    }
    // A piece that ran past its room is a sizing mistake of the writer's:
    // the program stops there rather than go on past memory of its own.
    void Commit(char* end)
    {
        if (end > reserved_) [[unlikely]]
            Overrun();
        at_ = end;
    }

    // Writes the document to `out`; false when a write failed.
    bool WriteTo(std::FILE* out);

private:
    // Large, so that a large document takes a few blocks and a small one a
    // block that the system hands out lazily, page by page as it is written.
    // The fuzz target's blocks are each as large as the room asked for, so
    // that a write past it leaves the block and is caught at once.
#ifdef TALLO_JSON_EXACT_BLOCKS
    static constexpr std::size_t kBlock = 1;
#else
    static constexpr std::size_t kBlock = 2 * 1024 * 1024;
#endif

    void AddBlock(std::size_t size);
    [[noreturn]] static void Overrun();
    char* BlockStart() { return reinterpret_cast<char*>(blocks_.back().data()); }

    // Each block's size is what of it is written.
    std::vector<FileBuffer> blocks_;
    char* at_ = nullptr;     // where the next piece goes, in the last block
    char* limit_ = nullptr;     // the last block's end
    char* reserved_ = nullptr;  // the end of the room last reserved
};
