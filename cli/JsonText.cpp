/*
 * Grows the run of blocks that the JSON text is formed in and sends them out in order, the last
 * one only as far as `at_` has come.
 */
#include "cli/JsonText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "core/ReportTextOutput.h"

void JsonText::AddBlock(std::size_t size)
{
    // The block left behind is cut to its committed bytes: WriteTo sends each block's whole size,
    // so an unused tail would land inside the document.
    if (!blocks_.empty())
        blocks_.back().setSize(static_cast<std::size_t>(at_ - BlockStart()));
    const std::size_t capacity = std::max(size, kBlock);
    blocks_.emplace_back();
    if (!blocks_.back().allocate(capacity))
        throw std::bad_alloc();
    at_ = BlockStart();
    limit_ = at_ + capacity;
}

void JsonText::Overrun()
{
    std::fputs("tallo-report: the JSON document outgrew the room made for it\n", stderr);
    std::abort();
}

bool JsonText::WriteTo(std::FILE* out)
{
    if (!blocks_.empty())
        blocks_.back().setSize(static_cast<std::size_t>(at_ - BlockStart()));
    ReportTextOutput output(out);
    for (const FileBuffer& block : blocks_)
        output.Write(std::string_view(reinterpret_cast<const char*>(block.bytes().data()), block.size()));
    return output.Finish();
}
